// The one place that sets the main window's document, edit, window and
// browser commands from the kind and state of its MDI children: a child's
// creation, its modified mark, its selection, its activation and its close.
// Every kind of child window reports through these members.
#include "shell/Main.h"

#include "analysis/ChildForm.h"
#include "platform/MdiChild.h"
#include "platform/HtmlView.h"
#include "shell/WebForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolButton>

#include <initializer_list>

namespace {

void SetEnabled(std::initializer_list<QAction*> actions, bool enabled)
{
    for (QAction* action : actions)
        if (action) action->setEnabled(enabled);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* widget : widgets)
        if (widget) widget->setEnabled(enabled);
}

void EnableAndShow(std::initializer_list<QAction*> actions, bool on)
{
    for (QAction* action : actions) {
        if (!action) continue;
        action->setEnabled(on);
        action->setVisible(on);
    }
}

} // namespace

void TMainForm::EnableDocumentCommands() { EnableChildCommands(platform::ChildKind::Analysis); }

void TMainForm::EnableChildCommands(platform::ChildKind kind)
{
    EnableAndShow({FileSaveItem, FileSaveAsItem, FileClose, FilePrintItem, EditMenu->menuAction(),
                   WindowMenu->menuAction()},
                  true);
    // A browser window's creation leaves Preview as it is.
    if (kind == platform::ChildKind::Analysis) EnableAndShow({FilePreview}, true);
    SetEnabled({sbtn_save, sbtn_print, sbtn_title, sbtn_caste, sbtn_arrange}, true);
    SetEnabled({EditCutItem, EditUndoItem, EditCopyItem}, false);
    SetEnabled({sbtn_undo, sbtn_cut, sbtn_copy}, false);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool text = clip && clip->hasText();
    SetEnabled({EditPasteItem}, text);
    SetEnabled({sbtn_paste}, text);
}

void TMainForm::ResetMainMenus()
{
    EnableAndShow({FileSaveItem, FileSaveAsItem, FileClose, FilePreview, FilePrintItem, EditMenu->menuAction(),
                   WindowMenu->menuAction()},
                  false);
    SetEnabled({sbtn_save, sbtn_print, sbtn_undo, sbtn_cut, sbtn_copy, sbtn_paste, sbtn_title, sbtn_caste,
                sbtn_arrange},
               false);
}

void TMainForm::SetSaveEnabled(bool enabled)
{
    SetEnabled({FileSaveItem}, enabled);
    SetEnabled({sbtn_save}, enabled);
}

void TMainForm::MarkDocumentModified(const platform::MdiChild* child)
{
    // A window in the background (a field of it left as another window
    // comes up) keeps its mark to itself: its activation shows it.
    if (!child || platform::AsMdiChild(MdiArea->currentSubWindow()) != child) return;
    SetEnabled({FileSaveItem, EditUndoItem}, true);
    SetEnabled({sbtn_save, sbtn_undo}, true);
}

void TMainForm::SetCopyCutEnabled(bool enable)
{
    SetEnabled({EditCopyItem, EditCutItem}, enable);
    SetEnabled({sbtn_copy, sbtn_cut}, enable);
}

void TMainForm::OnSubWindowActivated(QMdiSubWindow* window)
{
    // Null when the main window itself loses the focus (a message box):
    // the commands stay as the active child left them.
    platform::MdiChild* child = platform::AsMdiChild(window);
    if (!child) return;

    // The active child's menus stand behind the main window's own.
    for (QMenu* menu : mergedMenus_)
        if (menu) menuBar()->removeAction(menu->menuAction());
    mergedMenus_.clear();
    for (QMenu* menu : child->MergedMenus()) {
        menuBar()->addAction(menu->menuAction());
        mergedMenus_.append(menu);
    }

    switch (child->Kind()) {
    case platform::ChildKind::Analysis: {
        const bool modified = child->IsModified();
        SetEnabled({FileSaveItem, EditUndoItem}, modified);
        SetEnabled({sbtn_save, sbtn_undo}, modified);
        ShowBrowserBar(false);
        break;
    }
    case platform::ChildKind::Browser:
        ShowBrowserBar(true);
        // Only the active browser window's address is shown; it comes back
        // with the window.
        if (auto* browser = qobject_cast<TWebshow*>(window->widget()))
            ShowBrowserLocation(browser->CWebbrow->LocationURL());
        break;
    }
}

void TMainForm::OnChildClosed()
{
    --OpenChildCount;
    // The closing window is still in the list.
    if (MdiArea->subWindowList().size() <= 1) ResetMainMenus();
}

void TMainForm::OnBrowserClosed()
{
    // The last child to close takes Preview with the other document
    // commands, whatever its kind.
    OnChildClosed();
    --BrowserCount;
    if (BrowserCount == 0) ShowBrowserBar(false);
}

void TMainForm::OnBrowserNavigated(TWebshow* browser)
{
    // A window in the background keeps its address to itself until it
    // becomes active.
    if (!browser || MdiArea->currentSubWindow() != browser->SubWindow()) return;
    ShowBrowserLocation(browser->CWebbrow->LocationURL());
}

void TMainForm::ShowBrowserLocation(const QString& url)
{
    cbo_url->setEditText(url);
    SetPanelText(0, url);
}

void TMainForm::ShowBrowserBar(bool on)
{
    for (QWidget* control : BrowserBar()) {
        control->setEnabled(on);
        control->setVisible(on);
    }
}

TWebshow* TMainForm::ActiveBrowser() const
{
    const QMdiSubWindow* window = MdiArea->currentSubWindow();
    return window ? qobject_cast<TWebshow*>(window->widget()) : nullptr;
}

TChiForm* TMainForm::ActiveAnalysis() const
{
    const QMdiSubWindow* window = MdiArea->currentSubWindow();
    return window ? qobject_cast<TChiForm*>(window->widget()) : nullptr;
}

std::array<QWidget*, 7> TMainForm::BrowserBar() const
{
    return {sbtn_ff, sbtn_bb, sbtn_stop, sbtn_refresh, sbtn_uhome, sbtn_search, cbo_url};
}
