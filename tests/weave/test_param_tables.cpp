/*
 * Tests the loaders and parsers of three parameter tables: the fw and pcu number tables and the
 * lang character table. It also tests the TableLoad report they return, the messages built from
 * that report in the English and Chinese editions, and the interpolating lookups LookupFw and
 * LookupPce. Shipped files are read from PELLWORTH_DATA_DIR. Damaged copies are made from them by
 * text edits and written, under the tables' own file names, into a scratch folder per test. Each
 * refusal is checked to leave the whole table zeroed and to report the table row, the file line
 * and the offending token.
 */
#include "weave/ParamTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace weave;

namespace {

// Directory of the shipped tables, given by the build as a macro.
const std::string kData = PELLWORTH_DATA_DIR;

std::string Bytes(const std::string& path)
{
    // Binary mode keeps CR, NUL and BOM bytes, which the damage cases edit around.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

FwTable ShippedFw()
{
    FwTable t;
    // EXPECT rather than ASSERT: a failed load is reported, but the test goes on with whatever the
    // table holds.
    EXPECT_TRUE(LoadFwTable(kData + "/WEAfw.ini", t));
    return t;
}

PcuTable ShippedPcu()
{
    PcuTable t;
    EXPECT_TRUE(LoadPcuTable(kData + "/WEApcu.ini", t));
    return t;
}

// The shipped text with its n-th line (from 1) replaced.
std::string WithLine(std::string text, int n, const std::string& line)
{
    // from ends at the first byte of line n, since each find skips one LF. Replacing up to the
    // next LF also drops a CR before it, so in CR LF text the new line ends in a bare LF.
    size_t from = 0;
    for (int i = 1; i < n; ++i) from = text.find('\n', from) + 1;
    const size_t to = text.find('\n', from);
    return text.replace(from, to - from, line);
}

// The text with its CR LF line ends made CRs alone.
std::string CrOnly(std::string text)
{
    // Deleting every LF turns each CR LF into a lone CR.
    std::erase(text, '\n');
    return text;
}

// The first n lines.
std::string FirstLines(const std::string& text, int n)
{
    size_t at = 0;
    // at lands just past the n-th LF, so the kept text ends with that line's LF.
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

template <typename Table>
bool AllZero(const Table& table)
{
    // Used after a refusal: every cell must be 0, not only the cells parsed before the fault.
    for (const auto& row : table.t)
        for (auto cell : row)
            if (cell != 0) return false;
    return true;
}

// A scratch folder for files named like the tables.
class TableFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces XXXXXX in place with a unique name and creates the directory, so each
        // test gets its own folder.
        char pattern[] = "/tmp/pellworth-tables-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Removes the folder with whatever the test left in it, including a directory or socket named
    // like a table.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_ + "/" + name;
        // Binary mode writes the bytes exactly, so CR, NUL and BOM reach the loader unchanged; the
        // temporary stream is closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir_;
};

} // namespace

TEST(LoadTable, ShippedTablesFillEveryCell)
{
    const FwTable fw = ShippedFw();
    // The indices here and the row counts in the damage cases show the sizes: fw is 15 rows of 9
    // cells, pcu 20 rows of 8, lang 2 rows of 9 characters.
    EXPECT_FLOAT_EQ(fw.t[0][1], 3.75f);
    EXPECT_FLOAT_EQ(fw.t[14][8], 0.70f); // last cell of the file
    const PcuTable pcu = ShippedPcu();
    EXPECT_FLOAT_EQ(pcu.t[0][7], 0.07f);
    EXPECT_FLOAT_EQ(pcu.t[19][7], 6.90f);
    LangTable lang;
    ASSERT_TRUE(LoadLangTable(kData + "/WEAlang.ini", lang));
    EXPECT_EQ(lang.t[0][0], 'A');
    EXPECT_EQ(lang.t[1][8], 'R');
}

TEST(LoadTable, CompleteTablesGiveTheCellsFormattedInputGives)
{
    // Every cell bit for bit as a stream's extraction converts it.
    auto streamed = [](const std::string& path, auto table) {
        // The reference reads each cell in row order with classic-locale operator>>, so the loader
        // must match standard float extraction exactly (EXPECT_EQ, with no tolerance). The table
        // is passed by value and returned filled.
        std::ifstream in(path);
        in.imbue(std::locale::classic());
        for (auto& row : table.t)
            for (auto& cell : row) in >> cell;
        return table;
    };
    EXPECT_EQ(ShippedFw().t, streamed(kData + "/WEAfw.ini", FwTable{}).t);
    EXPECT_EQ(ShippedPcu().t, streamed(kData + "/WEApcu.ini", PcuTable{}).t);
    FwTable forms;
    // Row 0 is written in other forms: +0, 3.75e0, 350E-2 (3.5) and 3. all read as plain floats.
    // The two blocks of seven clearance rows that follow are tab-indented and CR LF ended, and
    // they keep the descending order the loader checks.
    std::string text = "+0 3.75e0 350E-2 3.25 3. 3.75 3.5 3.25 3\n";
    for (int block = 0; block < 2; ++block)
        for (const char* clearance : {"2", "1.5", "1.2", ".9", ".6", ".3", "0"})
            text += std::string("\t") + clearance + " 1 1 1 1 1 1 1 1\r\n";
    ASSERT_TRUE(ParseFwTable(text, forms)); // line breaks and blanks of any kind mean nothing
    EXPECT_EQ(forms.t[0][2], 3.5f);
    // Row 11 is the fourth row of the second block, clearance .9.
    EXPECT_EQ(forms.t[11][0], 0.9f);
}

TEST(LoadTable, MissingFileOrEmptyPathCannotOpen)
{
    FwTable fw;
    // An empty path is reported like a missing file.
    EXPECT_EQ(LoadFwTable("", fw).error, TableError::CannotOpen);
    EXPECT_EQ(LoadFwTable(kData + "/no-such-file.ini", fw).error, TableError::CannotOpen);
    PcuTable pcu;
    EXPECT_EQ(LoadPcuTable("", pcu).error, TableError::CannotOpen);
    LangTable lang;
    EXPECT_EQ(LoadLangTable(kData + "/missing", lang).error, TableError::CannotOpen);
}

// Damaged files named like the tables: each is refused whole (every cell 0,
// as for a missing file), with the table row and the file line of the fault.
TEST_F(TableFiles, DamagedNumberTablesAreRefusedAtTheirRow)
{
    const std::string pcu = Bytes(kData + "/WEApcu.ini");
    const std::string fw = Bytes(kData + "/WEAfw.ini");
    std::string comma = pcu;
    // Every decimal point becomes a comma, so the first value is read as the token 0,00.
    std::replace(comma.begin(), comma.end(), '.', ',');
    std::string nul = pcu;
    nul[nul.find("2.16")] = '\0';
    // One byte over the size limit and all blanks: parsed, it would be Short, so TooLarge shows
    // the size is checked first.
    const std::string huge(kMaxTableFileBytes + 1, ' ');
    // row is the table row from 0 and line the file line from 1 at which loading stopped. token is
    // the text read there, or empty when the file ran out. A pcu file cut after ten lines stops at
    // row 10, the first missing row. A full fw table followed by its first line again stops at row
    // 15, on that line's first value 0.
    struct Case {
        const char* what;
        bool fwTable;
        std::string bytes;
        TableError error;
        int row, line;
        std::string token;
    } cases[] = {
        {"cut after ten lines", false, FirstLines(pcu, 10), TableError::Short, 10, 11, ""},
        {"cut inside a row", true, fw.substr(0, fw.find("0.96")), TableError::Short, 2, 3, ""},
        {"empty", true, "", TableError::Short, 0, 1, ""},
        {"NUL byte", false, nul, TableError::NotNumber, 3, 4, std::string("\0.16", 4)},
        {"UTF-8 byte-order mark", false, "\xEF\xBB\xBF" + pcu, TableError::NotNumber, 0, 1, "\xEF\xBB\xBF" "0"},
        {"comma decimals", false, comma, TableError::NotNumber, 0, 1, "0,00"},
        {"nan", true, WithLine(fw, 6, "0.60 0.97 nan 0.88 0.79 0.94 0.91 0.86 0.76"), TableError::NotNumber, 5, 6,
         "nan"},
        {"inf", true, WithLine(fw, 2, "2.00 inf 0.97 0.91 0.81 1.00 0.97 0.91 0.81"), TableError::NotNumber, 1, 2,
         "inf"},
        {"text after a number", true, WithLine(fw, 3, "1.50 0.99x 0.96 0.90 0.80 0.99 0.96 0.90 0.80"),
         TableError::NotNumber, 2, 3, "0.99x"},
        {"huge value", false, WithLine(pcu, 1, "0 0 0.00 0.02 0.03 1e39 0.05 0.07"), TableError::OutOfRange, 0, 1,
         "1e39"},
        {"fw above 2", true, WithLine(fw, 9, "2.00 1.00 0.96 2.5 0.78 1.00 0.96 0.89 0.78"), TableError::NotFw, 8, 9,
         "2.5"},
        {"fw above 2, lines ending in a CR alone", true,
         CrOnly(WithLine(fw, 9, "2.00 1.00 0.96 2.5 0.78 1.00 0.96 0.89 0.78")), TableError::NotFw, 8, 9, "2.5"},
        {"fw of 0", true, WithLine(fw, 15, "0.00 0.94 0.91 0.85 0.74 0.91 0.87 0.81 0"), TableError::NotFw, 14, 15,
         "0"},
        {"PCE below 1", false, WithLine(pcu, 20, "1.00 2.30 2.30 2.99 3.68 4.48 5.29 0.9"), TableError::NotPce, 19, 20,
         "0.9"},
        {"passenger car below 1 on a grade", false, WithLine(pcu, 2, "0 0 1.00 1.00 -1 1.05 1.10 1.20"),
         TableError::NotPce, 1, 2, "-1"},
        {"a row too many", true, fw + fw.substr(0, fw.find('\n') + 1), TableError::TooMany, 15, 16, "0"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.fwTable ? "WEAfw.ini" : "WEApcu.ini", c.bytes);
        FwTable fwTable;
        // A nonzero cell beforehand shows that a refusal actively clears the table.
        fwTable.t[0][0] = 9; // whatever the table held before
        PcuTable pcuTable;
        pcuTable.t[0][0] = 9;
        const TableLoad load = c.fwTable ? LoadFwTable(path, fwTable) : LoadPcuTable(path, pcuTable);
        EXPECT_EQ(load.error, c.error) << c.what;
        EXPECT_EQ(load.row, c.row) << c.what;
        // A short file reports no line to compare, only its row.
        if (c.error != TableError::Short) {
            EXPECT_EQ(load.line, c.line) << c.what;
        }
        EXPECT_EQ(load.token, c.token) << c.what;
        EXPECT_TRUE(c.fwTable ? AllZero(fwTable) : AllZero(pcuTable)) << c.what;
    }
    // Cut after ten lines of eight: eighty values of 160.
    PcuTable cut;
    // values counts the numbers read before the refusal: 10 lines × 8 = 80.
    EXPECT_EQ(ParsePcuTable(FirstLines(pcu, 10), cut).values, 80);

    // Not the tables' kind of file at all.
    FwTable fwTable;
    EXPECT_EQ(LoadFwTable(Write("WEAfw.ini", huge), fwTable).error, TableError::TooLarge);
    // The regular file goes first so a directory can take its name.
    std::filesystem::remove(dir_ + "/WEAfw.ini");
    std::filesystem::create_directory(dir_ + "/WEAfw.ini");
    const TableLoad folder = LoadFwTable(dir_ + "/WEAfw.ini", fwTable);
    EXPECT_EQ(folder.error, TableError::NotRegular);
    // A folder gets its own wording, with the path on a line of its own.
    EXPECT_EQ(TableLoadMessage(folder, TableKind::Fw, Edition::English, dir_ + "/WEAfw.ini"),
              "\"fw.ini\" file is damaged!\n" + dir_ + "/WEAfw.ini\nThis is a folder, not a file.");
    // A socket cannot be opened at all: it is told as what it is, not as a
    // missing table.
    const std::string socketPath = dir_ + "/WEApcu.ini";
    std::filesystem::remove(socketPath);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero-filled, and at most size-1 bytes are copied, so sun_path stays NUL-terminated; the
    // scratch path is short enough to fit.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // bind creates the socket's entry in the folder; nothing needs to listen for it to exist.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    PcuTable pcuTable;
    const TableLoad socketLoad = LoadPcuTable(socketPath, pcuTable);
    EXPECT_EQ(socketLoad.error, TableError::NotRegular);
    // The Chinese edition's message for the same error, checked in full.
    EXPECT_EQ(TableLoadMessage(socketLoad, TableKind::Pcu, Edition::Chinese, socketPath),
              "pcu.ini檔內容有誤\n" + socketPath + "\n這不是一般檔案，而是具名管道、裝置或通訊端。");
    ::close(listener);
}

// Breakpoints the lookups cannot bracket in order: row 0's widths above 0
// and descending within each side's four, each fw block's clearances not
// negative and descending, row 0's grades and each class's shares within
// 0..1 and ascending, all strictly. A table that breaks the order is refused
// whole at the row of the first breakpoint out of place.
TEST_F(TableFiles, BreakpointsOutOfOrderAreRefusedAtTheirRow)
{
    const std::string pcu = Bytes(kData + "/WEApcu.ini");
    const std::string fw = Bytes(kData + "/WEAfw.ini");
    // token is the breakpoint found out of place, not the one before it. In 3.50 3.75, the 3.75 is
    // refused for not being below 3.50. In the lower-block swap, row 9 holds 1.20 and row 10 holds
    // 1.50, so row 10 is reported. With grades all 0, the second 0 fails for not being above the
    // first.
    struct Case {
        const char* what;
        bool fwTable;
        std::string bytes;
        TableError error;
        int row;
        std::string token;
    } cases[] = {
        {"first two widths swapped", true, WithLine(fw, 1, "0 3.50 3.75 3.25 3.00 3.75 3.50 3.25 3.00"),
         TableError::NotWidth, 0, "3.75"},
        {"two equal widths on both sides", true, WithLine(fw, 1, "0 3.75 3.50 3.25 3.00 3.75 3.50 3.50 3.00"),
         TableError::NotWidth, 0, "3.50"},
        {"a negative width", true, WithLine(fw, 1, "0 3.75 3.50 3.25 3.00 3.75 3.50 3.25 -3.00"), TableError::NotWidth,
         0, "-3.00"},
        {"a width of 0 first on its side", true, WithLine(fw, 1, "0 3.75 3.50 3.25 3.00 0 3.50 3.25 3.00"),
         TableError::NotWidth, 0, "0"},
        {"clearances swapped in the lower block", true,
         WithLine(WithLine(fw, 10, "1.20 0.99 0.95 0.88 0.77 0.98 0.94 0.87 0.76"), 11,
                  "1.50 0.99 0.95 0.88 0.77 0.99 0.95 0.88 0.77"),
         TableError::NotClearance, 10, "1.50"},
        {"a negative clearance", true, WithLine(fw, 8, "-0.30 0.90 0.87 0.82 0.73 0.81 0.79 0.74 0.66"),
         TableError::NotClearance, 7, "-0.30"},
        {"two equal clearances", true, WithLine(fw, 15, "0.30 0.94 0.91 0.85 0.74 0.91 0.87 0.81 0.70"),
         TableError::NotClearance, 14, "0.30"},
        {"a negative grade", false, WithLine(pcu, 1, "0 0 -0.01 0.02 0.03 0.04 0.05 0.07"), TableError::NotGrade, 0,
         "-0.01"},
        {"grades all 0", false, WithLine(pcu, 1, "0 0 0 0 0 0 0 0"), TableError::NotGrade, 0, "0"},
        {"a grade above 1", false, WithLine(pcu, 1, "0 0 0.00 0.02 0.03 0.04 0.05 7"), TableError::NotGrade, 0, "7"},
        {"two shares of the truck swapped", false,
         WithLine(WithLine(pcu, 11, "0.25 2.15 2.15 2.69 3.22 3.87 4.51 5.80"), 12,
                  "0.10 2.08 2.08 2.60 3.12 3.74 4.37 5.62"),
         TableError::NotShare, 11, "0.10"},
        {"a share above 1", false, WithLine(pcu, 20, "1.50 2.30 2.30 2.99 3.68 4.48 5.29 6.90"), TableError::NotShare,
         19, "1.50"},
        {"a negative share first in its class", false, WithLine(pcu, 15, "-0.05 3.00 3.00 3.90 4.80 5.85 6.90 9.00"),
         TableError::NotShare, 14, "-0.05"},
        // Breakpoints at the ends of their ranges, and the unread cells of
        // rows 0 and 1, are kept.
        {"widest range of grades", false, WithLine(pcu, 1, "-5 9 0 0.2 0.4 0.6 0.8 1"), TableError::None, 0, ""},
        {"unread corner of the fw table", true, WithLine(fw, 1, "-1 3.75 3.50 3.25 3.00 3.75 3.50 3.25 3.00"),
         TableError::None, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.fwTable ? "WEAfw.ini" : "WEApcu.ini", c.bytes);
        FwTable fwTable;
        PcuTable pcuTable;
        const TableLoad load = c.fwTable ? LoadFwTable(path, fwTable) : LoadPcuTable(path, pcuTable);
        EXPECT_EQ(load.error, c.error);
        EXPECT_EQ(load.row, c.row);
        // Line is 0 when nothing was refused.
        EXPECT_EQ(load.line, c.error == TableError::None ? 0 : c.row + 1); // the shipped tables: a row a line
        EXPECT_EQ(load.token, c.token);
        // A refused table is all zero and an accepted one is not.
        EXPECT_EQ(c.fwTable ? AllZero(fwTable) : AllZero(pcuTable), c.error != TableError::None);
    }

    // The box names the table, the file, the row and what is wrong.
    FwTable fwTable;
    // cases[0] is the swapped-widths table; its report feeds both editions' messages.
    const std::string path = Write("WEAfw.ini", cases[0].bytes);
    const TableLoad swapped = LoadFwTable(path, fwTable);
    EXPECT_EQ(TableLoadMessage(swapped, TableKind::Fw, Edition::English, path),
              "\"fw.ini\" file is damaged!\n" + path +
                  "\nRow 0 (line 1 of the file): 3.75 is not a valid lane width (above 0, below the width before it "
                  "on its side).");
    EXPECT_EQ(TableLoadMessage(swapped, TableKind::Fw, Edition::Chinese, path),
              "fw.ini檔內容有誤\n" + path +
                  "\n第 0 列（檔案第 1 行）：3.75 不是有效的車道寬（須大於 0，且小於同側前一個車道寬）。");
}

TEST_F(TableFiles, APipeNamedLikeATableIsNoTable)
{
    // The pipe holds a whole table and a writer keeps it open: a reader that
    // took it for a file would read the table (or wait for the writer).
    const std::string path = dir_ + "/WEApcu.ini";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // O_RDWR opens the FIFO without waiting for a separate reader, and O_NONBLOCK keeps the write
    // from blocking.
    const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string table = Bytes(kData + "/WEApcu.ini");
    // The whole table must fit in the pipe's buffer; a short write fails the assertion rather than
    // hanging.
    ASSERT_EQ(::write(writer, table.data(), table.size()), static_cast<ssize_t>(table.size()));
    PcuTable pcu;
    // NotRegular with every cell 0 shows that the pipe's contents were not taken as the table.
    EXPECT_EQ(LoadPcuTable(path, pcu).error, TableError::NotRegular);
    EXPECT_TRUE(AllZero(pcu));
    ::close(writer);
}

TEST(LoadTable, DamagedCharacterTables)
{
    // lang holds 2 rows of 9 single-byte characters. The short case stops at row 1, whose line has
    // only 8. NUL and BOM bytes are refused as characters at row 0, and a 19th character is
    // TooMany at row 2.
    struct Case {
        const char* what;
        std::string text;
        TableError error;
        int row;
    } cases[] = {
        {"short", "ABCDEFGHI\r\nJKLMNOPQ\r\n", TableError::Short, 1},
        {"NUL byte", std::string("ABCD\0FGHI\r\nJKLMNOPQR\r\n", 22), TableError::NotCharacter, 0},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "ABCDEFGHI\r\nJKLMNOPQR\r\n", TableError::NotCharacter, 0},
        {"a character too many", "ABCDEFGHI\r\nJKLMNOPQR\r\nS", TableError::TooMany, 2},
    };
    for (const Case& c : cases) {
        LangTable lang;
        const TableLoad load = ParseLangTable(c.text, lang);
        EXPECT_EQ(load.error, c.error) << c.what;
        EXPECT_EQ(load.row, c.row) << c.what;
        // The first cell stays NUL, so a refused parse leaves nothing behind.
        EXPECT_EQ(lang.t[0][0], '\0') << c.what;
    }
    LangTable lang;
    // Spaces, tabs and CR LF are skipped anywhere, even inside a row, and lower case is kept as it
    // is.
    ASSERT_TRUE(ParseLangTable("ab c\r\nd efghi\tjklmnopqr", lang)); // one non-blank byte a cell
    EXPECT_EQ(std::string(lang.t[0].data(), 9), "abcdefghi");
}

TEST(LoadTable, TheMessageNamesTheFileTheRowAndTheValue)
{
    TableLoad nan;
    nan.error = TableError::NotNumber;
    nan.row = 5;
    nan.line = 6;
    // In the message, the BOM bytes appear as \xEF\xBB\xBF escapes inside quotes, and the 0 after
    // them appears as it is.
    nan.token = "\xEF\xBB\xBF" "0";
    EXPECT_EQ(TableLoadMessage(nan, TableKind::Fw, Edition::Chinese, "/w/WEAfw.ini"),
              "fw.ini檔內容有誤\n/w/WEAfw.ini\n第 5 列（檔案第 6 行）：'\\xEF\\xBB\\xBF0' 不是數值。");
    EXPECT_EQ(TableLoadMessage(nan, TableKind::Fw, Edition::English, "/w/WEAfw.ini"),
              "\"fw.ini\" file is damaged!\n/w/WEAfw.ini\nRow 5 (line 6 of the file): '\\xEF\\xBB\\xBF0' is not a "
              "number.");
    // A Short report gives no line: the message names the row and the count of values read against
    // the table's 160.
    TableLoad cut;
    cut.error = TableError::Short;
    cut.row = 10;
    cut.values = 80;
    EXPECT_EQ(TableLoadMessage(cut, TableKind::Pcu, Edition::English, "p"),
              "\"pcu.ini\" file is damaged!\np\nRow 10 is incomplete: the file holds 80 of the table's 160 values.");
    TableLoad pce;
    pce.error = TableError::NotPce;
    pce.row = 19;
    pce.line = 20;
    // A NotPce token is shown without the quotes that a NotNumber token gets.
    pce.token = "0.9";
    EXPECT_EQ(TableLoadMessage(pce, TableKind::Pcu, Edition::Chinese, "p"),
              "pcu.ini檔內容有誤\np\n第 19 列（檔案第 20 行）：0.9 不是有效的小客車當量（須不小於 1）。");
}

// Expected values read off data/WEAfw.ini by hand: widths 3.75 3.50 3.25 3.00,
// clearances 2.0 1.5 1.2 0.9 0.6 0.3 0.
TEST(LookupFw, InterpolatesWidthAndClearance)
{
    const FwTable fw = ShippedFw();
    // Arguments are width, clearance, lanes and obs. obs 0 reads columns 1-4 and obs 1 columns
    // 5-8. Two lanes read clearance rows 1-7, and three or more read rows 8-14. A width above 3.75
    // is read as 3.75, and a clearance above 2 reads the first row. Between breakpoints the value
    // is linear: 3.625, halfway between 3.75 (1.00) and 3.50 (0.97), gives 0.985. The last case
    // averages the four corners at both midpoints.
    struct Case { const char* what; float width, clearance, lanes; int obs; float expected; } cases[] = {
        {"breakpoint, clearance 2", 3.5f, 2.0f, 2, 0, 0.97f},
        {"wider than 3.75 uses 3.75", 4.2f, 2.0f, 2, 0, 1.00f},
        {"exactly 3.75", 3.75f, 5.0f, 2, 1, 1.00f},
        {"smallest width", 3.0f, 2.0f, 2, 0, 0.81f},
        {"halfway between widths", 3.625f, 2.0f, 2, 0, 0.985f},
        {"clearance above 2 reads the first row", 3.25f, 9.0f, 2, 0, 0.91f},
        {"clearance on a breakpoint", 3.75f, 0.9f, 2, 0, 0.98f},
        {"clearance 0", 3.75f, 0.0f, 2, 0, 0.90f},
        {"halfway between clearances", 3.75f, 0.15f, 2, 0, 0.915f},
        {"both sides read columns 5-8", 3.75f, 0.0f, 2, 1, 0.81f},
        {"three lanes read rows 8-14", 3.75f, 0.0f, 3, 0, 0.94f},
        {"six lanes too", 3.75f, 0.0f, 6, 1, 0.91f},
        {"both ways at once", 3.375f, 0.45f, 2, 1, 0.25f * (0.91f + 0.86f + 0.85f + 0.80f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LookupFw(fw, c.width, c.clearance, c.lanes, c.obs), c.expected, 2e-7f) << c.what;
}

TEST(LookupFw, OutsideTheTableGivesMinusOne)
{
    const FwTable fw = ShippedFw();
    EXPECT_EQ(LookupFw(fw, 2.9f, 2.0f, 2, 0), -1.0f); // narrower than 3.0
    // A negative clearance lies below the last breakpoint 0.
    EXPECT_EQ(LookupFw(fw, 3.5f, -0.1f, 2, 0), -1.0f);
    // A table whose first clearance breakpoint is below 2.0 leaves a gap.
    FwTable gap = fw;
    // Rows 1-7 become 1.8, 1.5, … 0.0 (1.8 − 0.3 × (r−1)), still strictly descending.
    for (int r = 1; r <= 7; ++r) gap.t[r][0] = 1.8f - 0.3f * static_cast<float>(r - 1);
    // 1.9 is above the first breakpoint 1.8 but not above 2.0, and it gives -1: the fall-back to
    // the first row does not reach it.
    EXPECT_EQ(LookupFw(gap, 3.5f, 1.9f, 2, 0), -1.0f);
    // The breakpoint comes from the same float expression as row 2's, so it matches exactly; 0.96
    // is row 2's width-3.5 cell, unchanged from the shipped file.
    EXPECT_NEAR(LookupFw(gap, 3.5f, 1.8f - 0.3f, 2, 0), 0.96f, 1e-6f);
}

TEST(LookupPce, LevelTerrainByShare)
{
    const PcuTable pcu = ShippedPcu();
    // Bus shares 0 .05 .10 .25 .50 1.00 -> 1.9 1.8 1.75 1.7 1.6 1.5
    struct Case { int cls; float share; float expected; } cases[] = {
        {0, 0.3f, 1.0f}, {0, 0.0f, 1.0f},
        {1, 0.0f, 1.9f}, {1, 0.25f, 1.7f}, {1, 1.0f, 1.5f}, {1, 0.75f, 1.55f}, {1, 0.025f, 1.85f},
        {2, 0.25f, 2.08f}, {3, 0.25f, 2.7f}, {3, 0.375f, 2.6f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LookupPce(pcu, c.cls, 0, 0.0f, c.share), c.expected, 3e-7f) << c.cls << " " << c.share;
    // A share outside 0..1 gives -1.
    EXPECT_EQ(LookupPce(pcu, 1, 0, 0.0f, 1.01f), -1.0f);
    EXPECT_EQ(LookupPce(pcu, 1, 0, 0.0f, -0.01f), -1.0f);
}

TEST(LookupPce, GradeByShareAndGrade)
{
    const PcuTable pcu = ShippedPcu();
    // Grades 0 2 3 4 5 7 %; cars 1 1 1 1.05 1.1 1.2 whatever their share.
    EXPECT_NEAR(LookupPce(pcu, 0, 1, 4.5f, 0.1f), 1.075f, 1e-6f);
    EXPECT_NEAR(LookupPce(pcu, 0, 1, 4.5f, 0.9f), 1.075f, 1e-6f);
    EXPECT_NEAR(LookupPce(pcu, 0, 1, 7.0f, 0.0f), 1.2f, 1e-6f);
    // Bus at share 0.25 on 3 %: 2.38; between shares .25/.50 and grades 3/4.
    EXPECT_NEAR(LookupPce(pcu, 1, 1, 3.0f, 0.25f), 2.38f, 1e-6f);
    // At the midpoint of shares .25/.50 and grades 3/4, each of the four corners weighs a quarter.
    EXPECT_NEAR(LookupPce(pcu, 1, 1, 3.5f, 0.375f), 0.25f * (2.38f + 2.80f + 2.24f + 2.64f), 1e-6f);
    // A share breakpoint bracketed by two rows gives the same value from both.
    EXPECT_NEAR(LookupPce(pcu, 2, 1, 0.0f, 0.5f), 2.0f, 1e-6f);
    // Beyond the last grade or share.
    EXPECT_EQ(LookupPce(pcu, 0, 1, 7.5f, 0.5f), -1.0f);
    // 8 % lies above the last grade and a share of 1.5 above the last share; both give -1.
    EXPECT_EQ(LookupPce(pcu, 3, 1, 8.0f, 0.5f), -1.0f);
    EXPECT_EQ(LookupPce(pcu, 3, 1, 2.0f, 1.5f), -1.0f);
}
