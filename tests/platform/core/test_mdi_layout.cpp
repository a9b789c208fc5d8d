// Where the Window commands put the child windows: tiles cover the area
// without gaps or overlap, cascades stay inside it, icons line the bottom.

#include "platform/core/MdiLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace platform {
void PrintTo(const Box& b, std::ostream* out)
{
    *out << '(' << b.x << ',' << b.y << ' ' << b.width << 'x' << b.height << ')';
}
} // namespace platform

namespace {

using platform::Box;
using platform::TileMode;

bool Inside(const Box& b, int width, int height)
{
    return b.x >= 0 && b.y >= 0 && b.width > 0 && b.height > 0 && b.x + b.width <= width && b.y + b.height <= height;
}

bool Overlap(const Box& a, const Box& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(TileBoxes, CoverTheAreaExactlyForEveryCountAndMode)
{
    const int width = 1001;
    const int height = 643;
    for (TileMode mode : {TileMode::Horizontal, TileMode::Vertical}) {
        for (int count = 1; count <= 12; ++count) {
            SCOPED_TRACE(::testing::Message() << (mode == TileMode::Vertical ? "vertical " : "horizontal ") << count);
            const std::vector<Box> boxes = platform::TileBoxes(count, width, height, mode);
            ASSERT_EQ(boxes.size(), static_cast<std::size_t>(count));
            long long area = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(Inside(boxes[i], width, height)) << ::testing::PrintToString(boxes[i]);
                area += static_cast<long long>(boxes[i].width) * boxes[i].height;
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j]));
            }
            EXPECT_EQ(area, static_cast<long long>(width) * height);
        }
    }
}

TEST(TileBoxes, VerticalMakesColumnsAndHorizontalRows)
{
    struct Case {
        int count;
        TileMode mode;
        std::vector<Box> expected;
    };
    const Case cases[] = {
        {1, TileMode::Vertical, {{0, 0, 600, 400}}},
        {1, TileMode::Horizontal, {{0, 0, 600, 400}}},
        {2, TileMode::Vertical, {{0, 0, 300, 400}, {300, 0, 300, 400}}},
        {2, TileMode::Horizontal, {{0, 0, 600, 200}, {0, 200, 600, 200}}},
        {3, TileMode::Vertical, {{0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 200, 400}}},
        {3, TileMode::Horizontal, {{0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 134}}},
        // From four on a grid; the last column (row) takes the one left over.
        {5,
         TileMode::Vertical,
         {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 133}, {300, 133, 300, 133}, {300, 266, 300, 134}}},
        {5,
         TileMode::Horizontal,
         {{0, 0, 300, 200}, {300, 0, 300, 200}, {0, 200, 200, 200}, {200, 200, 200, 200}, {400, 200, 200, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << (c.mode == TileMode::Vertical ? " vertical" : " horizontal"));
        EXPECT_EQ(platform::TileBoxes(c.count, 600, 400, c.mode), c.expected);
    }
}

TEST(TileBoxes, NoWindowNoBox) { EXPECT_TRUE(platform::TileBoxes(0, 600, 400, TileMode::Vertical).empty()); }

TEST(CascadeBoxes, StepDownAndRightAndStayInsideTheArea)
{
    const std::vector<Box> three = platform::CascadeBoxes(3, 800, 600, 25);
    EXPECT_EQ(three, (std::vector<Box>{{0, 0, 750, 550}, {25, 25, 750, 550}, {50, 50, 750, 550}}));

    for (int count : {1, 2, 12, 13, 40}) {
        SCOPED_TRACE(count);
        const std::vector<Box> boxes = platform::CascadeBoxes(count, 800, 300, 25);
        ASSERT_EQ(boxes.size(), static_cast<std::size_t>(count));
        for (const Box& box : boxes) {
            EXPECT_TRUE(Inside(box, 800, 300)) << ::testing::PrintToString(box);
            EXPECT_GE(box.height, 150); // at least half the area
        }
    }
    // Past the last place that keeps half the area, the next window starts
    // again at the top left: 150 / 25 + 1 = 7 places.
    const std::vector<Box> many = platform::CascadeBoxes(8, 800, 300, 25);
    EXPECT_EQ(many[6], (Box{150, 150, 650, 150}));
    EXPECT_EQ(many[7], (Box{0, 0, 650, 150}));
}

TEST(IconRowBoxes, LineTheBottomLeftToRightAndWrapUpwards)
{
    const std::vector<platform::Extent> sizes(5, {160, 30});
    const std::vector<Box> boxes = platform::IconRowBoxes(sizes, 500, 400);
    EXPECT_EQ(
        boxes,
        (std::vector<Box>{
            {0, 370, 160, 30}, {160, 370, 160, 30}, {320, 370, 160, 30}, {0, 340, 160, 30}, {160, 340, 160, 30}}));
    EXPECT_EQ(platform::HeightAboveIcons(boxes, 400), 340);
    EXPECT_EQ(platform::HeightAboveIcons({}, 400), 400);
    // Icons that would take more than half the area leave it whole.
    EXPECT_EQ(platform::HeightAboveIcons({{0, 150, 160, 250}}, 400), 400);
    // An icon wider than the area still gets a row of its own.
    EXPECT_EQ(platform::IconRowBoxes({{600, 30}, {100, 30}}, 500, 400),
              (std::vector<Box>{{0, 370, 600, 30}, {0, 340, 100, 30}}));
}

} // namespace
