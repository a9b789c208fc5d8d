#pragma once
// The case comparison: up to three saved cases read into the columns of a
// value table, and the HTML page that sets the chosen ones side by side.
// Every value is the text of its case file, unchanged: no number is
// converted, and a "???" of an unsaved result stays "???".

#include "weave/CaseFields.h"
#include "weave/CaseFileReader.h"
#include "weave/CaseLines.h"
#include "weave/FileResult.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weave {

constexpr int kCompareCases = 3;

// GeoValues fields.
enum GeoField : int {
    GeoLanes,     // number of lanes N
    GeoWidth,     // lane width
    GeoLength,    // weaving length L
    GeoCross,     // lateral clearance
    GeoObs,       // obstacle code, "0" one side
    GeoTerr,      // terrain code, "0" level
    GeoGrade,     // grade
    GeoLimit,     // speed limit as the speed-limit box showed it
    GeoFreeFlow,  // free-flow speed FF
    kGeoFields
};

// ResultValues fields.
enum ResultField : int {
    ResOpType,       // operation type
    ResWeavingSpeed, // Sw
    ResNonWeavingSpeed,
    ResWeavingDensity, // Dw
    ResNonWeavingDensity,
    ResWeavingLos,
    ResNonWeavingLos,
    ResSpeed,   // overall S
    ResDensity, // overall D
    ResLos,     // overall level of service
    ResCap15,   // maximum 15-minute flow under base conditions
    ResFw,      // lateral-clearance adjustment factor fw
    kResultFields
};

// FlowValues rows.
enum FlowRow : int { FlowQ, FlowPHF, FlowQ15, kFlowRows };

// The values of the three columns; a column's texts are empty until a case is
// read into it.
struct CompareValues {
    using PerCase = std::array<std::string, kCompareCases>;
    std::array<PerCase, kGeoFields> GeoValues{};                         // [field][case]
    std::array<std::array<Row4, kCompareCases>, kFlowRows> FlowValues{}; // [row][case][movement]
    std::array<PerCase, kResultFields> ResultValues{};                   // [field][case]
    std::array<std::array<Row4, kClasses>, kCompareCases> MixValues{};   // [case][class][movement]
    std::array<std::array<Row4, kClasses>, kCompareCases> PceValues{};   // [case][class][movement]
    std::array<Row4, kCompareCases> FhvValues{};                         // [case][movement]
    std::array<Row4, kCompareCases> EqFlowValues{};                      // [case][movement]
    std::array<int, kCompareCases> CaseAnaType{}; // 1..3 for A..C; 0 before a read
};

// Maps the lines of a case file into column `column` (0..2), replacing every
// value of that column and its weaving type. Lines 12, 13, 16 and 18 to 30
// are split at their two-blank separators (missing values empty, further
// values ignored); 14, 15 and 31 to 42 are whole lines; line 17 loses the one
// blank the format puts behind the value. A line the file lacks (an English
// program's file ends after line 40) gives empty texts.
void ReadCompareCase(CompareValues& values, int column, const std::vector<std::string>& lines);

// Loads the case file at `path` as the analysis windows' reader does (a
// missing file: CannotOpen; one that is no case file: NotCaseFile; a value
// of a typed field that is a number no double holds: Conversion, with its
// line and value) and maps it into the column. On failure the column stays
// as it was. A file read is checked as the analysis windows' reader checks
// it, over the lines compared (12 on): the result's findings name the values
// outside their field's range and, for a file that ends before line 40,
// where it ends and which values it lacks (empty in the column).
CaseReadResult ReadCompareCase(CompareValues& values, int column, const std::string& path);

// The first line that a comparison column takes a value from.
constexpr int kFirstComparedLine = 12;

// The box that tells the findings of a case read into a column: the file's
// path first, so that with three cases the user knows which one it is.
std::optional<Box> CompareFindingsBox(const CaseFindings& findings, const std::string& path);

// The 22 row groups, in the report's order (also the order of their check
// boxes on the form, column by column).
enum CompareRow : int {
    RowLanes,     // chk_lannum
    RowWidth,     // chk_width
    RowCross,     // chk_cross
    RowObs,       // chk_obs
    RowFw,        // chk_fw
    RowTerr,      // chk_terr
    RowGrade,     // chk_grad
    RowLength,    // chk_wvlen
    RowLimit,     // chk_limit
    RowFlow,      // chk_flow
    RowPHF,       // chk_PHF
    RowFlow15,    // chk_p15
    RowMix,       // chk_percent
    RowPce,       // chk_pce
    RowFhv,       // chk_fhv
    RowFreeFlow,  // chk_fsp, the first of the output section
    RowEqFlow,    // chk_adjflow
    RowOpType,    // chk_optype
    RowSpeed,     // chk_avs
    RowDensity,   // chk_den
    RowLos,       // chk_lev
    RowCap15,     // chk_15cap
    kCompareRows
};
constexpr int kFirstOutputRow = RowFreeFlow;

using CompareTicks = std::array<bool, kCompareRows>;
using CompareChosen = std::array<bool, kCompareCases>;

// The comparison page as UTF-8 text with "\n" line ends: the analysis
// report's head and title row, the header row with the chosen cases, the two
// section rows and the value rows of the ticked groups, one cell per chosen
// case. The page ends after its last row.
std::string BuildCompareHtml(const CompareValues& values, const CompareChosen& chosen, const CompareTicks& ticks,
                             const std::string& watermarkPath, const std::string& logoPath);

// Writes a comparison page into a new file of `folder` (Big5, CR LF), never
// over an existing one such as an open analysis window's report: the file is
// `name` ("9514.htm") when that is free, else "9514_2.htm", "9514_3.htm" and
// so on. On success `path` names the file; a file that cannot be written
// whole is removed again, and the failure message names the file and cause.
FileResult WriteCompareReport(const std::string& folder, const std::string& name, std::string_view html,
                              std::string& path);

} // namespace weave
