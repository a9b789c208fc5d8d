/*
 * Finds the MdiChild interface behind an MDI subwindow's widget.
 */
#include "platform/MdiChild.h"

#include <QMdiSubWindow>

namespace platform {

MdiChild* AsMdiChild(const QMdiSubWindow* window)
{
    // A null window, or a widget not implementing MdiChild, gives null.
    return window ? dynamic_cast<MdiChild*>(window->widget()) : nullptr;
}

} // namespace platform
