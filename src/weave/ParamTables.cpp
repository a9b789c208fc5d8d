/*
 * Loads the fw, pcu and lang parameter tables from a file or from text, checks every cell, and
 * interpolates fw and passenger-car equivalents from the numeric tables. Load and Parse first zero
 * the table, then FillNumbers or FillCharacters read tokens through Tokens and check each cell
 * with the rule FwCell or PceCell gives it and CellFault tests. The table is written only when
 * every cell passed and no token is left over. A fault comes back as a TableLoad holding the
 * error, row, line, token and value count, and TableLoadMessage turns it into the edition's text.
 * LookupFw and LookupPce rely on the breakpoint order these checks enforce and return -1 when a
 * value falls outside the breakpoints.
 */
#include "weave/ParamTables.h"

#include "weave/FileKindTexts.h"
#include "weave/ShownValue.h"
#include "platform/core/Convert.h"
#include "platform/core/SmallFile.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>
#include <sys/stat.h>

namespace weave {
namespace {

using ld = long double;

// What a cell may hold beyond being a finite number. A breakpoint also lies
// beyond the one before it in its group unless it is the group's first: the
// widths and grades of row 0 along the row, the clearances and shares of
// column 0 down the column.
enum class Cell { Any, Fw, Pce, Width, Clearance, Grade, Share };

// The default, Any with first set, checks nothing but finiteness and compares with no earlier
// breakpoint.
struct CellRule {
    Cell kind = Cell::Any;
    // True for a group's opening breakpoint, which is compared with nothing before it.
    bool first = true;
};

// Row 0 from column 1 holds widths, column 0 below row 0 holds clearances, and every other cell
// except the corner is an fw value.
CellRule FwCell(int row, int col)
{
    // Each side's four widths descend (columns 1-4, 5-8), and so do each
    // block's clearances (rows 1-7, 8-14).
    if (row == 0) return col == 0 ? CellRule{} : CellRule{Cell::Width, col == 1 || col == 5};
    if (col == 0) return {Cell::Clearance, row == 1 || row == 8};
    return {Cell::Fw};
}

// Share blocks start at rows 2, 8, 14, ..., the rows that LookupPce reaches as 6 × cls − 4 for
// classes 1 and up.
CellRule PceCell(int row, int col)
{
    // Row 0 holds the grades and row 1 the passenger car's equivalents from
    // column 2; the class blocks hold the share in column 0 (ascending within
    // the class's six rows) and their equivalents from column 1.
    if (row <= 1) return col < 2 ? CellRule{} : CellRule{row == 0 ? Cell::Grade : Cell::Pce, col == 2};
    if (col == 0) return {Cell::Share, (row - 2) % 6 == 0};
    return {Cell::Pce};
}

// The fault of a value v that breaks its cell's rule, None when it keeps it;
// `before` is the breakpoint before it in its group.
TableError CellFault(CellRule rule, float v, float before)
{
    // A first breakpoint passes both order tests. The tests are strict, so widths 3.75 then 3.75
    // give NotWidth.
    const bool descends = rule.first || v < before;
    const bool ascends = rule.first || v > before;
    switch (rule.kind) {
    case Cell::Any:
        return TableError::None;
    case Cell::Fw:
        return v > 0 && v <= kMaxFw ? TableError::None : TableError::NotFw;
    case Cell::Pce:
        return v >= 1 ? TableError::None : TableError::NotPce;
    case Cell::Width:
        return v > 0 && descends ? TableError::None : TableError::NotWidth;
    case Cell::Clearance:
        return v >= 0 && descends ? TableError::None : TableError::NotClearance;
    case Cell::Grade:
        return v >= 0 && v <= 1 && ascends ? TableError::None : TableError::NotGrade;
    case Cell::Share:
        return v >= 0 && v <= 1 && ascends ? TableError::None : TableError::NotShare;
    }
    // Reached only for a value outside the enumeration.
    return TableError::None;
}

// White space as formatted stream input skips it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Splits the text at white space and counts its lines. A line ends in an
// LF, with any CRs before it, or in a CR alone (a file whose lines end in
// CR only is as many lines as an editor shows).
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}
    // Returns false at the end of the text. A returned token is never empty and never holds white
    // space; line_ has by then counted the line ends skipped before it.
    bool Next(std::string_view& token)
    {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            if (text_[pos_] == '\r') {
                // A run of CRs: part of the LF's line end after it, else a
                // line end each.
                const std::size_t run = pos_;
                while (pos_ < text_.size() && text_[pos_] == '\r')
                    ++pos_;
                // Example: "\r\r\n" counts one line, at its LF, while "\r\r" followed by text
                // counts two.
                if (pos_ == text_.size() || text_[pos_] != '\n') line_ += static_cast<int>(pos_ - run);
                continue;
            }
            if (text_[pos_++] == '\n') ++line_;
        }
        if (pos_ == text_.size()) return false;
        const std::size_t from = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        token = text_.substr(from, pos_ - from);
        return true;
    }
    // A character-table token: one byte.
    bool NextByte(std::string_view& token)
    {
        if (!Next(token)) return false;
        // Rewinds to the token's second byte, so "ab c" yields "a", "b" and "c" in turn; the token
        // is at least one byte long.
        pos_ -= token.size() - 1;
        token = token.substr(0, 1);
        return true;
    }
    // The line of the last token read, or after a failed Next the line the text ended on, trailing
    // line ends included.
    int Line() const { return line_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// values stays 0; only a Short result sets it to the cells already read.
TableLoad Failed(TableError error, int row, int line, std::string_view token)
{
    TableLoad r;
    r.error = error;
    r.row = row;
    r.line = line;
    r.token = std::string(token);
    return r;
}

// Every cell in row order; the first fault empties the whole table.
template <typename Table>
TableLoad FillNumbers(std::string_view text, Table& table, CellRule (*cellOf)(int, int))
{
    // Created once for the C locale, so a "." reads as the decimal point whatever numeric locale
    // the process has set.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // Cells go into a local table; the caller's table changes only after the whole text has
    // passed, at the assignment below.
    Table read;
    Tokens tokens(text);
    std::string_view token;
    int count = 0;
    for (int r = 0; r < static_cast<int>(read.t.size()); ++r) {
        for (int c = 0; c < static_cast<int>(read.t[0].size()); ++c, ++count) {
            // count is the number of cells read so far, reported as the file's value count.
            if (!tokens.Next(token)) {
                TableLoad shortTable = Failed(TableError::Short, r, tokens.Line(), {});
                shortTable.values = count;
                return shortTable;
            }
            // No "nan", "inf" or hexadecimal form, as formatted input reads none.
            if (!platform::IsDecimalNumber(token)) return Failed(TableError::NotNumber, r, tokens.Line(), token);
            // The conversion formatted input makes, so complete tables give
            // the very same cells.
            const std::string digits(token);
            const float v = strtof_l(digits.c_str(), nullptr, cLocale);
            // A number beyond float range, such as 1e39, converts to infinity and gives
            // OutOfRange.
            if (!std::isfinite(v)) return Failed(TableError::OutOfRange, r, tokens.Line(), token);
            const auto row = static_cast<std::size_t>(r);
            const auto col = static_cast<std::size_t>(c);
            const CellRule rule = cellOf(r, c);
            // Row 0 groups its breakpoints along the row, column 0 down it.
            const float before = rule.first ? 0.0f : r == 0 ? read.t[0][col - 1] : read.t[row - 1][0];
            if (const TableError fault = CellFault(rule, v, before); fault != TableError::None)
                return Failed(fault, r, tokens.Line(), token);
            read.t[row][col] = v;
        }
    }
    // Any token after the last cell is a fault; its row is the table's row count, one past the
    // last row.
    if (tokens.Next(token))
        return Failed(TableError::TooMany, static_cast<int>(read.t.size()), tokens.Line(), token);
    table = read;
    return {};
}

// Every cell takes one byte. A longer token fills several cells in turn, through NextByte.
TableLoad FillCharacters(std::string_view text, LangTable& table)
{
    LangTable read;
    Tokens tokens(text);
    std::string_view token;
    int count = 0;
    for (int r = 0; r < static_cast<int>(read.t.size()); ++r) {
        for (auto& cell : read.t[static_cast<std::size_t>(r)]) {
            if (!tokens.NextByte(token)) {
                TableLoad shortTable = Failed(TableError::Short, r, tokens.Line(), {});
                shortTable.values = count;
                return shortTable;
            }
            // Only printable ASCII other than the space passes; bytes from 0x7F up are refused.
            if (const auto b = static_cast<unsigned char>(token[0]); b < 0x21 || b > 0x7E)
                return Failed(TableError::NotCharacter, r, tokens.Line(), token);
            cell = token[0];
            ++count;
        }
    }
    if (tokens.NextByte(token))
        return Failed(TableError::TooMany, static_cast<int>(read.t.size()), tokens.Line(), token);
    table = read;
    return {};
}

// On any fault the table is left as a missing file leaves it: all 0.
template <typename Table, typename Fill>
TableLoad Parse(std::string_view text, Table& table, Fill fill)
{
    // Zeroing first means a fault leaves all zeros, since fill writes table only on success.
    table = Table{};
    return fill(text, table);
}

template <typename Table, typename Fill>
TableLoad Load(const std::string& path, Table& table, Fill fill)
{
    table = Table{};
    // An empty path counts as a file that cannot be opened, and the file system is not touched.
    if (path.empty()) return Failed(TableError::CannotOpen, 0, 0, {});
    // Reads at most kMaxTableFileBytes; a larger file gives TooLarge and is not parsed.
    const platform::SmallFile file = platform::ReadSmallFile(path, kMaxTableFileBytes);
    switch (file.error) {
    case platform::SmallFileError::None: break;
    case platform::SmallFileError::CannotOpen: return Failed(TableError::CannotOpen, 0, 0, {});
    case platform::SmallFileError::NotRegular: {
        TableLoad notRegular = Failed(TableError::NotRegular, 0, 0, {});
        // folder marks a directory, so NotRegularFileText can name it as a folder.
        notRegular.folder = file.type == S_IFDIR;
        return notRegular;
    }
    case platform::SmallFileError::TooLarge: return Failed(TableError::TooLarge, 0, 0, {});
    }
    return fill(file.bytes, table);
}

TableLoad ParseFw(std::string_view text, FwTable& table) { return FillNumbers(text, table, FwCell); }
TableLoad ParsePcu(std::string_view text, PcuTable& table) { return FillNumbers(text, table, PceCell); }

struct TableTexts {
    std::array<const char*, 3> damaged; // the headline, per TableKind
    const char* place;                  // before a fault at a token
    const char* tooLarge;
    const char* shortTable;
    const char* notNumber;
    const char* notCharacter;
    const char* outOfRange;
    const char* notFw;
    const char* notPce;
    const char* notWidth;
    const char* notClearance;
    const char* notGrade;
    const char* notShare;
    const char* tooMany;
};

const TableTexts kChineseTableTexts{
    .damaged = {"fw.ini檔內容有誤", "pcu.ini檔內容有誤", "lang.ini檔內容有誤"},
    .place = "第 {row} 列（檔案第 {line} 行）：",
    .tooLarge = "檔案過大，不是參數表。",
    .shortTable = "第 {row} 列不完整：檔案只有 {values} 個值，表格需要 {needed} 個。",
    .notNumber = "'{value}' 不是數值。",
    .notCharacter = "'{value}' 不是可用的字元。",
    .outOfRange = "{value} 超出數值範圍。",
    .notFw = "{value} 不是有效的 fw 值（須大於 0 且不大於 2）。",
    .notPce = "{value} 不是有效的小客車當量（須不小於 1）。",
    .notWidth = "{value} 不是有效的車道寬（須大於 0，且小於同側前一個車道寬）。",
    .notClearance = "{value} 不是有效的橫向淨距（須不小於 0，且小於同一區塊上一列的橫向淨距）。",
    .notGrade = "{value} 不是有效的坡度（須介於 0 與 1 之間，且大於前一個坡度）。",
    .notShare = "{value} 不是有效的車種比例（須介於 0 與 1 之間，且大於同一車種上一列的比例）。",
    .tooMany = "檔案第 {line} 行：'{value}' 超出表格的 {needed} 個值。",
};

const TableTexts kEnglishTableTexts{
    .damaged = {"\"fw.ini\" file is damaged!", "\"pcu.ini\" file is damaged!", "\"lang.ini\" file is damaged!"},
    .place = "Row {row} (line {line} of the file): ",
    .tooLarge = "It is too large for a table.",
    .shortTable = "Row {row} is incomplete: the file holds {values} of the table's {needed} values.",
    .notNumber = "'{value}' is not a number.",
    .notCharacter = "'{value}' is not a usable character.",
    .outOfRange = "{value} is out of range.",
    .notFw = "{value} is not a valid fw (above 0, at most 2).",
    .notPce = "{value} is not a valid passenger-car equivalent (1 or more).",
    .notWidth = "{value} is not a valid lane width (above 0, below the width before it on its side).",
    .notClearance = "{value} is not a valid lateral clearance (0 or more, below the one in the row above in its "
                    "block).",
    .notGrade = "{value} is not a valid grade (0 to 1, above the grade before it).",
    .notShare = "{value} is not a valid share (0 to 1, above the one in the row above in its class).",
    .tooMany = "Line {line} of the file: '{value}' is beyond the table's {needed} values.",
};

const TableTexts& TableTextsOf(Edition edition)
{
    return edition == Edition::English ? kEnglishTableTexts : kChineseTableTexts;
}

void Replace(std::string& text, std::string_view name, const std::string& value)
{
    // The search resumes after the inserted value, so a value that contains name is not replaced
    // again.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

// The total cell count of a table kind: float cells for fw and pcu, single bytes for lang.
int Needed(TableKind kind)
{
    switch (kind) {
    case TableKind::Fw: return static_cast<int>(sizeof(FwTable::t) / sizeof(float));
    case TableKind::Pcu: return static_cast<int>(sizeof(PcuTable::t) / sizeof(float));
    case TableKind::Lang: return static_cast<int>(sizeof(LangTable::t));
    }
    return 0;
}

} // namespace

TableLoad LoadFwTable(const std::string& path, FwTable& table) { return Load(path, table, ParseFw); }
TableLoad LoadPcuTable(const std::string& path, PcuTable& table) { return Load(path, table, ParsePcu); }
TableLoad LoadLangTable(const std::string& path, LangTable& table) { return Load(path, table, FillCharacters); }
TableLoad ParseFwTable(const std::string& text, FwTable& table) { return Parse(text, table, ParseFw); }
TableLoad ParsePcuTable(const std::string& text, PcuTable& table) { return Parse(text, table, ParsePcu); }
TableLoad ParseLangTable(const std::string& text, LangTable& table) { return Parse(text, table, FillCharacters); }

// Returns an empty text for success and for a file that cannot be opened. Otherwise it gives three
// lines: the kind's headline, the path, and the detail.
std::string TableLoadMessage(const TableLoad& load, TableKind kind, Edition edition, const std::string& path)
{
    const TableTexts& t = TableTextsOf(edition);
    std::string detail;
    switch (load.error) {
    case TableError::None:
    case TableError::CannotOpen: return {};
    case TableError::NotRegular:
        detail = NotRegularFileText(load.folder, edition);
        break;
    case TableError::TooLarge: detail = t.tooLarge; break;
    case TableError::Short: detail = t.shortTable; break;
    case TableError::NotNumber: detail = std::string(t.place) + t.notNumber; break;
    case TableError::NotCharacter: detail = std::string(t.place) + t.notCharacter; break;
    case TableError::OutOfRange: detail = std::string(t.place) + t.outOfRange; break;
    case TableError::NotFw: detail = std::string(t.place) + t.notFw; break;
    case TableError::NotPce: detail = std::string(t.place) + t.notPce; break;
    case TableError::NotWidth:
        detail = std::string(t.place) + t.notWidth;
        break;
    case TableError::NotClearance:
        detail = std::string(t.place) + t.notClearance;
        break;
    case TableError::NotGrade:
        detail = std::string(t.place) + t.notGrade;
        break;
    case TableError::NotShare:
        detail = std::string(t.place) + t.notShare;
        break;
    case TableError::TooMany: detail = t.tooMany; break;
    }
    Replace(detail, "{row}", std::to_string(load.row));
    Replace(detail, "{line}", std::to_string(load.line));
    Replace(detail, "{values}", std::to_string(load.values));
    Replace(detail, "{needed}", std::to_string(Needed(kind)));
    // {value} is filled last, so a token that contains "{row}" or "{line}" stays literal.
    Replace(detail, "{value}", ShownAnsiValue(load.token));
    return std::string(t.damaged[static_cast<std::size_t>(kind)]) + "\n" + path + "\n" + detail;
}

// Interpolates fw linearly between the two width columns around width, and between the two
// clearance rows around clearance. Intermediates are long double, and each stored step is rounded
// to float.
float LookupFw(const FwTable& table, float width, float clearance, float lanes, int obstacleIndex)
{
    const auto& T = table.t;
    float w = width;
    const float c = clearance;
    // twoN is twice the lane count, so lanes of 3 or more give twoN ≥ 6 and the rows 8-14 block.
    const float twoN = static_cast<float>(2.0L * lanes);
    // The negated test also sends a NaN width to 3.75.
    if (!(w < 3.75)) w = 3.75f; // every width from 3.75 m up uses the 3.75 m value

    // Obstacle index 0 uses columns 1-4; any other index uses columns 5-8.
    const int cs = obstacleIndex == 0 ? 1 : 5;
    const int rs = twoN >= 6 ? 8 : 1; // three or more lanes use the lower block

    int j = -1;
    for (int jj = cs; jj <= cs + 2; ++jj) {
        // The widths descend, so the bracket is T[0][jj+1] ≤ w ≤ T[0][jj]. A width below the
        // side's last breakpoint finds none and gives -1.
        if (T[0][jj + 1] <= w && w <= T[0][jj]) { j = jj; break; }
    }
    if (j < 0) return -1.0f;

    // Example: columns of 3.75 and 3.5 with w = 3.6 give a span of 0.25, b = 0.4 and a = 0.6, so
    // the nearer 3.5 column weighs more.
    float b = 1.0f, a = 0.0f; // b weighs column j, a column j + 1
    const ld span = static_cast<ld>(T[0][j]) - T[0][j + 1];
    if (span != 0) { // two equal breakpoints in an edited table: take column j
        b = static_cast<float>((static_cast<ld>(w) - T[0][j + 1]) / span);
        a = static_cast<float>((static_cast<ld>(T[0][j]) - w) / span);
    }

    // A clearance of 2 or more uses the block's first row alone, with no row interpolation.
    if (c >= 2.0) return static_cast<float>(static_cast<ld>(T[rs][j]) * b + static_cast<ld>(T[rs][j + 1]) * a);
    if (c < 0) return -1.0f;

    float result = -1.0f;
    // The loop does not break, so the last bracketing pair wins. A clearance at or above T[rs][0]
    // but below 2, or below the block's last breakpoint, matches no pair and leaves -1.
    for (int k = rs; k <= rs + 5; ++k) {
        if (!(T[k + 1][0] <= c && c < T[k][0])) continue;
        const float d = static_cast<float>(std::fabs(static_cast<ld>(T[k + 1][0]) - T[k][0]));
        // Example: clearances 2.0 and 1.5 with c = 1.8 give d = 0.5, p = 0.4 and q = 0.6. d is
        // positive because the bracket needs T[k][0] > T[k+1][0].
        const float p = static_cast<float>(std::fabs(static_cast<ld>(T[k][0]) - c) / d); // weight of row k + 1
        const float q = static_cast<float>(std::fabs(static_cast<ld>(c) - T[k + 1][0]) / d); // weight of row k
        const float u = static_cast<float>(static_cast<ld>(T[k][j]) * q + static_cast<ld>(T[k + 1][j]) * p);
        const float v = static_cast<float>(static_cast<ld>(T[k][j + 1]) * q + static_cast<ld>(T[k + 1][j + 1]) * p);
        result = static_cast<float>(static_cast<ld>(u) * b + static_cast<ld>(v) * a);
    }
    return result;
}

// Gives one class's passenger-car equivalent from the pcu table. Level terrain interpolates over
// share in column 1; any other terrain index interpolates over grade as well, using columns 2-7.
float LookupPce(const PcuTable& table, int cls, int terrainIndex, float gradePercent, float share)
{
    const auto& P = table.t;
    const float s = share;
    // gradePercent is a percentage, and row 0 holds grades as fractions: 3 % is looked up as 0.03.
    const float g = static_cast<float>(0.01 * static_cast<ld>(gradePercent));
    // For classes 1, 2 and 3 this is row 2, 8 or 14, where the class's six share rows start. Class
    // 0 returns before rb is used.
    const int rb = 6 * cls - 4;

    if (terrainIndex == 0) {
        // The passenger car is 1 on level terrain by definition of the table's unit.
        if (cls == 0) return 1.0f;
        // Unlike the other loops, this one returns at the first bracketing pair. A share outside
        // the class's six breakpoints reaches -1.
        for (int k = rb; k <= rb + 4; ++k) {
            if (!(P[k][0] <= s && s <= P[k + 1][0])) continue;
            const ld span = std::fabs(static_cast<ld>(P[k + 1][0]) - P[k][0]);
            if (span == 0) return P[k][1];
            // Each breakpoint is weighted by the distance to the other one. Example: shares 0.1
            // and 0.2 with s = 0.15 give each row half.
            return static_cast<float>((std::fabs(static_cast<ld>(P[k][0]) - s) * P[k + 1][1]
                                       + std::fabs(static_cast<ld>(P[k + 1][0]) - s) * P[k][1]) / span);
        }
        return -1.0f;
    }

    int j = -1;
    // The grades ascend through columns 2-7, so a grade below P[0][2] or above P[0][7] finds no
    // pair and gives -1.
    for (int jj = 2; jj <= 6; ++jj) {
        if (P[0][jj] <= g && g <= P[0][jj + 1]) { j = jj; break; }
    }
    if (j < 0) return -1.0f;
    const ld gradeSpan = std::fabs(static_cast<ld>(P[0][j + 1]) - P[0][j]);

    // The passenger car interpolates its row 1 over grade alone, with no share dependence.
    if (cls == 0) {
        if (gradeSpan == 0) return P[1][j];
        return static_cast<float>((std::fabs(static_cast<ld>(P[0][j]) - g) * P[1][j + 1]
                                   + std::fabs(static_cast<ld>(P[0][j + 1]) - g) * P[1][j]) / gradeSpan);
    }

    float result = -1.0f;
    const float dg = static_cast<float>(gradeSpan);
    // Example: grades 0.02 and 0.03 with g = 0.025 give C = D = 0.5. Equal breakpoints leave the
    // weights at column j alone.
    float C = 0.0f, D = 1.0f; // C weighs column j + 1, D column j
    if (dg != 0) {
        C = static_cast<float>(std::fabs(static_cast<ld>(g) - P[0][j]) / dg);
        D = static_cast<float>(std::fabs(static_cast<ld>(g) - P[0][j + 1]) / dg);
    }
    // As in LookupFw, the last bracketing share pair wins, and a share outside the block leaves
    // -1.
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
        // The share-interpolated values of columns j and j+1 are blended by the grade weights.
        result = static_cast<float>(static_cast<ld>(U) * D + static_cast<ld>(V) * C);
    }
    return result;
}

} // namespace weave
