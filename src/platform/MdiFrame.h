#pragma once
// The MDI frame's Window commands on a QMdiArea: tile in rows or columns,
// cascade and arrange the minimized windows. Qt's own tiling knows no
// orientation, so the windows are placed by platform/MdiLayout.h.

#include "platform/core/MdiLayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace platform {

// Every window that is not minimized, restored from maximized and placed;
// minimized windows are first put in their row at the bottom, which the
// others then leave free. Nothing happens without a window to place.
void TileSubWindows(QMdiArea& area, TileMode mode);
void CascadeSubWindows(QMdiArea& area);
// The minimized windows only, in a row at the bottom of the area.
void ArrangeIcons(QMdiArea& area);

// The control that last held the keyboard in each window of an area. A
// window brought to the front by a command gets the keyboard back there, as
// a click on the window gives it: the area alone loses it when a menu took
// the keyboard meanwhile or when arranging made other windows active on the
// way.
class KeyboardMemory : public QObject {
    Q_OBJECT
public:
    explicit KeyboardMemory(QMdiArea* area);

    // Where the keyboard goes in the window: the control that held it last,
    // else the window's first control that takes text; null when none can.
    QWidget* Field(const QMdiSubWindow* window) const;
    // Makes the window the active one with the keyboard in its field; once
    // more after the event being handled, since a menu that closes hands
    // the keyboard back to where it was when the menu opened.
    void Activate(QMdiSubWindow* window);
    // Runs a command that moves the windows about; the window in front
    // before stays in front with its keyboard.
    void KeepFront(const std::function<void()>& command);

private:
    void Remember(QWidget* now);
    // The window comes to the front with the keyboard where its hiding had
    // moved it: back to where the user left it.
    void ReturnDisplaced(QMdiSubWindow* window);
    void Restore(QMdiSubWindow* window, QWidget* field);
    void GiveBack(QMdiSubWindow* window, QWidget* field);

    QMdiArea* area_;
    QHash<const QMdiSubWindow*, QPointer<QWidget>> fields_;
    QHash<const QMdiSubWindow*, QPointer<QWidget>> displaced_;
};

} // namespace platform
