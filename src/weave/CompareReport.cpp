/*
 * Builds the case-comparison HTML page and writes it into a new file. BuildCompareHtml emits the
 * report head, the title and a header cell per chosen case, then the input and output sections.
 * Each ticked row group adds its rows through ComparePage, which appends everything to one string
 * and skips the columns of unchosen cases. Case values pass through EscapeHtml, while CodeRow's
 * fixed texts do not. WriteCompareReport picks a free file name by exclusive creation, converts
 * the page with ToAnsiHtml and ToCrLf, and writes it.
 */
#include "weave/Compare.h"
#include "weave/FormTexts.h"
#include "platform/core/FileIo.h"
#include "weave/Report.h"
#include "platform/core/Codepage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace weave {
namespace {

// Indexed by the movement index m, in the same order as a Row4. The class-name arrays are indexed
// by k, as in MixValues[c][k].
constexpr std::array<std::string_view, kMovements> kMovementNames{"A-C", "B-D", "A-D", "B-C"};
constexpr std::array<std::string_view, kClasses> kMixNames{"小客車比例", "大客車比例", "大貨車比例", "聯結車比例"};
constexpr std::array<std::string_view, kClasses> kPceNames{"小客車當量值", "大客車小客車當量值",
                                                           "大貨車小客車當量值", "聯結車小客車當量值"};
// Value cells are 100 wide against the label cell's 200.
constexpr std::string_view kCellStart = "<td width=100 align=\"center\">";
// A unit stands ten blanks after its value.
constexpr std::string_view kUnitGap = "          ";

class ComparePage {
public:
    explicit ComparePage(const CompareChosen& chosen) : chosen_(chosen)
    {
        // Reserves 24 KiB up front so the many small appends rarely reallocate; the string still
        // grows past that when needed.
        s_.reserve(24 * 1024);
    }

    // lineEnds = 2 leaves a blank line, as after the title row.
    void Chunk(std::string_view text, int lineEnds = 1)
    {
        s_.append(text);
        s_.append(static_cast<size_t>(lineEnds), '\n');
    }

    // One row: its label, then a cell per chosen case. `value(c)` is the text
    // of case c. Only a case-3 cell of a closing row ends the row's tag.
    template <class Value>
    void Row(std::string_view label, std::string_view unit, bool closes, Value value)
    {
        RowStart(label);
        for (size_t c = 0; c < kCompareCases; ++c) {
            if (!chosen_[c]) continue;
            s_.append(kCellStart);
            s_.append(EscapeHtml(value(c)));
            if (!unit.empty()) {
                s_.append(kUnitGap);
                s_.append(unit);
            }
            s_.append("</td>");
            // The "</tr>" comes only with the third column's cell, so a row gets it only when case
            // 3 is chosen and closes is true.
            if (closes && c == kCompareCases - 1) s_.append("</tr>");
            s_ += '\n';
        }
    }

    // A row of whole fixed cells: `zero` for the code "0", `other` for any
    // other text (an empty one too). Such a row is never closed.
    void CodeRow(std::string_view label, const CompareValues::PerCase& codes, std::string_view zero,
                 std::string_view other)
    {
        RowStart(label);
        for (size_t c = 0; c < kCompareCases; ++c) {
            if (!chosen_[c]) continue;
            s_.append(kCellStart);
            // Only the exact text "0" matches, so " 0" or an empty column shows `other`.
            s_.append(codes[c] == "0" ? zero : other);
            s_.append("</td>\n");
        }
    }

    // One row per movement, labelled "A-C " + name and so on.
    template <class Value>
    void MovementRows(std::string_view name, std::string_view unit, Value value)
    {
        for (size_t m = 0; m < kMovements; ++m) {
            std::string label(kMovementNames[m]);
            label += ' ';
            label += name;
            // Fixes the movement m so that Row's one-argument value(c) reads value(c, m). Row
            // calls it only within this statement, so capturing m by reference holds.
            Row(label, unit, true, [&](size_t c) -> const std::string& { return value(c, m); });
        }
    }

    // Moves the text out and leaves s_ in a moved-from state, so it is called once, after the last
    // row.
    std::string Take() { return std::move(s_); }

private:
    void RowStart(std::string_view label)
    {
        s_.append("<tr><td width=200 align=\"center\">");
        s_.append(label);
        s_.append("</td>\n");
    }

    // A reference, so the CompareChosen given to the constructor must outlive the page. In
    // BuildCompareHtml it is the caller's argument.
    const CompareChosen& chosen_;
    std::string s_;
};

} // namespace

std::string BuildCompareHtml(const CompareValues& v, const CompareChosen& chosen, const CompareTicks& ticks,
                             const std::string& watermarkPath, const std::string& logoPath)
{
    ComparePage p(chosen);
    p.Chunk(ReportHeadChunk(watermarkPath));
    p.Chunk(ReportTitleRowChunk(CompareTitle(), logoPath), 2);
    p.Chunk("<table align=\"center\" border=\"2\" cellspacing=1 cellpadding=4>");
    p.Chunk("<tr><td width=200 align=\"center\"></td>");
    // One header per column, in column order, emitted only for chosen cases, so the headers line
    // up with Row's cells.
    constexpr std::array<std::string_view, kCompareCases> kHeaders{
        "<th width=100 align=\"center\">案例一</td>", "<th width=100 align=\"center\">案例二</td>",
        "<th width=100 align=\"center\">案例三</td>"};
    for (size_t c = 0; c < kCompareCases; ++c)
        if (chosen[c]) p.Chunk(kHeaders[c]);
    p.Chunk("</tr>");

    // Each getter keeps the field by value and v by reference, so a row reads the column texts at
    // the moment it is built.
    auto geo = [&](GeoField f) { return [&v, f](size_t c) -> const std::string& { return v.GeoValues[f][c]; }; };
    auto result = [&](ResultField f) {
        return [&v, f](size_t c) -> const std::string& { return v.ResultValues[f][c]; };
    };
    auto ticked = [&](CompareRow row) { return ticks[static_cast<size_t>(row)]; };

    p.Chunk("<tr><th width=200 align=\"center\">輸入條件</th></tr>");
    if (ticked(RowLanes)) p.Row("單向車道數(N)", "", true, geo(GeoLanes));
    if (ticked(RowWidth)) p.Row("車道寬", "m", true, geo(GeoWidth));
    if (ticked(RowCross)) p.Row("橫向淨距", "m", true, geo(GeoCross));
    if (ticked(RowObs)) p.CodeRow("障礙物", v.GeoValues[GeoObs], "單邊", "雙邊");
    // Shown among the inputs, though it is read from the result fields.
    if (ticked(RowFw)) p.Row("橫向淨距調整因素(fw)", "", true, result(ResFw));
    if (ticked(RowTerr)) p.CodeRow("地形", v.GeoValues[GeoTerr], "平坦路段", "坡度路段");
    if (ticked(RowGrade)) p.Row("坡度", "%", false, geo(GeoGrade));
    if (ticked(RowLength)) p.Row("交織路段長度", "m", true, geo(GeoLength));
    if (ticked(RowLimit)) p.Row("行車速限", "kph", false, geo(GeoLimit));
    auto flow = [&](FlowRow r) {
        return [&v, r](size_t c, size_t m) -> const std::string& { return v.FlowValues[r][c][m]; };
    };
    if (ticked(RowFlow)) p.MovementRows("尖峰小時流率(Q)", "vph", flow(FlowQ));
    if (ticked(RowPHF)) p.MovementRows("尖峰小時係數(PHF)", "", flow(FlowPHF));
    if (ticked(RowFlow15)) p.MovementRows("尖峰15分鐘流率(q)", "vph", flow(FlowQ15));
    // Four classes times four movements give 16 rows, labelled by movement and then class name,
    // e.g. "A-C 小客車比例".
    if (ticked(RowMix))
        for (size_t k = 0; k < kClasses; ++k)
            p.MovementRows(kMixNames[k], "%",
                           [&v, k](size_t c, size_t m) -> const std::string& { return v.MixValues[c][k][m]; });
    if (ticked(RowPce))
        for (size_t k = 0; k < kClasses; ++k)
            p.MovementRows(kPceNames[k], "",
                           [&v, k](size_t c, size_t m) -> const std::string& { return v.PceValues[c][k][m]; });
    if (ticked(RowFhv))
        p.MovementRows("車種調整因素", "", [&v](size_t c, size_t m) -> const std::string& { return v.FhvValues[c][m]; });

    // The free-flow speed, though read from the inputs, is an output here.
    p.Chunk("<tr><th width=200 align=\"center\">輸出結果</th></tr>");
    if (ticked(RowFreeFlow)) p.Row("自由速率(FF)", "kph", true, geo(GeoFreeFlow));
    if (ticked(RowEqFlow))
        p.MovementRows("尖峰15分鐘單方向對等流率(V)", "pcphpl",
                       [&v](size_t c, size_t m) -> const std::string& { return v.EqFlowValues[c][m]; });
    if (ticked(RowOpType)) p.Row("運轉型態", "", true, result(ResOpType));
    // One tick adds three rows: non-weaving, weaving, then overall, whatever the ResultField
    // order.
    if (ticked(RowSpeed)) {
        p.Row("非交織車流平均行車速率(S)", "kph", true, result(ResNonWeavingSpeed));
        p.Row("交織車流平均行車速率(S)", "kph", true, result(ResWeavingSpeed));
        p.Row("交織路段整體平均行車速率(S)", "kph", true, result(ResSpeed));
    }
    if (ticked(RowDensity)) {
        p.Row("非交織車流密度(D)", "vpkpl", true, result(ResNonWeavingDensity));
        p.Row("交織車流密度(D)", "vpkpl", true, result(ResWeavingDensity));
        p.Row("交織路段整體密度(D)", "vpkpl", true, result(ResDensity));
    }
    if (ticked(RowLos)) {
        p.Row("非交織車流服務水準(LOS)", "級", true, result(ResNonWeavingLos));
        p.Row("交織車流服務水準(LOS)", "級", true, result(ResWeavingLos));
        p.Row("交織路段整體服務水準(LOS)", "級", true, result(ResLos));
    }
    if (ticked(RowCap15)) p.Row("整體基本狀況下最大15分鐘流率", "vph", true, result(ResCap15));
    return p.Take();
}

FileResult WriteCompareReport(const std::string& folder, const std::string& name, std::string_view html,
                              std::string& path)
{
    // "out" becomes "out/", while "out/" stays as it is.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    // "9514.htm" gives stem "9514" and extension ".htm". A name without a dot is all stem with no
    // extension, so its second try is "9514_2".
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    auto failure = [](const std::string& file, int error) {
        return FileResult::Fail("無法寫入比較報表：" + file + "\n" + std::strerror(error));
    };
    // No folder (none could be had at start) is no place: the current
    // folder is the user's working folder.
    if (folder.empty()) return failure(name, ENOENT);
    int fd = -1;
    std::string candidate;
    // Tries at most 999 names. O_EXCL makes a taken name fail with EEXIST so it is never opened,
    // and any other error ends the search. If all are taken, the EEXIST of the last name tried is
    // reported.
    for (int n = 1; n < 1000; ++n) {
        candidate = n == 1 ? dir + name : dir + stem + "_" + std::to_string(n) + extension;
        // O_NOFOLLOW refuses a symbolic link as the final component. The new file is created with
        // mode 0600, less the umask.
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return failure(candidate, errno);
    const std::string bytes = platform::ToCrLf(platform::ToAnsiHtml(html));
    int error = platform::WriteAll(fd, bytes);
    // A close error counts only when the write succeeded, so the first cause is the one reported.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(candidate.c_str());
        return failure(candidate, error);
    }
    // Set only on success; on failure `path` keeps whatever it held.
    path = candidate;
    return FileResult::Ok();
}

} // namespace weave
