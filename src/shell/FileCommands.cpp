// The File commands that create, save and close analysis windows, and the
// main window's close, which closes every child first.
#include "shell/Main.h"

#include "analysis/ChildForm.h"
#include "analysis/ChildFormTexts.h"
#include "platform/QtStrings.h"
#include "platform/core/FileNames.h"
#include "shell/MainTexts.h"
#include "weave/FormTexts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

// Writes the window's case to path and, once the file is written, marks the
// window saved to it. A write that fails is told to the user and leaves the
// window as changed as it was, so its close still asks.
bool SaveToCaseFile(TMainForm& main, TChiForm& child, const QString& path)
{
    const weave::FileResult written = child.SaveCaseFile(path);
    if (!written) {
        platform::Dialogs& dialogs = *main.services().dialogs;
        dialogs.MessageBeep(platform::MB_ICONSTOP);
        dialogs.MessageBox(QString::fromStdString(written.message),
                           QString::fromUtf8(weave::ChildFormTexts(main.edition()).errorCaption),
                           platform::MB_OK | platform::MB_ICONSTOP);
        child.MarkUnsaved();
        main.SetSaveEnabled(true);
        return false;
    }
    child.MarkSaved(path);
    main.SetSaveEnabled(false);
    main.AddFileHistory(path);
    main.services().dialogs->RememberCaseFile(path);
    return true;
}

// Before a case is written: the user hears which fields hold characters
// the file cannot keep and chooses whether they go in as "?". No, the
// default that Enter answers, leaves the window changed and writes nothing.
// True when the save goes on.
bool ConfirmUnkeptCharacters(TMainForm& main, TChiForm& child)
{
    const QStringList fields = child.FieldsTheFileCannotKeep();
    if (fields.isEmpty()) return true;
    const shell::FileMessages& t = shell::FileTexts(main.edition());
    platform::Dialogs& dialogs = *main.services().dialogs;
    dialogs.MessageBeep(platform::MB_ICONEXCLAMATION);
    const QString text =
        platform::Utf8(t.unkeptBefore) + fields.join(platform::Utf8(t.fieldSeparator)) + platform::Utf8(t.unkeptAfter);
    if (dialogs.MessageBox(text, platform::Utf8(t.warningCaption),
                           platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) ==
        platform::IDYES)
        return true;
    child.MarkUnsaved();
    main.SetSaveEnabled(true);
    return false;
}

// The MDI next-child command: the window made after the active one, the
// first after the last.
void ActivateNextChild(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    const qsizetype at = windows.indexOf(area.currentSubWindow());
    area.setActiveSubWindow(windows[(at + 1) % windows.size()]);
}

} // namespace

TChiForm* TMainForm::CreateAnalysisWindow()
{
    AnalysisContext context;
    context.edition = options_.edition;
    context.services = options_.services;
    context.mdiArea = MdiArea;
    context.fwIniPath = FwIniPath;
    context.pcuIniPath = PcuIniPath;
    context.langIniPath = LangIniPath;
    context.watermarkPath = WatermarkPath;
    context.logoPath = LogoPath;
    context.reportFolder = reportFolder_;
    context.anaType = NewAnaType >= 0 && NewAnaType <= 2 ? NewAnaType + 1 : 1;
    context.progressBar = StatusProgress;
    // The loading text goes over a report notice for a while.
    context.setLoadingText = [this](const QString& text) { SetPanelText(1, text.isEmpty() ? reportNotice_ : text); };

    auto* child = new TChiForm(context);
    connect(child, &TChiForm::documentCreated, this, &TMainForm::EnableDocumentCommands);
    connect(child, &TChiForm::modifiedMarked, this, [this, child] { MarkDocumentModified(child); });
    connect(child, &TChiForm::copyCutAvailable, this, &TMainForm::SetCopyCutEnabled);
    connect(child, &TChiForm::saveRequested, this, &TMainForm::FileSave);
    connect(child, &TChiForm::closed, this, &TMainForm::OnChildClosed);
    connect(child, &TChiForm::pasteAvailable, this, &TMainForm::SetPasteEnabled);
    connect(child, &TChiForm::openCaseRequested, this, [this](const QString& path) { OpenCaseFile(path); });
    connect(child, &TChiForm::aboutRequested, this, &TMainForm::ShowAboutBox);
    connect(child, &TChiForm::reportNotWritten, this,
            [this, child](const QString& failure) { ShowReportNotice(child, failure); });
    connect(child, &TChiForm::reportWrittenAgain, this, [this, child] { ClearReportNotice(child); });
    connect(child, &TChiForm::closed, this, [this, child] { ClearReportNotice(child); });
    child->Create();
    return child;
}

void TMainForm::ShowReportNotice(const QObject* from, const QString& text)
{
    reportNotice_ = text;
    reportNoticeFrom_ = from;
    SetPanelText(1, text);
}

void TMainForm::ClearReportNotice(const QObject* from)
{
    if (from != reportNoticeFrom_) return;
    if (PanelText(1) == reportNotice_) SetPanelText(1, QString());
    reportNotice_.clear();
    reportNoticeFrom_ = nullptr;
}

void TMainForm::FileNew()
{
    NewAnaType = 0;
    TChiForm* child = CreateAnalysisWindow();
    child->SetCaption(QStringLiteral("WEAVING") + QString::number(MdiArea->subWindowList().size()));
    // The keyboard goes into its first field, as into an opened case's.
    BringForward(child->subWindow());
}

void TMainForm::FileSave()
{
    TChiForm* child = ActiveAnalysis();
    // What the user typed last is checked before it is saved.
    if (!child || !child->CommitPendingInput()) return;
    if (child->CaseFilePath().isEmpty()) {
        FileSaveAs();
        return;
    }
    if (!ConfirmUnkeptCharacters(*this, *child)) return;
    SaveToCaseFile(*this, *child, child->CaseFilePath());
}

void TMainForm::FileSaveAs()
{
    TChiForm* child = ActiveAnalysis();
    if (!child || !child->CommitPendingInput()) return;
    if (!ConfirmUnkeptCharacters(*this, *child)) return;
    platform::FileDialogRequest request;
    request.filter = QString::fromLatin1(weave::kCaseFileDialogFilter);
    request.defaultExtension = QStringLiteral("WEA");
    request.fileName = child->windowTitle() + QStringLiteral(".WEA");
    request.initialDir = options_.services.dialogs->CaseFolder();
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.forceExtension = true;
    const QString chosen = options_.services.dialogs->SaveFileName(request);
    if (chosen.isEmpty()) {
        child->MarkUnsaved();
        return;
    }
    // Only a name with the case files' extension opens again: "mine" and
    // "mine.wea" are written as "mine.WEA", whatever dialog gave them.
    const QString named =
        platform::FromStd(platform::WithExtension(platform::ToStd(chosen), platform::ToStd(request.defaultExtension)));
    // A file that could not be written is not the window's file.
    SaveToCaseFile(*this, *child, named);
}

void TMainForm::CompareClick()
{
    if (compareCommand_) compareCommand_();
}

void TMainForm::SetAboutBox(QDialog* box) { aboutBox_ = box; }

void TMainForm::ShowAboutBox()
{
    if (aboutBox_) aboutBox_->exec();
}

void TMainForm::FileCloseClick()
{
    if (QMdiSubWindow* window = MdiArea->currentSubWindow()) window->close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    OpenChildCount = static_cast<int>(MdiArea->subWindowList().size());
    // One close per child, each after making it active; a child that refuses
    // stays and does not count down. A child that refused is not asked again
    // in the same close: the round goes on to the next one not yet asked.
    const int children = OpenChildCount;
    QList<QMdiSubWindow*> refused;
    for (int i = 0; i < children; ++i) {
        QMdiSubWindow* active = MdiArea->currentSubWindow();
        for (int step = 0; active && refused.contains(active) && step < children; ++step) {
            ActivateNextChild(*MdiArea);
            active = MdiArea->currentSubWindow();
        }
        if (!active || refused.contains(active)) break;
        if (!active->close()) refused.append(active);
        ActivateNextChild(*MdiArea);
    }
    if (OpenChildCount > 0) {
        event->ignore();
        return;
    }
    weave::history::WriteHistoryFile(platform::LocalPath(HistoryIniPath), FileHistory, weave::history::WriteForm::Close);
    event->accept();
}
