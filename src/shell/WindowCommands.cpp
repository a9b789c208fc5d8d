// The Window commands: tile in rows or columns, cascade and arrange the
// minimized windows, on every MDI child of either kind. Without a child
// they do nothing.
#include "shell/Main.h"

#include "platform/MdiFrame.h"

#include <QAction>
#include <QMdiArea>
#include <QToolButton>

void TMainForm::ConnectWindowCommands()
{
    connect(WindowTiltleHor, &QAction::triggered, this, &TMainForm::WindowTiltleHorClick);
    connect(WindowTitleVer, &QAction::triggered, this, &TMainForm::WindowTitleVerClick);
    connect(WindowCascadeItem, &QAction::triggered, this, &TMainForm::WindowCascade);
    connect(WindowArrangeItem, &QAction::triggered, this, &TMainForm::WindowArrange);
    // Horizontal tiling has no button.
    connect(sbtn_title, &QToolButton::clicked, this, &TMainForm::WindowTitleVerClick);
    connect(sbtn_caste, &QToolButton::clicked, this, &TMainForm::WindowCascade);
    connect(sbtn_arrange, &QToolButton::clicked, this, &TMainForm::WindowArrange);
}

// Restoring a maximized window makes it the active one for a moment; the
// window in front before stays in front, with the keyboard where it was.
void TMainForm::WindowTiltleHorClick()
{
    keyboard_->KeepFront([this] { platform::TileSubWindows(*MdiArea, platform::TileMode::Horizontal); });
}

void TMainForm::WindowTitleVerClick()
{
    keyboard_->KeepFront([this] { platform::TileSubWindows(*MdiArea, platform::TileMode::Vertical); });
}

void TMainForm::WindowCascade()
{
    keyboard_->KeepFront([this] { platform::CascadeSubWindows(*MdiArea); });
}

void TMainForm::WindowArrange()
{
    keyboard_->KeepFront([this] { platform::ArrangeIcons(*MdiArea); });
}
