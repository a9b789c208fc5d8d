/*
 * Supplies the form's fixed texts per edition: two label tables and two field-name tables built at
 * static initialization, plus small functions that pick a heading, a title or a drop-down list's
 * items by edition. Every function returns string literals or references to these namespace-scope
 * tables, so callers may keep what they get for the whole run. ComboText turns a list's selected
 * index into its shown text, and NewCaseFields starts a new case from CaseFields' defaults with
 * the heading and the date filled in.
 */
#include "weave/FormTexts.h"

#include <utility>

namespace weave {
namespace {

// pceCar's Chinese captions have blanks between their characters, so they differ from car's; each
// is kept exactly as the form shows it.
const FormLabels kChineseLabels{
    .car = {"小客車比例", "大客車比例", "大貨車比例", "聯結車比例"},
    .pceCar = {"小 客 車", "大 客 車", "大 貨 車", "聯 結 車"},
    .width = "車道寬",
    .cross = "橫向淨距",
    .obs = "障礙物",
    .fw = "橫向淨距調整因素(fw)",
    .pcuBox = "車種小客車當量值及車種調整因素",
    .terr = "地形",
    .grade = "坡度",
    .wvlen = "交織路段長度",
    .limit = "行車速限",
    .ffs = "自由速率(FF)",
    .fhv = "車種調整因素(fhv)",
};

// fw and pcuBox hold a doubled "&&" as the form stores it, while kEnglishNames gives fw with a
// single "&". The two tables must not be merged into one.
const FormLabels kEnglishLabels{
    .car = {"CAR", "BUS", "TRUCK", "TRAILER"},
    .pceCar = {"CAR", "BUS", "TRUCK", "TRAILER"},
    .width = "Lane Width",
    .cross = "Lateral Clearance",
    .obs = "Barrier",
    .fw = "Lateral Clearance && Width Adj. Factor(fw)",
    .pcuBox = "PCE&&Fhv",
    .terr = "Terrain",
    .grade = "Percent Grade",
    .wvlen = "Weaving Segment Length(L)",
    .limit = "Speed Limit",
    .ffs = "Free-Flow Speed(FFS)",
    .fhv = "Vehicle Type Adj. Factor(fhv)",
};

// percentRows and pcuRows list the four classes in the same order as the labels' car array (car,
// bus, truck, trailer), so one index names the same class in all three.
const CaseFieldNames kChineseNames{
    .anaType = "分析型態",
    .title = "分析標題",
    .anaman = "分析人員",
    .compan = "機關/公司",
    .date = "時間",
    .anatime = "分析時段",
    .FD = "路線/方向",
    .junction = "路段名稱",
    .jurisdict = "業主",
    .anayear = "分析年期",
    .prodescript = "計畫概述",
    .nlan = "單向車道數(N)",
    .wvlen = "交織路段長度",
    .width = "車道寬",
    .cross = "橫向淨距",
    .obs = "障礙物",
    .terr = "地形",
    .grad = "坡度",
    .limit = "行車速限",
    .fsp = "自由速率(FF)",
    .flow = "尖峰小時流率(Q)",
    .PHF = "尖峰小時係數(PHF)",
    .p15flow = "尖峰15分鐘流率(q)",
    .percent = "車種比例",
    .percentRows = {"小客車比例", "大客車比例", "大貨車比例", "聯結車比例"},
    .pcu = "車種小客車當量值",
    .pcuRows = {"小客車當量值", "大客車當量值", "大貨車當量值", "聯結車當量值"},
    .fhv = "車種調整因素(fhv)",
    .eqflow = "尖峰15分鐘單方向對等流率(V)",
    .optype = "運轉型態",
    .wavs = "交織車流平均行車速率",
    .nwavs = "非交織車流平均行車速率",
    .wden = "交織車流密度",
    .nwden = "非交織車流密度",
    .wlev = "交織車流服務水準",
    .nwlev = "非交織車流服務水準",
    .awavs = "平均行車速率(S)",
    .awlev = "服務水準(LOS)",
    .cap15 = "基本狀況下最大15分鐘流率",
    .fw = "橫向淨距調整因素(fw)",
    .awden = "密度(D)",
};

// FD and junction are named the other way round from kChineseNames: segment first, then freeway
// and direction, where the Chinese table has route and direction first, then the segment's name.
// Messages use each table's names as they stand.
const CaseFieldNames kEnglishNames{
    .anaType = "Weaving Type",
    .title = "Analysis Title",
    .anaman = "Analyst",
    .compan = "Agency or Company",
    .date = "Date Performed",
    .anatime = "Analysis Time Period",
    .FD = "Weaving Segment",
    .junction = "Freeway/Direction",
    .jurisdict = "Client",
    .anayear = "Analysis Year",
    .prodescript = "Project Abstract",
    .nlan = "No. of Lanes(N)",
    .wvlen = "Weaving Segment Length(L)",
    .width = "Lane Width",
    .cross = "Lateral Clearance",
    .obs = "Barrier",
    .terr = "Terrain",
    .grad = "Percent Grade",
    .limit = "Speed Limit",
    .fsp = "Free-Flow Speed(FFS)",
    .flow = "Peak Hour Flow Rate(Q)",
    .PHF = "Peak Hour Factor(PHF)",
    .p15flow = "Peak 15-min Flow Rate(q)",
    .percent = "% of Vehicle Type",
    .percentRows = {"% of CAR", "% of BUS", "% of TRUCK", "% of TRAILER"},
    .pcu = "PCE",
    .pcuRows = {"PCE of CAR", "PCE of BUS", "PCE of TRUCK", "PCE of TRAILER"},
    .fhv = "Vehicle Type Adj. Factor(fhv)",
    .eqflow = "Peak 15-min Equ. Passenger Car Flow Rate(V)",
    .optype = "Operation Type",
    .wavs = "Weaving Flow Avg. Travel Speed",
    .nwavs = "Non-Weaving Flow Avg. Travel Speed",
    .wden = "Weaving Flow Density",
    .nwden = "Non-Weaving Flow Density",
    .wlev = "Weaving Flow LOS",
    .nwlev = "Non-Weaving Flow LOS",
    .awavs = "Avg. Travel Speed(S)",
    .awlev = "Level Of Service(LOS)",
    .cap15 = "Peak 15-min Flow Rate under Basic Conditions",
    .fw = "Lateral Clearance & Width Adj. Factor(fw)",
    .awden = "Density(D)",
};

} // namespace

// Also the title a new case starts with (NewCaseFields), so a fresh case file's second line holds
// this heading.
const char* AnalysisHeading(Edition edition)
{
    return edition == Edition::Chinese ? "高速公路交織路段分析" : "Freeway Weaving Segment Analysis";
}

const char* ProgramTitle(Edition edition)
{
    return edition == Edition::Chinese ? "高速公路交織路段容量分析軟體"
                                       : "Freeway Weaving Segment Capacity Analysis";
}

// Takes no edition because only a profile with hasCompare has the comparison page, and that
// profile is the Chinese one.
const char* CompareTitle()
{
    return "高速公路交織路段案例比較";
}

std::array<const char*, 2> ObsItems(Edition edition)
{
    if (edition == Edition::Chinese) return {"單邊", "雙邊"};
    return {"Single", "Double"};
}

std::array<const char*, 2> TerrItems(Edition edition)
{
    if (edition == Edition::Chinese) return {"平坦路段", "坡度路段"};
    return {"Level", "Grade"};
}

// The range test covers -1, the value for no selection, and any index past the two items; both
// give an empty string instead of reading outside the array. Example: index 1 of
// TerrItems(Edition::English) gives "Grade", and index 2 gives "".
std::string ComboText(const std::array<const char*, 2>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return items[static_cast<size_t>(index)];
}

// Any edition but Chinese falls to the English tables, here and in FieldNames.
const FormLabels& Labels(Edition edition) { return edition == Edition::Chinese ? kChineseLabels : kEnglishLabels; }

const CaseFieldNames& FieldNames(Edition edition)
{
    return edition == Edition::Chinese ? kChineseNames : kEnglishNames;
}

// Only title and date are set; every other field keeps the default that CaseFields gives it. The
// date is taken by value and moved into place.
CaseFields NewCaseFields(Edition edition, std::string date)
{
    CaseFields f;
    f.title = AnalysisHeading(edition);
    f.date = std::move(date);
    return f;
}

} // namespace weave
