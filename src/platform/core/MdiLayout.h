#pragma once
// Where the MDI frame's Window commands put the child windows: tiling in rows
// or columns, cascading, and the row of minimized windows at the bottom. The
// arithmetic only; the frame moves its windows by these boxes.

#include <vector>

namespace platform {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Box&) const = default;
};

struct Extent {
    int width = 0;
    int height = 0;
};

enum class TileMode { Horizontal, Vertical };

// count windows over an area of width × height from its top-left corner.
// Vertical puts them side by side in columns, horizontal one above the other
// in rows; from four windows on they form a grid (the smaller side is the
// integer square root of count; the last column, or row, takes the rest).
// The boxes cover the area without gaps or overlap.
std::vector<Box> TileBoxes(int count, int width, int height, TileMode mode);

// count windows, each step further right and down than the one before, all
// of one size and all inside the area. When the steps would leave a window
// smaller than half the area, the windows start again at the top left.
std::vector<Box> CascadeBoxes(int count, int width, int height, int step);

// Minimized windows of the given sizes, left to right in a row at the
// bottom of the area; a window that does not fit into the row begins the
// next row above it.
std::vector<Box> IconRowBoxes(const std::vector<Extent>& sizes, int width, int height);

// The height left above the icon rows for tiling and cascading: the top of
// the highest icon row, or the whole height when there are no icons or they
// would take more than half of it.
int HeightAboveIcons(const std::vector<Box>& icons, int height);

} // namespace platform
