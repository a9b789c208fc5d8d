/*
 * Holds the analysis window's texts for both editions as two constant tables, hands out the table
 * for an edition, and holds the level-of-service speed ranges for the reference page. Each table
 * is an aggregate initialised in ChildTexts' member order, so an entry's position, not its text,
 * decides which control it labels. Inserting or dropping one entry shifts every later one.
 */
#include "analysis/ChildFormTexts.h"

namespace weave {
namespace {

// Each Chinese descriptive hint repeats one text on both sides of '|', so the tooltip and the
// status bar show the same words. The null entry after the show-data caption leaves that button
// without a hint.
const ChildTexts kChinese{
    "適用最佳解析度：1024*768",
    "目前為[自動模式]，欲改為[手動模式]，請執行[模式切換]-->[手動模式]",

    "模式切換",
    "手動模式",
    "自動模式",
    "說明(&H)",
    "內容說明(&H)...",
    "&內容索引...",
    "關於(&A)...",

    "快速選單",
    "基本資料設定",
    "返回主頁",
    "執行計算",
    "隱藏",
    "隱藏基本資料視窗",
    "顯示基本資料",
    nullptr,
    " English",

    {"分析人員", "機關/公司", "時間", "分析時段", "路線/方向", "路段名稱", "業主", "分析年期", "計畫概述"},
    {"分析人員姓名|分析人員姓名", "機關/公司名稱|機關/公司名稱", "分析時間|分析時間", "分析時段|分析時段",
     "分析路線與方向|分析路線與方向", "交織路段名稱|交織路段名稱", "專案業主姓名|專案業主姓名",
     "分析年期|分析年期", "分析計畫概述|分析計畫概述"},

    "幾何設計",
    "需求流率",
    "車種比例",
    "分析結果",
    "交織&&非交織車流特性分析",
    "交織路段整體分析",

    "交織路段示意圖",
    "非交織流量",
    "交織流量",
    "單向車道數(N)",
    "車道數範圍:2~6",
    "車道寬範圍：3.0~5.00(m)",
    "車道寬範圍:3.0 ～ 5.00 (m)",
    "橫向淨距範圍：0.0~5.0",
    "橫向淨距範圍0.0 ～ 5.0",
    "分析地形選擇",
    "坡度範圍:0.0 ～ 7.0(%)",
    "交織路段長度範圍:1 ～ 800 (建議範圍:1～760(m)",
    "行車速限範圍:80 ～ 110 (km/hr)",

    "尖峰小時流率(Q)",
    "尖峰小時係數(PHF)",
    "尖峰15分鐘流率(q)",
    "尖峰小時流率範圍:0~99999(vph)",
    "尖峰小時係數範圍:0.25~1.00(建議範圍：0.75~1.00)",
    "尖峰15分鐘流率範圍:0~99999",
    "車種比例範圍:0~100(%)",

    "尖峰15分鐘",
    "單方向對等流率(V)",
    "運轉型態",
    "非交織車流",
    "交織車流",
    "平均行車速率(S)",
    "密度(D)",
    "服務水準(LOS)",
    "服務水準(LOS)",
    "基本狀況下最大15分鐘流率",
    "pcpkpl",
    "級",
    "pcph",

    "服務水準對照表",
    "非交織車流",
    "交織車流",
    "Ｖ：平均速率(單位：kph)",

    "磁碟選擇",
    "文件夾陳列",
    "開啟文件夾檔案",
    "檔案格式選擇",

    "您要將變更儲存到",
    "嗎？",
    true,
    "錯誤訊息視窗",
    "找不到fw.ini檔",
    "找不到pcu.ini檔",
    "找不到lang.ini檔",
    "載入中...",
};

// Only the analyst field has a hint in this table; the other eight basicHints entries are null, so
// SetHint leaves those controls without one.
const ChildTexts kEnglish{
    "Best viewed with 1024*768 resolution",
    "[Automatic Mode]",

    "Manual/Automatic Change",
    "Manual Mode",
    "Automatic Mode",
    "Help(&H)",
    "Contents(&H)...",
    "&Index...",
    "About(&A)...",

    "Shortcut",
    "Basic Data",
    "Top",
    "Calculate",
    "Hide",
    "Hide Basic Data Form",
    "Show",
    "Show Basic Data Form",
    " English",

    {"Analyst", "Agency or Company", "Date Performed", "Analysis Time Period", "Weaving Segment",
     "Freeway/Direction", "Client", "Analysis Year", "Project Abstract"},
    {"Analyst Name", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},

    "Geometric Design",
    "Demand Flow Rate",
    "% of Vehicle Type",
    "RESULTS",
    "Weaving && Non-Weaving Analysis",
    "Weaving Area Analysis",

    "Weaving Diagram",
    "Non-Weaving Volumes",
    "Weaving Volumes",
    "No. of Lanes(N)",
    "Number of Lanes Range:2~6",
    "Lane Width Range：3.0~5.00(m)",
    "Lane Width Range：3.0~5.00(m)",
    "Lateral Clearance Range：0.0~5.0(m)",
    "Lateral Clearance Range：0.0~5.0(m)",
    "Select Terrain Type",
    "Grade Range:0.0 ～ 7.0(%)",
    "Weaving Segment Length Range:1～800(m)(Suggest:1~760)",
    "Speed Limit Range:80 ～ 110 (kph)",

    "Peak Hour Flow Rate(Q)",
    "Peak Hour Factor(PHF)",
    "Peak 15-min Flow Rate(q)",
    "Peak-Hour Flow Rate Range:0~99999(vph)",
    "Peak Hour Factor Range:0.25~1.00(Recommanded：0.75~1.00)",
    "Peak 15-min Flow Rate Range:0~99999(vph)",
    "% of Vehicle Type Range:0~100(%)",

    "Peak 15-min",
    "Equ. Passenger Car Flow Rate(V)",
    "Operation Type",
    "Non-Weaving Flow",
    "Weaving Flow",
    "Avg. Travel Speed(S)",
    "Density(D)",
    "Level of Service(LOS)",
    "Level Of Service(LOS)",
    "Peak 15-min Flow Rate under Basic Conditions",
    "vpkpl",
    "",
    "vph",

    "LOS Criteria",
    "Non-Weaving Flow",
    "Weaving Flow",
    "Ｖ：Avg. Travel Speed(Unit：kph)",

    "Select Disk",
    "Select Directory",
    "Select File",
    "Select File Format",

    "The file has changed. Save Changes？",
    "",
    false,
    "ERROR",
    "Can't Find \"fw.ini\" file!",
    "Can't Find \"pcu.ini\" file!",
    "Can't find \"lang.ini\" file!",
    "Loading...",
};

} // namespace

const ChildTexts& ChildFormTexts(Edition edition)
{
    // Any edition other than Chinese gets the English table. The reference is to a static object,
    // so it stays valid for the whole run.
    return edition == Edition::Chinese ? kChinese : kEnglish;
}

// Rows run from level A at the top to F, and the columns are non-weaving then weaving. For
// example, level B is 76≦V＜85 for non-weaving and 71≦V＜79 for weaving flow. The first and last
// rows are open-ended, padded with spaces in place of the missing bound.
const std::array<std::array<const char*, 2>, 6> kLosRanges{{
    {" 85≦V         ", " 79≦V         "},
    {"76≦V＜85", "71≦V＜79"},
    {"68≦V＜76", "64≦V＜71"},
    {"60≦V＜68", "56≦V＜64"},
    {"45≦V＜60", "45≦V＜56"},
    {"        V＜45", "        V＜45"},
}};

} // namespace weave
