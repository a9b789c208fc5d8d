#pragma once
// The MDI frame's Window commands on a QMdiArea: tile in rows or columns,
// cascade and arrange the minimized windows. Qt's own tiling knows no
// orientation, so the windows are placed by platform/MdiLayout.h.

#include "platform/core/MdiLayout.h"

class QMdiArea;

namespace platform {

// Every window that is not minimized, restored from maximized and placed;
// minimized windows are first put in their row at the bottom, which the
// others then leave free. Nothing happens without a window to place.
void TileSubWindows(QMdiArea& area, TileMode mode);
void CascadeSubWindows(QMdiArea& area);
// The minimized windows only, in a row at the bottom of the area.
void ArrangeIcons(QMdiArea& area);

} // namespace platform
