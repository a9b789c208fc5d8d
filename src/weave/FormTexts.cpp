#include "weave/FormTexts.h"

#include <utility>

namespace weave {
namespace {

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

} // namespace

const char* AnalysisHeading(Edition edition)
{
    return edition == Edition::Chinese ? "高速公路交織路段分析" : "Freeway Weaving Segment Analysis";
}

const char* ProgramTitle(Edition edition)
{
    return edition == Edition::Chinese ? "高速公路交織路段容量分析軟體"
                                       : "Freeway Weaving Segment Capacity Analysis";
}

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

std::string ComboText(const std::array<const char*, 2>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return items[static_cast<size_t>(index)];
}

const FormLabels& Labels(Edition edition)
{
    return edition == Edition::Chinese ? kChineseLabels : kEnglishLabels;
}

CaseFields NewCaseFields(Edition edition, std::string date)
{
    CaseFields f;
    f.title = AnalysisHeading(edition);
    f.date = std::move(date);
    return f;
}

} // namespace weave
