// The File commands that create, save and close analysis windows, and the
// main window's close, which closes every child first.
#include "shell/Main.h"

#include "analysis/ChildForm.h"
#include "analysis/ChildFormTexts.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

constexpr const char* kCaseFileFilter = "WEAVING Files (*.WEA)|*.WEA|Text Files (*.TXT)|*.txt|All Files (*.*)|*.*";

// The active child when it is an analysis window. The current window counts
// also while another top-level window (a message box) has the focus.
TChiForm* ActiveAnalysis(const QMdiArea* area)
{
    const QMdiSubWindow* window = area->currentSubWindow();
    return window ? qobject_cast<TChiForm*>(window->widget()) : nullptr;
}

void SetSaveEnabled(TMainForm& main, bool enabled)
{
    if (main.FileSaveItem) main.FileSaveItem->setEnabled(enabled);
    if (main.sbtn_save) main.sbtn_save->setEnabled(enabled);
}

// Writes the window's case file to its CaseFilePath and, once the file is
// written, marks the window saved. A write that fails is told to the user
// and leaves the window as changed as it was, so its close still asks.
bool SaveToCaseFile(TMainForm& main, TChiForm& child)
{
    const weave::FileResult written = child.SaveCaseFile(child.CaseFilePath);
    if (!written) {
        platform::Dialogs& dialogs = *main.services().dialogs;
        dialogs.MessageBeep(platform::MB_ICONSTOP);
        dialogs.MessageBox(QString::fromStdString(written.message),
                           QString::fromUtf8(weave::ChildFormTexts(main.edition()).errorCaption),
                           platform::MB_OK | platform::MB_ICONSTOP);
        child.Tag = 1;
        SetSaveEnabled(main, true);
        return false;
    }
    child.setWindowTitle(child.CaseFilePath);
    child.DocName = child.CaseFilePath;
    SetSaveEnabled(main, false);
    child.Tag = 0;
    // The saved file enters the file history here once the history has its
    // own commands.
    child.ClearModifiedMarks();
    return true;
}

} // namespace

void TMainForm::FileNew()
{
    NewAnaType = 0;
    auto* child = new TChiForm(*this, options_.edition, options_.services);
    const QString caption = QStringLiteral("WEAVING") + QString::number(MdiArea->subWindowList().size());
    child->setWindowTitle(caption);
    child->DocName = caption;
}

void TMainForm::FileSave()
{
    TChiForm* child = ActiveAnalysis(MdiArea);
    if (!child) return;
    if (child->CaseFilePath.isEmpty()) {
        FileSaveAs();
        return;
    }
    SaveToCaseFile(*this, *child);
}

void TMainForm::FileSaveAs()
{
    TChiForm* child = ActiveAnalysis(MdiArea);
    if (!child) return;
    platform::FileDialogRequest request;
    request.filter = QString::fromLatin1(kCaseFileFilter);
    request.defaultExtension = QStringLiteral("WEA");
    request.fileName = child->windowTitle() + QStringLiteral(".WEA");
    request.overwritePrompt = true;
    request.pathMustExist = true;
    const QString chosen = options_.services.dialogs->SaveFileName(request);
    if (chosen.isEmpty()) {
        child->Tag = 1;
        return;
    }
    const QString previous = child->CaseFilePath;
    child->CaseFilePath = chosen;
    // A file that could not be written is not the window's file.
    if (!SaveToCaseFile(*this, *child)) child->CaseFilePath = previous;
}

void TMainForm::FileCloseClick()
{
    if (QMdiSubWindow* window = MdiArea->currentSubWindow()) window->close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    OpenChildCount = static_cast<int>(MdiArea->subWindowList().size());
    // One close per child, each after making it active; a child that refuses
    // stays and does not count down.
    const int children = OpenChildCount;
    for (int i = 0; i < children; ++i) {
        QMdiSubWindow* active = MdiArea->currentSubWindow();
        if (!active) break;
        active->close();
        MdiArea->activateNextSubWindow();
    }
    if (OpenChildCount > 0) {
        event->ignore();
        return;
    }
    // The file history is written here once it has its own commands.
    event->accept();
}
