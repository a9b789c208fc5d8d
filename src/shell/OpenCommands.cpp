// Opening case files (the reader into a new analysis window, the Open
// command) and the report commands on the active analysis window: preview,
// print and output to a file.
#include "shell/Main.h"

#include "weave/CaseFileReader.h"
#include "analysis/ChildForm.h"
#include "weave/FormTexts.h"
#include "platform/HtmlView.h"
#include "platform/MdiFrame.h"
#include "platform/QtStrings.h"
#include "shell/MainTexts.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// Two texts name the same file when they are equal or lead to the same file.
bool SameFile(const QString& a, const QString& b)
{
    if (a == b) return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

TMainForm::OpenResult TMainForm::OpenCaseFile(const QString& path)
{
    const shell::FileMessages& t = shell::FileTexts(options_.edition);
    platform::Dialogs& dialogs = *options_.services.dialogs;
    const weave::Edition edition = options_.edition;

    const weave::CaseReadResult read =
        weave::ReadCaseFile(platform::LocalPath(path), edition, weave::NewCaseFields(edition, std::string()));
    const auto refuse = [&] {
        dialogs.MessageBeep(platform::MB_ICONSTOP);
        dialogs.MessageBox(QString::fromStdString(weave::CaseReadMessage(read, edition, platform::ToStd(path))),
                           QString::fromUtf8(weave::CaseReadCaption(edition)), platform::MB_ICONSTOP);
        return NotOpened;
    };
    if (read.error == weave::CaseReadError::CannotOpen) return refuse();

    for (QMdiSubWindow* window : MdiArea->subWindowList()) {
        const auto* child = qobject_cast<const TChiForm*>(window->widget());
        if (!child || child->CaseFilePath().isEmpty() || !SameFile(child->CaseFilePath(), path)) continue;
        MdiArea->setActiveSubWindow(window);
        dialogs.RememberCaseFile(path);
        dialogs.MessageBeep(platform::MB_ICONEXCLAMATION);
        dialogs.MessageBox(platform::Utf8(t.alreadyOpen), platform::Utf8(t.warningCaption),
                           platform::MB_ICONEXCLAMATION);
        BringForward(window);
        return AlreadyOpen;
    }

    if (!read) return refuse();

    NewAnaType = read.newAnaType;
    TChiForm* child = CreateAnalysisWindow();
    // The file name is the text after the last folder separator.
    LastOpenedName = QFileInfo(path).fileName();
    const bool dateRead = child->LoadCase(read, path, LastOpenedName);
    SetSaveEnabled(false);
    dialogs.RememberCaseFile(path);
    if (!dateRead) {
        dialogs.MessageBeep(platform::MB_ICONEXCLAMATION);
        dialogs.MessageBox(platform::Utf8(t.dateBefore) + platform::FromStd(read.fields.date) + platform::Utf8(t.dateAfter),
                           platform::Utf8(t.warningCaption), platform::MB_ICONEXCLAMATION);
    }
    // Values no field accepts, or a file cut short: the case stands as read,
    // and the user hears what to check.
    if (const auto box = weave::CaseFindingsBox(read.findings, edition, weave::CaseReader::Analysis)) {
        dialogs.MessageBeep(platform::MB_ICONEXCLAMATION);
        dialogs.MessageBox(platform::FromStd(box->text), platform::FromStd(box->caption), box->flags);
    }
    BringForward(child->subWindow());
    return Opened;
}

void TMainForm::BringForward(QMdiSubWindow* window)
{
    // The dialog or box that has just closed took the keyboard with it; the
    // frame takes it back for the opened window, not for the one that held
    // it before.
    activateWindow();
    // The keyboard goes back where it was in that window; in a window just
    // opened, into its first field that takes text.
    keyboard_->Activate(window);
}

bool TMainForm::FileOpen()
{
    platform::FileDialogRequest request;
    request.filter = QString::fromLatin1(weave::kCaseFileDialogFilter);
    request.defaultExtension = QStringLiteral("WEA");
    request.fileName = QStringLiteral("*.WEA");
    request.initialDir = options_.services.dialogs->CaseFolder();
    request.fileMustExist = true;
    request.pathMustExist = true;
    const QString chosen = options_.services.dialogs->OpenFileName(request);
    if (chosen.isEmpty()) return false;

    if (!weave::history::HasCaseFileExtension(platform::ToStd(chosen))) {
        const shell::FileMessages& t = shell::FileTexts(options_.edition);
        options_.services.dialogs->MessageBeep(platform::MB_ICONSTOP);
        options_.services.dialogs->MessageBox(platform::Utf8(t.unknownType), platform::Utf8(t.errorCaption),
                                              platform::MB_ICONSTOP);
        return false;
    }
    // Only a file that was opened, or found open, enters the history.
    if (OpenCaseFile(chosen) == NotOpened) return false;
    AddFileHistory(chosen);
    return true;
}

namespace {

// The view has been sent to a page just written: the command waits until it
// is there, so that it never acts on the page before.
void WaitForPage(platform::HtmlView& view)
{
    QEventLoop loop;
    QObject::connect(&view, &platform::HtmlView::LoadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// One command to the report view of the active analysis window; status
// panel 0 tells the work while it runs, and a print or an export that fails
// is told. A report that cannot be written is told instead: the page shown
// is then an older one or none.
void ReportCommand(TMainForm& main, int command, int option, const char* failure)
{
    QPointer<TChiForm> child = main.ActiveAnalysis();
    if (!child || !child->CppWeb) return;
    const shell::FileMessages& t = shell::FileTexts(main.edition());
    if (child->EnsureReportFile()) WaitForPage(*child->CppWeb);
    if (!child) return;
    if (!child->ReportFailure().isEmpty()) {
        main.services().dialogs->MessageBeep(platform::MB_ICONSTOP);
        main.services().dialogs->MessageBox(child->ReportFailure(), platform::Utf8(t.errorCaption),
                                            platform::MB_ICONSTOP);
        return;
    }
    const auto workText = [&t](int work) {
        switch (work) {
        case platform::HtmlView::OLECMDID_PRINT: return t.printing;
        case platform::HtmlView::OLECMDID_PRINTPREVIEW: return t.previewing;
        default: return t.exporting;
        }
    };
    const QMetaObject::Connection started =
        QObject::connect(child->CppWeb, &platform::HtmlView::WorkStarted, &main,
                         [&main, workText](int work) { main.SetPanelText(0, platform::Utf8(workText(work))); });
    const QMetaObject::Connection finished = QObject::connect(
        child->CppWeb, &platform::HtmlView::WorkFinished, &main, [&main] { main.SetPanelText(0, QString()); });
    child->CppWeb->SetPrintName(child->CaseName());
    const bool ok = child->CppWeb->ExecWB(command, option);
    QObject::disconnect(started);
    QObject::disconnect(finished);
    if (ok) return;
    main.services().dialogs->MessageBeep(platform::MB_ICONSTOP);
    main.services().dialogs->MessageBox(platform::Utf8(failure), platform::Utf8(t.errorCaption),
                                        platform::MB_ICONSTOP);
}

} // namespace

void TMainForm::FilePreviewClick()
{
    ReportCommand(*this, platform::HtmlView::OLECMDID_PRINTPREVIEW, platform::HtmlView::OLECMDEXECOPT_DONTPROMPTUSER,
                  shell::FileTexts(options_.edition).printFailed);
}

void TMainForm::FilePrint()
{
    ReportCommand(*this, platform::HtmlView::OLECMDID_PRINT, platform::HtmlView::OLECMDEXECOPT_PROMPTUSER,
                  shell::FileTexts(options_.edition).printFailed);
}

void TMainForm::FileOutItemClick()
{
    ReportCommand(*this, platform::HtmlView::OLECMDID_SAVEAS, platform::HtmlView::OLECMDEXECOPT_PROMPTUSER,
                  shell::FileTexts(options_.edition).exportFailed);
}
