/*
 * Checks BalanceMixColumn, which takes the four share texts of a vehicle mix (car, bus, truck,
 * trailer) and the index of the share just edited. It returns the rewritten texts, a changed flag
 * for each class, an anyChanged summary, and numeric/badClass for a cell that cannot be read. The
 * cases pin down the rule. The edited share is kept. The column's distance from 100 is taken from,
 * or given to, the classes after the edited one in order, wrapping from trailer to car.
 */
#include "weave/MixBalance.h"

#include <gtest/gtest.h>

#include <string>

using weave::BalanceMixColumn;
using weave::MixBalance;

namespace {

using Column = std::array<std::string, 4>; // car, bus, truck, trailer

// Slash-joined so a failing EXPECT_EQ prints the whole column as one string.
std::string Join(const Column& c) { return c[0] + "/" + c[1] + "/" + c[2] + "/" + c[3]; }

struct Case {
    const char* what;
    // The column as it stands after the user's edit.
    Column before; // the edited share already settled
    int edited;
    Column after;
};

// Second case traced: 40+50+25+25 = 140, so 40 must go. The truck gives its 25 and the trailer the
// remaining 15, giving 40/50/0/10. Surplus lowers a class no further than 0. A negative share is
// first raised to 0, and that adds to the surplus (60/-10/30/50: 30 plus 10 = 40). A shortfall
// goes only to a class it keeps at or below 100, and if none can take it the column is unchanged.
// 0.123 taken from 50 leaves 49.877, written 49.9.
const Case kCases[] = {
    {"surplus taken from the next class", {"40", "25", "25", "25"}, 0, {"40", "10", "25", "25"}},
    {"surplus through two classes", {"40", "50", "25", "25"}, 1, {"40", "50", "0", "10"}},
    {"shortfall to the next class", {"40", "20", "0", "10"}, 1, {"40", "20", "30", "10"}},
    {"100 empties the other classes", {"40", "20", "30", "100"}, 3, {"0", "0", "0", "100"}},
    {"the class after the trailer is the car", {"25", "25", "25", "30"}, 3, {"20", "25", "25", "30"}},
    {"surplus through all three classes", {"100", "20", "30", "40"}, 0, {"100", "0", "0", "0"}},
    {"0 gives its part to the next class", {"0", "25", "25", "25"}, 0, {"0", "50", "25", "25"}},
    {"a reset share gives its part away", {"25", "0", "25", "25"}, 1, {"25", "0", "50", "25"}},
    {"written back in shortest form", {"050", "25", "25", "0"}, 0, {"50", "25", "25", "0"}},
    {"three significant digits", {"0.12345", "50", "25", "25"}, 0, {"0.123", "49.9", "25", "25"}},
    // Negative shares are possible only from a case file.
    {"a negative share gives up what it lacks", {"60", "-10", "30", "50"}, 0, {"60", "0", "0", "40"}},
    {"shortfall skips a class it would lift above 100", {"10", "95", "-50", "0"}, 0, {"10", "95", "-5", "0"}},
    {"shortfall no class can take", {"-400", "150", "150", "150"}, 0, {"-400", "150", "150", "150"}},
};

TEST(BalanceMixColumn, Cases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const MixBalance r = BalanceMixColumn(c.before, c.edited);
        ASSERT_TRUE(r.numeric);
        EXPECT_EQ(Join(r.texts), Join(c.after));
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            // changed follows the text, so a reformat counts: 050 written back as 50 marks the
            // edited cell changed.
            EXPECT_EQ(r.changed[k], r.texts[k] != c.before[k]) << k;
            any = any || r.changed[k];
        }
        EXPECT_EQ(r.anyChanged, any);
        EXPECT_EQ(r.texts[c.edited], c.after[c.edited]); // the edited share keeps its value
    }
}

TEST(BalanceMixColumn, ColumnAtHundredIsLeftAsItIs)
{
    // 25×4 is already 100, so no cell is rewritten.
    const MixBalance r = BalanceMixColumn({"25", "25", "25", "25"}, 2);
    ASSERT_TRUE(r.numeric);
    EXPECT_EQ(Join(r.texts), "25/25/25/25");
    EXPECT_FALSE(r.anyChanged);
}

// Every whole value 0..100 in each position of 10/20/30/40 must give whole-number texts that sum
// to 100, with the entry kept. For example, car 100 leaves a surplus of 90, taken as 20, 30 and 40
// from the three others.
TEST(BalanceMixColumn, EveryWholeEntryBringsTheColumnTo100)
{
    const Column start{"10", "20", "30", "40"};
    for (int c = 0; c < 4; ++c) {
        for (int v = 0; v <= 100; ++v) {
            Column col = start;
            col[c] = std::to_string(v);
            const MixBalance r = BalanceMixColumn(col, c);
            ASSERT_TRUE(r.numeric);
            int sum = 0;
            for (const auto& t : r.texts) {
                // Digit-only texts (no sign, point or exponent), so stoi reads each one whole.
                ASSERT_EQ(t.find_first_not_of("0123456789"), std::string::npos) << t;
                sum += std::stoi(t);
            }
            EXPECT_EQ(sum, 100) << c << " " << v;
            EXPECT_EQ(r.texts[c], std::to_string(v));
        }
    }
}

TEST(BalanceMixColumn, NonNumericCellWritesNothing)
{
    for (const auto& [col, bad] : {std::pair<Column, int>{{"25", "abc", "25", "25"}, 1},
                                   std::pair<Column, int>{{"25", "25", "", "25"}, 2},
                                   std::pair<Column, int>{{"40", "25", "25", "1e39"}, 3}}) {
        // The edited index is 0 every time, yet badClass names the unreadable cell, including the
        // empty one and 1e39, and nothing is marked changed.
        const MixBalance r = BalanceMixColumn(col, 0);
        EXPECT_FALSE(r.numeric) << Join(col);
        EXPECT_EQ(r.badClass, bad) << Join(col);
        EXPECT_FALSE(r.anyChanged) << Join(col);
    }
}

} // namespace
