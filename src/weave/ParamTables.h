#pragma once
// The three parameter tables an analysis window reads at creation, and the two
// interpolating lookups on them. Lookups work in 32-bit floats and return -1
// when the value lies outside the table.

#include "weave/Edition.h"

#include <array>
#include <cstddef>
#include <string>

namespace weave {

// The largest factor an fw table's cell may hold (each is above 0).
constexpr float kMaxFw = 2.0f;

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

enum class TableKind { Fw, Pcu, Lang };

// A table is read whole or not at all: whatever goes wrong leaves every cell
// 0, as a missing file does, and is told.
enum class TableError {
    None,
    CannotOpen,   // missing or unreadable (also an empty path)
    NotRegular,   // a folder, FIFO, device or socket
    TooLarge,     // over kMaxTableFileBytes
    Short,        // the file ends before the table is full
    NotNumber,    // a token that is no decimal number ("." the point)
    NotCharacter, // character table: a byte that is no printable character
    OutOfRange,   // a number no 32-bit float holds
    NotFw,        // an fw not above 0 or above 2
    NotPce,       // a passenger-car equivalent below 1
    NotWidth,     // fw table row 0: a width not above 0 or not below the one before it on its side
    NotClearance, // fw table column 0: a clearance below 0 or not below the one above it in its block
    NotGrade,     // PCE table row 0: a grade outside 0..1 or not above the one before it
    NotShare,     // PCE table column 0: a share outside 0..1 or not above the one above it in its class
    TooMany,      // more values than the table holds
};

struct TableLoad {
    TableError error = TableError::None;
    int row = 0;       // the table row where it went wrong, counted from 0 as the layout above
    int line = 0;      // the file's line of the token, from 1
    int values = 0;    // Short: the values the file holds
    std::string token; // the token as the file holds it (code page bytes)
    bool folder = false; // NotRegular: a folder (else a FIFO, device or socket)
    explicit operator bool() const { return error == TableError::None; }
};

// Tables are about a kilobyte; anything far larger is no table.
constexpr std::size_t kMaxTableFileBytes = 64 * 1024;

// Numbers separated by any white space, read row by row; line breaks carry
// no meaning. The file is read as the case files are: a regular file only,
// opened without blocking, at most kMaxTableFileBytes.
TableLoad LoadFwTable(const std::string& path, FwTable& table);
TableLoad LoadPcuTable(const std::string& path, PcuTable& table);
// Non-blank bytes, nine a row.
TableLoad LoadLangTable(const std::string& path, LangTable& table);

// The same readers on the bytes of a file already in memory.
TableLoad ParseFwTable(const std::string& text, FwTable& table);
TableLoad ParsePcuTable(const std::string& text, PcuTable& table);
TableLoad ParseLangTable(const std::string& text, LangTable& table);

// The stop box's text for a table that was found but cannot be used: the
// table, the file's path and the row where it went wrong, in the edition's
// words. (A missing table has its own short message, the window's.)
std::string TableLoadMessage(const TableLoad& load, TableKind kind, Edition edition, const std::string& path);

// fw from lane width w (m), lateral clearance c (m), lanes N and obstacle side
// (0 one side, other both).
float LookupFw(const FwTable& table, float width, float clearance, float lanes, int obstacleIndex);
// PCE of class 0..3 at the given share (fraction); terrain 0 level, other a
// grade given in percent.
float LookupPce(const PcuTable& table, int cls, int terrainIndex, float gradePercent, float share);

} // namespace weave
