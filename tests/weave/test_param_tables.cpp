#include "weave/ParamTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace weave;

namespace {

const std::string kData = PELLWORTH_DATA_DIR;

FwTable ShippedFw()
{
    FwTable t;
    EXPECT_EQ(LoadFwTable(kData + "/WEAfw.ini", t), LoadResult::Ok);
    return t;
}

PcuTable ShippedPcu()
{
    PcuTable t;
    EXPECT_EQ(LoadPcuTable(kData + "/WEApcu.ini", t), LoadResult::Ok);
    return t;
}

} // namespace

TEST(LoadTable, ShippedTablesFillEveryCell)
{
    const FwTable fw = ShippedFw();
    EXPECT_FLOAT_EQ(fw.t[0][1], 3.75f);
    EXPECT_FLOAT_EQ(fw.t[14][8], 0.70f); // last cell of the file
    const PcuTable pcu = ShippedPcu();
    EXPECT_FLOAT_EQ(pcu.t[0][7], 0.07f);
    EXPECT_FLOAT_EQ(pcu.t[19][7], 6.90f);
    LangTable lang;
    ASSERT_EQ(LoadLangTable(kData + "/WEAlang.ini", lang), LoadResult::Ok);
    EXPECT_EQ(lang.t[0][0], 'A');
    EXPECT_EQ(lang.t[1][8], 'R');
}

TEST(LoadTable, MissingFileOrEmptyPathCannotOpen)
{
    FwTable fw;
    EXPECT_EQ(LoadFwTable("", fw), LoadResult::CannotOpen);
    EXPECT_EQ(LoadFwTable(kData + "/no-such-file.ini", fw), LoadResult::CannotOpen);
    PcuTable pcu;
    EXPECT_EQ(LoadPcuTable("", pcu), LoadResult::CannotOpen);
    LangTable lang;
    EXPECT_EQ(LoadLangTable(kData + "/missing", lang), LoadResult::CannotOpen);
}

TEST(LoadTable, ShortOrMalformedTextStopsTheFilling)
{
    FwTable shortTable;
    ParseFwTable("1 2\n3\t4", shortTable); // row-major; line breaks mean nothing
    EXPECT_EQ(shortTable.t[0][3], 4.0f);
    EXPECT_EQ(shortTable.t[0][4], 0.0f);

    FwTable bad;
    ParseFwTable("1 2 x 4 5", bad);
    EXPECT_EQ(bad.t[0][1], 2.0f);
    EXPECT_EQ(bad.t[0][2], 0.0f); // "x" stops it
    EXPECT_EQ(bad.t[0][3], 0.0f);

    PcuTable rows;
    std::string text;
    for (int i = 0; i < 9; ++i) text += std::to_string(i) + " ";
    ParsePcuTable(text, rows); // 8 a row: the ninth value opens row 1
    EXPECT_EQ(rows.t[1][0], 8.0f);

    LangTable lang;
    ParseLangTable("ab c\r\nd", lang);
    EXPECT_EQ(std::string(lang.t[0].data(), 4), "abcd");
}

// Expected values read off data/WEAfw.ini by hand: widths 3.75 3.50 3.25 3.00,
// clearances 2.0 1.5 1.2 0.9 0.6 0.3 0.
TEST(LookupFw, InterpolatesWidthAndClearance)
{
    const FwTable fw = ShippedFw();
    struct Case { const char* what; float width, clearance, lanes; int obs; float expected; } cases[] = {
        {"breakpoint, clearance 2", 3.5f, 2.0f, 2, 0, 0.97f},
        {"wider than 3.75 uses 3.75", 4.2f, 2.0f, 2, 0, 1.00f},
        {"exactly 3.75", 3.75f, 5.0f, 2, 1, 1.00f},
        {"smallest width", 3.0f, 2.0f, 2, 0, 0.81f},
        {"halfway between widths", 3.625f, 2.0f, 2, 0, 0.985f},
        {"clearance above 2 reads the first row", 3.25f, 9.0f, 2, 0, 0.91f},
        {"clearance on a breakpoint", 3.75f, 0.9f, 2, 0, 0.98f},
        {"clearance 0", 3.75f, 0.0f, 2, 0, 0.90f},
        {"halfway between clearances", 3.75f, 0.15f, 2, 0, 0.915f},
        {"both sides read columns 5-8", 3.75f, 0.0f, 2, 1, 0.81f},
        {"three lanes read rows 8-14", 3.75f, 0.0f, 3, 0, 0.94f},
        {"six lanes too", 3.75f, 0.0f, 6, 1, 0.91f},
        {"both ways at once", 3.375f, 0.45f, 2, 1, 0.25f * (0.91f + 0.86f + 0.85f + 0.80f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LookupFw(fw, c.width, c.clearance, c.lanes, c.obs), c.expected, 2e-7f) << c.what;
}

TEST(LookupFw, OutsideTheTableGivesMinusOne)
{
    const FwTable fw = ShippedFw();
    EXPECT_EQ(LookupFw(fw, 2.9f, 2.0f, 2, 0), -1.0f); // narrower than 3.0
    EXPECT_EQ(LookupFw(fw, 3.5f, -0.1f, 2, 0), -1.0f);
    // A table whose first clearance breakpoint is below 2.0 leaves a gap.
    FwTable gap = fw;
    for (int r = 1; r <= 7; ++r) gap.t[r][0] = 1.8f - 0.3f * static_cast<float>(r - 1);
    EXPECT_EQ(LookupFw(gap, 3.5f, 1.9f, 2, 0), -1.0f);
    EXPECT_NEAR(LookupFw(gap, 3.5f, 1.8f - 0.3f, 2, 0), 0.96f, 1e-6f);
}

TEST(LookupPce, LevelTerrainByShare)
{
    const PcuTable pcu = ShippedPcu();
    // Bus shares 0 .05 .10 .25 .50 1.00 -> 1.9 1.8 1.75 1.7 1.6 1.5
    struct Case { int cls; float share; float expected; } cases[] = {
        {0, 0.3f, 1.0f}, {0, 0.0f, 1.0f},
        {1, 0.0f, 1.9f}, {1, 0.25f, 1.7f}, {1, 1.0f, 1.5f}, {1, 0.75f, 1.55f}, {1, 0.025f, 1.85f},
        {2, 0.25f, 2.08f}, {3, 0.25f, 2.7f}, {3, 0.375f, 2.6f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LookupPce(pcu, c.cls, 0, 0.0f, c.share), c.expected, 3e-7f) << c.cls << " " << c.share;
    EXPECT_EQ(LookupPce(pcu, 1, 0, 0.0f, 1.01f), -1.0f);
    EXPECT_EQ(LookupPce(pcu, 1, 0, 0.0f, -0.01f), -1.0f);
}

TEST(LookupPce, GradeByShareAndGrade)
{
    const PcuTable pcu = ShippedPcu();
    // Grades 0 2 3 4 5 7 %; cars 1 1 1 1.05 1.1 1.2 whatever their share.
    EXPECT_NEAR(LookupPce(pcu, 0, 1, 4.5f, 0.1f), 1.075f, 1e-6f);
    EXPECT_NEAR(LookupPce(pcu, 0, 1, 4.5f, 0.9f), 1.075f, 1e-6f);
    EXPECT_NEAR(LookupPce(pcu, 0, 1, 7.0f, 0.0f), 1.2f, 1e-6f);
    // Bus at share 0.25 on 3 %: 2.38; between shares .25/.50 and grades 3/4.
    EXPECT_NEAR(LookupPce(pcu, 1, 1, 3.0f, 0.25f), 2.38f, 1e-6f);
    EXPECT_NEAR(LookupPce(pcu, 1, 1, 3.5f, 0.375f), 0.25f * (2.38f + 2.80f + 2.24f + 2.64f), 1e-6f);
    // A share breakpoint bracketed by two rows gives the same value from both.
    EXPECT_NEAR(LookupPce(pcu, 2, 1, 0.0f, 0.5f), 2.0f, 1e-6f);
    // Beyond the last grade or share.
    EXPECT_EQ(LookupPce(pcu, 0, 1, 7.5f, 0.5f), -1.0f);
    EXPECT_EQ(LookupPce(pcu, 3, 1, 8.0f, 0.5f), -1.0f);
    EXPECT_EQ(LookupPce(pcu, 3, 1, 2.0f, 1.5f), -1.0f);
}
