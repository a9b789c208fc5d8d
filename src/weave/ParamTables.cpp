#include "weave/ParamTables.h"

#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

namespace weave {
namespace {

// Formatted stream input: white space skipped before each value; the first
// failure (end of file or a token that is no number) ends the filling.
template <typename Table>
void Fill(std::istream& in, Table& table)
{
    in.imbue(std::locale::classic());
    for (auto& row : table.t)
        for (auto& cell : row)
            if (!(in >> cell)) return;
}

template <typename Table>
LoadResult Load(const std::string& path, Table& table)
{
    if (path.empty()) return LoadResult::CannotOpen;
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult::CannotOpen;
    Fill(in, table);
    return LoadResult::Ok;
}

template <typename Table>
void Parse(const std::string& text, Table& table)
{
    std::istringstream in(text);
    Fill(in, table);
}

using ld = long double;

} // namespace

LoadResult LoadFwTable(const std::string& path, FwTable& table) { return Load(path, table); }
LoadResult LoadPcuTable(const std::string& path, PcuTable& table) { return Load(path, table); }
LoadResult LoadLangTable(const std::string& path, LangTable& table) { return Load(path, table); }
void ParseFwTable(const std::string& text, FwTable& table) { Parse(text, table); }
void ParsePcuTable(const std::string& text, PcuTable& table) { Parse(text, table); }
void ParseLangTable(const std::string& text, LangTable& table) { Parse(text, table); }

float LookupFw(const FwTable& table, float width, float clearance, float lanes, int obstacleIndex)
{
    const auto& T = table.t;
    float w = width;
    const float c = clearance;
    const float twoN = static_cast<float>(2.0L * lanes);
    if (!(w < 3.75)) w = 3.75f; // every width from 3.75 m up uses the 3.75 m value

    const int cs = obstacleIndex == 0 ? 1 : 5;
    const int rs = twoN >= 6 ? 8 : 1; // three or more lanes use the lower block

    int j = -1;
    for (int jj = cs; jj <= cs + 2; ++jj) {
        if (T[0][jj + 1] <= w && w <= T[0][jj]) { j = jj; break; }
    }
    if (j < 0) return -1.0f;

    float b = 1.0f, a = 0.0f; // b weighs column j, a column j + 1
    const ld span = static_cast<ld>(T[0][j]) - T[0][j + 1];
    if (span != 0) { // two equal breakpoints in an edited table: take column j
        b = static_cast<float>((static_cast<ld>(w) - T[0][j + 1]) / span);
        a = static_cast<float>((static_cast<ld>(T[0][j]) - w) / span);
    }

    if (c >= 2.0) return static_cast<float>(static_cast<ld>(T[rs][j]) * b + static_cast<ld>(T[rs][j + 1]) * a);
    if (c < 0) return -1.0f;

    float result = -1.0f;
    for (int k = rs; k <= rs + 5; ++k) {
        if (!(T[k + 1][0] <= c && c < T[k][0])) continue;
        const float d = static_cast<float>(std::fabs(static_cast<ld>(T[k + 1][0]) - T[k][0]));
        const float p = static_cast<float>(std::fabs(static_cast<ld>(T[k][0]) - c) / d); // weight of row k + 1
        const float q = static_cast<float>(std::fabs(static_cast<ld>(c) - T[k + 1][0]) / d); // weight of row k
        const float u = static_cast<float>(static_cast<ld>(T[k][j]) * q + static_cast<ld>(T[k + 1][j]) * p);
        const float v = static_cast<float>(static_cast<ld>(T[k][j + 1]) * q + static_cast<ld>(T[k + 1][j + 1]) * p);
        result = static_cast<float>(static_cast<ld>(u) * b + static_cast<ld>(v) * a);
    }
    return result;
}

float LookupPce(const PcuTable& table, int cls, int terrainIndex, float gradePercent, float share)
{
    const auto& P = table.t;
    const float s = share;
    const float g = static_cast<float>(0.01 * static_cast<ld>(gradePercent));
    const int rb = 6 * cls - 4;

    if (terrainIndex == 0) {
        if (cls == 0) return 1.0f;
        for (int k = rb; k <= rb + 4; ++k) {
            if (!(P[k][0] <= s && s <= P[k + 1][0])) continue;
            const ld span = std::fabs(static_cast<ld>(P[k + 1][0]) - P[k][0]);
            if (span == 0) return P[k][1];
            return static_cast<float>((std::fabs(static_cast<ld>(P[k][0]) - s) * P[k + 1][1]
                                       + std::fabs(static_cast<ld>(P[k + 1][0]) - s) * P[k][1]) / span);
        }
        return -1.0f;
    }

    int j = -1;
    for (int jj = 2; jj <= 6; ++jj) {
        if (P[0][jj] <= g && g <= P[0][jj + 1]) { j = jj; break; }
    }
    if (j < 0) return -1.0f;
    const ld gradeSpan = std::fabs(static_cast<ld>(P[0][j + 1]) - P[0][j]);

    if (cls == 0) {
        if (gradeSpan == 0) return P[1][j];
        return static_cast<float>((std::fabs(static_cast<ld>(P[0][j]) - g) * P[1][j + 1]
                                   + std::fabs(static_cast<ld>(P[0][j + 1]) - g) * P[1][j]) / gradeSpan);
    }

    float result = -1.0f;
    const float dg = static_cast<float>(gradeSpan);
    float C = 0.0f, D = 1.0f; // C weighs column j + 1, D column j
    if (dg != 0) {
        C = static_cast<float>(std::fabs(static_cast<ld>(g) - P[0][j]) / dg);
        D = static_cast<float>(std::fabs(static_cast<ld>(g) - P[0][j + 1]) / dg);
    }
    for (int k = rb; k <= rb + 4; ++k) {
        if (!(P[k][0] <= s && s <= P[k + 1][0])) continue;
        const float ds = static_cast<float>(std::fabs(static_cast<ld>(P[k][0]) - P[k + 1][0]));
        float A = 0.0f, B = 1.0f; // A weighs row k + 1, B row k
        if (ds != 0) {
            A = static_cast<float>(std::fabs(static_cast<ld>(s) - P[k][0]) / ds);
            B = static_cast<float>(std::fabs(static_cast<ld>(s) - P[k + 1][0]) / ds);
        }
        const float U = static_cast<float>(static_cast<ld>(P[k][j]) * B + static_cast<ld>(P[k + 1][j]) * A);
        const float V = static_cast<float>(static_cast<ld>(P[k][j + 1]) * B + static_cast<ld>(P[k + 1][j + 1]) * A);
        result = static_cast<float>(static_cast<ld>(U) * D + static_cast<ld>(V) * C);
    }
    return result;
}

} // namespace weave
