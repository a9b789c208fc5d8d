#pragma once
// What the main window asks of each of its MDI children to set its document,
// edit, window and browser commands. Every kind of child window implements it.

#include <QList>

class QMdiSubWindow;
class QMenu;

namespace platform {

enum class ChildKind { Analysis, Browser };

class MdiChild {
public:
    virtual ~MdiChild() = default;
    virtual ChildKind Kind() const = 0;
    // The window's modified flag (Save and Undo follow it on activation).
    virtual bool IsModified() const { return false; }
    // Menus shown in the main menu bar while the window is active.
    virtual QList<QMenu*> MergedMenus() const { return {}; }
};

// The child interface of an MDI window's widget, or null.
MdiChild* AsMdiChild(const QMdiSubWindow* window);

} // namespace platform
