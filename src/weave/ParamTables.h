#pragma once
// The three parameter tables an analysis window reads at creation, and the two
// interpolating lookups on them. Lookups work in 32-bit floats and return -1
// when the value lies outside the table.

#include <array>
#include <string>

namespace weave {

struct FwTable {
    // Row 0: width breakpoints (cols 1-4 one side, 5-8 both sides).
    // Rows 1-7: two lanes, rows 8-14: three or more; col 0 the clearance.
    std::array<std::array<float, 9>, 15> t{};
};

struct PcuTable {
    // Row 0 cols 2-7: grade breakpoints; row 1: passenger-car PCE on grades.
    // Rows 6k-4 .. 6k+1 for class k = 1..3: share, level PCE, grade PCEs.
    std::array<std::array<float, 8>, 20> t{};
};

struct LangTable {
    std::array<std::array<char, 9>, 2> t{};
};

enum class LoadResult {
    Ok,        // opened; a short or malformed file fills what it can
    CannotOpen // missing or unreadable (also an empty path)
};

// Numbers separated by any white space, read row by row. A short file, or a
// token that is no number, stops the filling there; cells not reached keep 0.
LoadResult LoadFwTable(const std::string& path, FwTable& table);
LoadResult LoadPcuTable(const std::string& path, PcuTable& table);
// Non-blank bytes, nine a row.
LoadResult LoadLangTable(const std::string& path, LangTable& table);

// The same readers on text already in memory.
void ParseFwTable(const std::string& text, FwTable& table);
void ParsePcuTable(const std::string& text, PcuTable& table);
void ParseLangTable(const std::string& text, LangTable& table);

// fw from lane width w (m), lateral clearance c (m), lanes N and obstacle side
// (0 one side, other both).
float LookupFw(const FwTable& table, float width, float clearance, float lanes, int obstacleIndex);
// PCE of class 0..3 at the given share (fraction); terrain 0 level, other a
// grade given in percent.
float LookupPce(const PcuTable& table, int cls, int terrainIndex, float gradePercent, float share);

} // namespace weave
