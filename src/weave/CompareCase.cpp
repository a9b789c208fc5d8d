#include "weave/Compare.h"

#include "weave/CaseFieldTable.h"

#include <charconv>
#include <string_view>

namespace weave {
namespace {

// The weaving-type code of line 1: the leading decimal integer, 0 when the
// line holds none.
int TypeCode(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    int code = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), code);
    (void)end;
    return error == std::errc() ? code : 0;
}

} // namespace

void ReadCompareCase(CompareValues& v, int column, const std::vector<std::string>& lines)
{
    if (column < 0 || column >= kCompareCases) return;
    const auto c = static_cast<size_t>(column);
    static const std::string kNone;

    // Line n (1-based) whole; empty when the file is shorter.
    auto line = [&](int n) -> const std::string& {
        const auto i = static_cast<size_t>(n - 1);
        return i < lines.size() ? lines[i] : kNone;
    };
    // The values of a line split at its two-blank separators, padded with
    // empty texts to `count`; values beyond `count` are ignored.
    auto values = [&](int n, size_t count) {
        std::vector<std::string> parts = SplitValues(line(n));
        parts.resize(count);
        return parts;
    };
    auto row4 = [&](int n) {
        const std::vector<std::string> parts = values(n, kMovements);
        Row4 row;
        for (size_t m = 0; m < row.size(); ++m) row[m] = parts[m];
        return row;
    };

    v.CaseAnaType[c] = TypeCode(line(1));
    // Lines 2 to 11, the descriptive texts, are not compared.

    const std::vector<std::string> l12 = values(12, 2);
    v.GeoValues[GeoLanes][c] = l12[0];
    v.GeoValues[GeoLength][c] = l12[1];
    const std::vector<std::string> l13 = values(13, 2);
    v.GeoValues[GeoWidth][c] = l13[0];
    v.GeoValues[GeoCross][c] = l13[1];
    v.GeoValues[GeoObs][c] = line(14);
    v.GeoValues[GeoTerr][c] = line(15);
    const std::vector<std::string> l16 = values(16, 2);
    v.GeoValues[GeoGrade][c] = l16[0];
    v.GeoValues[GeoLimit][c] = l16[1];
    // The format writes one blank behind the free-flow speed.
    std::string ff = line(17);
    if (!ff.empty() && ff.back() == ' ') ff.pop_back();
    v.GeoValues[GeoFreeFlow][c] = std::move(ff);

    for (int r = 0; r < kFlowRows; ++r) v.FlowValues[static_cast<size_t>(r)][c] = row4(18 + r);
    for (int k = 0; k < kClasses; ++k) {
        v.MixValues[c][static_cast<size_t>(k)] = row4(21 + k);
        v.PceValues[c][static_cast<size_t>(k)] = row4(25 + k);
    }
    v.FhvValues[c] = row4(29);
    v.EqFlowValues[c] = row4(30);

    // Lines 31 to 38 are fields 0 to 7 in order; then level of service,
    // capacity, fw and the overall density, which the file keeps last.
    for (int f = ResOpType; f <= ResSpeed; ++f) v.ResultValues[static_cast<size_t>(f)][c] = line(31 + f);
    v.ResultValues[ResLos][c] = line(39);
    v.ResultValues[ResCap15][c] = line(40);
    v.ResultValues[ResFw][c] = line(41);
    v.ResultValues[ResDensity][c] = line(42);
}

CaseReadResult ReadCompareCase(CompareValues& values, int column, const std::string& path)
{
    std::vector<std::string> lines;
    CaseReadResult loaded = LoadCaseFileLines(path, lines);
    if (!loaded) return loaded;
    CaseReadResult checked = CheckFileValues(TakeFileValues(lines, kChineseCaseLines), kFirstComparedLine);
    if (checked) ReadCompareCase(values, column, lines);
    return checked;
}

std::optional<Box> CompareFindingsBox(const CaseFindings& findings, const std::string& path)
{
    std::optional<Box> box = CaseFindingsBox(findings, Edition::Chinese, CaseReader::Comparison);
    if (box) box->text = path + "\n" + box->text;
    return box;
}

} // namespace weave
