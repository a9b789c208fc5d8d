// The Edit commands Undo, Cut, Copy and Paste. They act on the input fields
// of the active analysis window only (the window does the acting) and then
// set the commands they switch off themselves: Undo itself after Undo, Cut
// and Copy after Paste.
#include "shell/Main.h"

#include "analysis/ChildForm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

void TMainForm::ConnectEditCommands()
{
    const std::pair<QAction*, QToolButton*> commands[] = {
        {EditUndoItem, sbtn_undo}, {EditCutItem, sbtn_cut}, {EditCopyItem, sbtn_copy}, {EditPasteItem, sbtn_paste}};
    void (TMainForm::*const handlers[])() = {&TMainForm::EditUndo, &TMainForm::EditCut, &TMainForm::EditCopy,
                                             &TMainForm::EditPaste};
    for (size_t i = 0; i < std::size(commands); ++i) {
        const auto handler = handlers[i];
        if (commands[i].first)
            connect(commands[i].first, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        if (commands[i].second)
            connect(commands[i].second, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

void TMainForm::EditUndo()
{
    TChiForm* child = ActiveAnalysis();
    if (!child) return;
    child->EditUndo();
    EditUndoItem->setEnabled(false);
    sbtn_undo->setEnabled(false);
}

void TMainForm::EditCut()
{
    if (TChiForm* child = ActiveAnalysis()) child->EditCut();
}

void TMainForm::EditCopy()
{
    if (TChiForm* child = ActiveAnalysis()) child->EditCopy();
}

void TMainForm::EditPaste()
{
    TChiForm* child = ActiveAnalysis();
    if (!child) return;
    child->EditPaste();
    // Paste itself stays as it is.
    SetCopyCutEnabled(false);
}

void TMainForm::SetPasteEnabled(bool enabled)
{
    EditPasteItem->setEnabled(enabled);
    sbtn_paste->setEnabled(enabled);
}
