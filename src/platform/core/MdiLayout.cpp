#include "platform/core/MdiLayout.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

int IntegerSquareRoot(int n)
{
    int root = 0;
    while ((root + 1) * (root + 1) <= n)
        ++root;
    return root;
}

// Columns side by side, filled top to bottom; the last column takes what is
// left over. Edges are spread over the area so that no pixel is lost.
std::vector<Box> Columns(int count, int width, int height)
{
    std::vector<Box> boxes;
    if (count <= 0) return boxes;
    const int rows = IntegerSquareRoot(count);
    const int columns = count / rows;
    int placed = 0;
    for (int c = 0; c < columns; ++c) {
        const int inColumn = c == columns - 1 ? count - placed : rows;
        const int left = width * c / columns;
        const int right = width * (c + 1) / columns;
        for (int r = 0; r < inColumn; ++r) {
            const int top = height * r / inColumn;
            const int bottom = height * (r + 1) / inColumn;
            boxes.push_back({left, top, right - left, bottom - top});
        }
        placed += inColumn;
    }
    return boxes;
}

} // namespace

std::vector<Box> TileBoxes(int count, int width, int height, TileMode mode)
{
    if (mode == TileMode::Vertical) return Columns(count, width, height);
    // Rows are columns of the area turned on its side.
    std::vector<Box> boxes = Columns(count, height, width);
    for (Box& box : boxes) {
        std::swap(box.x, box.y);
        std::swap(box.width, box.height);
    }
    return boxes;
}

std::vector<Box> CascadeBoxes(int count, int width, int height, int step)
{
    std::vector<Box> boxes;
    if (count <= 0) return boxes;
    step = std::max(step, 1);
    // As many steps as keep a window at least half the area in each direction.
    const int fit = std::min(width, height) / 2 / step + 1;
    const int positions = std::max(1, std::min(count, fit));
    const int boxWidth = std::max(1, width - (positions - 1) * step);
    const int boxHeight = std::max(1, height - (positions - 1) * step);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % positions) * step;
        boxes.push_back({offset, offset, boxWidth, boxHeight});
    }
    return boxes;
}

std::vector<Box> IconRowBoxes(const std::vector<Extent>& sizes, int width, int height)
{
    std::vector<Box> boxes;
    int x = 0;
    int rowBottom = height;
    int rowHeight = 0;
    for (const Extent& size : sizes) {
        if (x > 0 && x + size.width > width) {
            rowBottom -= rowHeight;
            x = 0;
            rowHeight = 0;
        }
        // A row's windows stand on its bottom line; the next row goes above
        // the tallest of them.
        rowHeight = std::max(rowHeight, size.height);
        boxes.push_back({x, rowBottom - size.height, size.width, size.height});
        x += size.width;
    }
    return boxes;
}

int HeightAboveIcons(const std::vector<Box>& icons, int height)
{
    int top = height;
    for (const Box& icon : icons)
        top = std::min(top, icon.y);
    return top < height / 2 ? height : top;
}

} // namespace platform
