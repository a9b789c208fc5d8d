// Reading case files back: the writer's golden files, both programs' line
// counts, "???", blanks inside texts, line ends, up-down positions, dates and
// every refusal.

#include "OrdinaryUser.h"
#include "golden_case.h"
#include "platform/core/Codepage.h"
#include "weave/CaseDate.h"
#include "weave/CaseFieldTable.h"
#include "weave/CaseFile.h"
#include "weave/CaseFileReader.h"
#include "weave/Compare.h"
#include "weave/FormTexts.h"
#include "weave/ShownValue.h"
#include "weave/Weaving.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <tuple>
#include <unistd.h>

using namespace weave;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

const std::string kGolden = PELLWORTH_GOLDEN_DIR;

std::vector<std::string> Lines(const std::string& text)
{
    return DecodeCaseLines(platform::ToAnsi(text)).lines;
}

// A new window's fields with marks that show which were left alone.
CaseFields Start(Edition edition)
{
    CaseFields f = NewCaseFields(edition, "START-DATE");
    f.fw = "START-FW";
    f.awden = "START-D";
    return f;
}

// The 42 lines of a Pellworth file of a fresh window, changeable by line.
std::vector<std::string> FreshLines()
{
    return Lines(CaseFileText(NewCaseFields(Edition::Chinese, "2024/3/5"), Edition::Chinese));
}

std::string Join(const std::vector<std::string>& lines, const char* end)
{
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return text;
}

class TempDir {
public:
    TempDir()
    {
        std::string templ = (fs::temp_directory_path() / "reader-XXXXXX").string();
        path_ = ::mkdtemp(templ.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string Put(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (path_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

} // namespace

class GoldenRead : public ::testing::TestWithParam<const char*> {};

// A file written by the writer, read and written again by the same program,
// gives the same bytes, with CR LF, bare LF or CR CR LF line ends (a file
// converted to CR LF twice).
TEST_P(GoldenRead, ReadBackAndWrittenAgainByteExact)
{
    const std::string dir = kGolden + "/" + GetParam();
    const Edition edition = LoadGoldenCase(dir + "/fields.txt").edition;
    const std::string bytes = ReadBytes(dir + "/expected.WEA");
    TempDir tmp;
    std::string lf = bytes;
    std::erase(lf, '\r');
    std::string crcrlf;
    for (const char c : lf) crcrlf += c == '\n' ? "\r\r\n" : std::string(1, c);
    for (const std::string& path : {dir + "/expected.WEA", tmp.Put("lf.WEA", lf), tmp.Put("crcrlf.WEA", crcrlf)}) {
        SCOPED_TRACE(path);
        const CaseReadResult r = ReadCaseFile(path, edition, Start(edition));
        ASSERT_TRUE(r) << CaseReadMessage(r, edition, path);
        EXPECT_TRUE(std::all_of(r.present.begin(), r.present.end(), [](bool p) { return p; }) ||
                    edition == Edition::English);
        EXPECT_EQ(platform::ToCrLf(platform::ToAnsi(CaseFileText(r.fields, edition))), bytes);
        const std::string again = tmp.File("again.WEA");
        ASSERT_TRUE(SaveCaseFile(again, r.fields, edition));
        EXPECT_EQ(ReadBytes(again), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRead, ::testing::Values("new_zh", "new_en", "calc_zh", "calc_en", "odd_inputs_zh"));

TEST(CaseReader, FortyAndFortyTwoLinesInEitherProgram)
{
    const std::vector<std::string> zh = DecodeCaseLines(ReadBytes(kGolden + "/calc_zh/expected.WEA")).lines;
    ASSERT_EQ(zh.size(), 42u);
    const std::vector<std::string> en(zh.begin(), zh.begin() + 40);

    // Pellworth reading a 42-line file takes fw and the overall density.
    CaseReadResult r = ParseCaseLines(zh, Edition::Chinese, Start(Edition::Chinese));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.fields.fw, "0.93333");
    EXPECT_EQ(r.fields.awden, "44.24");
    // enPellworth ignores lines 41-42.
    r = ParseCaseLines(zh, Edition::English, Start(Edition::English));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.fields.fw, "START-FW");
    EXPECT_EQ(r.fields.awden, "START-D");
    EXPECT_FALSE(r.Present("fw"));
    EXPECT_EQ(r.fields.cap15, "7523");
    // Pellworth reading a 40-line file keeps its start values for them.
    r = ParseCaseLines(en, Edition::Chinese, Start(Edition::Chinese));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.fields.fw, "START-FW");
    EXPECT_EQ(r.fields.awden, "START-D");
    EXPECT_FALSE(r.Present("awden"));
    EXPECT_TRUE(r.Present("cap15"));
    EXPECT_EQ(r.fields.wavs, "50.681");
}

TEST(CaseReader, TextsQuestionMarksAndBlanks)
{
    std::vector<std::string> lines = FreshLines();
    lines[1] = "???";                          // heading: "???" is no empty mark here
    lines[2] = "Pat  O'Neil  &  Co";           // two blanks inside a one-value line
    lines[3] = "   ";                          // a text of blanks
    lines[10] = "Weaving  check ";             // trailing blank kept
    lines[16] = "  104  ";                     // free-flow speed without its blanks
    lines[30] = "unconstrained";
    lines[35] = "???";                         // weaving level of service: empty
    lines[40] = "???";                         // fw: taken as it is
    lines[41] = "???";
    const CaseReadResult r = ParseCaseLines(lines, Edition::Chinese, Start(Edition::Chinese));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.fields.title, "???");
    EXPECT_EQ(r.fields.anaman, "Pat  O'Neil  &  Co");
    EXPECT_EQ(r.fields.compan, "   ");
    EXPECT_EQ(r.fields.anatime, "");
    EXPECT_EQ(r.fields.prodescript, "Weaving  check ");
    EXPECT_EQ(r.fields.fsp, "104");
    EXPECT_EQ(r.fields.optype, "unconstrained");
    EXPECT_EQ(r.fields.wlev, "");
    EXPECT_EQ(r.fields.fw, "???");
    EXPECT_EQ(r.fields.awden, "???");
    EXPECT_EQ(r.fields.date, "2024/3/5"); // the date stays a text
    // Six blanks: four empty PCE values, each in its place.
    EXPECT_EQ(r.fields.pcu[2], (Row4{"", "", "", ""}));
    EXPECT_TRUE(r.Present("pcu", 2, 3));
}

TEST(CaseReader, TypeCodeUpDownsAndDropDowns)
{
    struct Case {
        int line;
        std::string text;
        std::function<void(const CaseReadResult&)> check;
    };
    const Case cases[] = {
        {1, "2", [](const CaseReadResult& r) { EXPECT_EQ(r.newAnaType, 1); EXPECT_EQ(r.fields.anaType, 2); }},
        {1, " 3 ", [](const CaseReadResult& r) { EXPECT_EQ(r.newAnaType, 2); }},
        {12, " 3  800", [](const CaseReadResult& r) { EXPECT_EQ(r.udNlan, 3); EXPECT_EQ(r.fields.wvlen, "800"); }},
        {13, "0.55  1.5", [](const CaseReadResult& r) { EXPECT_EQ(r.udWidth, 55); EXPECT_EQ(r.fields.width, "0.55"); }},
        {13, "3.75  2.0", [](const CaseReadResult& r) { EXPECT_EQ(r.udWidth, 375); }},
        {16, "3.5  110", [](const CaseReadResult& r) { EXPECT_EQ(r.udGrad, 35); EXPECT_EQ(r.fields.limit, "110"); }},
        {16, "-2.55  95", [](const CaseReadResult& r) { EXPECT_EQ(r.udGrad, -25); }},
        {19, "0.9  0.85  0.95  1",
         [](const CaseReadResult& r) {
             EXPECT_EQ(r.udPHF[0], 90);
             EXPECT_EQ(r.udPHF[1], 85);
             EXPECT_EQ(r.udPHF[2], 95);
             EXPECT_EQ(r.udPHF[3], 100);
         }},
        // A shorter line leaves the fields of its missing values.
        {19, "0.8  0.7",
         [](const CaseReadResult& r) {
             EXPECT_EQ(r.udPHF[1], 70);
             EXPECT_EQ(r.udPHF[2], std::nullopt);
             EXPECT_EQ(r.fields.PHF[2], "0.9");
             EXPECT_FALSE(r.Present("PHF", -1, 2));
         }},
        {18, "100  200  300  400  500", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.flow[3], "400"); }},
        // Values that no calculation converts are taken as they are.
        {20, "x  y  z  w", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.p15flow[0], "x"); }},
        {17, "<b> ", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.fsp, "<b>"); }},
        // Empty values and "???" in the lines the calculation converts are
        // taken too: the calculation tells them when it meets them.
        {18, "???  ???  ???  ???", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.flow[3], "???"); }},
        {29, "      ", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.fhv[0], ""); }},
        {12, "2   ", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.wvlen, " "); }},
        {18, "1e3  +5  0.5  .5", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.flow[0], "1e3"); }},
        {14, "1", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.obs, 1); }},
        {14, "5", [](const CaseReadResult& r) { EXPECT_EQ(r.fields.obs, -1); }},
        {15, "1", [](const CaseReadResult& r) { EXPECT_EQ(r.gradeEnabled, true); EXPECT_EQ(r.fields.terr, 1); }},
        {15, "0", [](const CaseReadResult& r) { EXPECT_EQ(r.gradeEnabled, false); }},
        {15, "-1", [](const CaseReadResult& r) { EXPECT_EQ(r.gradeEnabled, true); EXPECT_EQ(r.fields.terr, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        std::vector<std::string> lines = FreshLines();
        lines[static_cast<size_t>(c.line - 1)] = c.text;
        const CaseReadResult r = ParseCaseLines(lines, Edition::Chinese, Start(Edition::Chinese));
        ASSERT_TRUE(r) << CaseReadMessage(r, Edition::Chinese, "x");
        c.check(r);
    }
}

TEST(CaseReader, ShortFileKeepsTheStartValues)
{
    const CaseFields start = Start(Edition::Chinese);
    CaseReadResult r = ParseCaseLines({"3"}, Edition::Chinese, start);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.newAnaType, 2);
    EXPECT_EQ(CaseFileText(r.fields, Edition::Chinese).substr(2), CaseFileText(start, Edition::Chinese).substr(2));
    EXPECT_EQ(std::count(r.present.begin(), r.present.end(), true), 1);
    EXPECT_EQ(r.udNlan, std::nullopt);
    EXPECT_EQ(r.gradeEnabled, std::nullopt);

    r = ParseCaseLines({"1", "T", "A", "B", "2024/3/5", "P", "R", "S", "C", "2030", "D", "4"}, Edition::Chinese, start);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.fields.nlan, "4");
    EXPECT_EQ(r.udNlan, 4);
    EXPECT_EQ(r.fields.wvlen, start.wvlen);
    EXPECT_FALSE(r.Present("wvlen"));
    EXPECT_EQ(r.fields.width, start.width);
}

TEST(CaseReader, RefusedWholeWithTheLineAndValue)
{
    struct Case {
        int line;
        std::string text;
        CaseReadError error;
        int errorLine;
        std::string value;
    };
    const Case cases[] = {
        {1, "0", CaseReadError::NotCaseFile, 1, "0"},
        {1, "4", CaseReadError::NotCaseFile, 1, "4"},
        {1, "", CaseReadError::NotCaseFile, 1, ""},
        {1, "1.0", CaseReadError::NotCaseFile, 1, "1.0"},
        {1, "WEAVING", CaseReadError::NotCaseFile, 1, "WEAVING"},
        {12, "two  500", CaseReadError::Conversion, 12, "two"},
        {12, "  500", CaseReadError::Conversion, 12, ""},
        {12, "", CaseReadError::Conversion, 12, ""},
        {13, "3,75  2.0", CaseReadError::Conversion, 13, "3,75"},
        {14, "x", CaseReadError::Conversion, 14, "x"},
        {15, "1.0", CaseReadError::Conversion, 15, "1.0"},
        {16, "g  90", CaseReadError::Conversion, 16, "g"},
        {19, "0.9  0.9  n/a  0.9", CaseReadError::Conversion, 19, "n/a"},
        {19, "0.9  0.9  1e5000  0.9", CaseReadError::Conversion, 19, "1e5000"},
        // Every other value the calculation converts.
        {12, "2.2  500", CaseReadError::Conversion, 12, "2.2"}, // lanes are a whole number
        {12, "2  500.5", CaseReadError::Conversion, 12, "500.5"},
        {12, "2  <b>", CaseReadError::Conversion, 12, "<b>"},
        {13, "3.75  2,0", CaseReadError::Conversion, 13, "2,0"},
        {18, "1000  <b>  0  0", CaseReadError::Conversion, 18, "<b>"},
        {18, "1000  " + std::string(50000, '9') + "  0  0", CaseReadError::Conversion, 18, std::string(50000, '9')},
        {18, "0  0  nan  0", CaseReadError::Conversion, 18, "nan"},
        {21, "25  25  25  25%", CaseReadError::Conversion, 21, "25%"},
        {24, "25  x  25  25", CaseReadError::Conversion, 24, "x"},
        {29, "0.535  0.535  0.535  1/2", CaseReadError::Conversion, 29, "1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        std::vector<std::string> lines = FreshLines();
        lines[static_cast<size_t>(c.line - 1)] = c.text;
        const CaseReadResult r = ParseCaseLines(lines, Edition::Chinese, Start(Edition::Chinese));
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.line, c.errorLine);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.newAnaType, 0); // nothing of the file comes out
    }
    // Only the first error is told: the file is read in line order.
    std::vector<std::string> lines = FreshLines();
    lines[12] = "x  1";
    lines[18] = "y  1  1  1";
    EXPECT_EQ(ParseCaseLines(lines, Edition::English, Start(Edition::English)).line, 13);
    EXPECT_EQ(ParseCaseLines({}, Edition::Chinese, Start(Edition::Chinese)).error, CaseReadError::NotCaseFile);
}

size_t FieldIndex(const char* key, int cls = -1, int mov = -1)
{
    const std::vector<FieldSpec>& table = CaseFieldTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::string(table[i].key) == key && table[i].cls == cls && table[i].mov == mov) return i;
    ADD_FAILURE() << "no field " << key;
    return 0;
}

// Values their fields do not take: outside what the field accepts typed,
// written as no typed value is (a sign, a fraction in a whole-number field,
// an exponent), a code the drop-down list does not offer, a result that is
// no number or none the calculation gives. The case is read as the file
// holds it and one box names each with line, value and what the field
// takes, in either program's words; the comparison finds the same. A number
// no double holds refuses the file in both readers. Recommended ranges (the
// Yes/No questions), the flow rate q that the window computes itself and
// what the program writes without its tables are no findings.
TEST(CaseValueChecks, ValuesTheirFieldsDoNotTakeAreFoundAndHugeNumbersRefused)
{
    constexpr double kFloat = FLT_MAX;
    struct Found {
        const char* key;
        int cls, mov;
        std::string value;
        double min, max;
        std::string en; // the box's line for it
        std::string zh;
    };
    const struct {
        const char* what;
        std::vector<std::pair<int, std::string>> edits; // line, text
        std::vector<Found> found;
        int refusedLine = 0; // refused instead, with this line and value
        std::string refusedValue = {};
    } cases[] = {
        {"lanes 99",
         {{12, "99  500"}},
         {{"nlan", -1, -1, "99", 2, 6, "Line 12, No. of Lanes(N): 99 (accepted: whole numbers 2 to 6)",
           "第 12 行 單向車道數(N)：99（接受範圍 2 ～ 6 的整數）"}}},
        {"lanes 9",
         {{12, "9  500"}},
         {{"nlan", -1, -1, "9", 2, 6, "Line 12, No. of Lanes(N): 9 (accepted: whole numbers 2 to 6)",
           "第 12 行 單向車道數(N)：9（接受範圍 2 ～ 6 的整數）"}}},
        {"lanes -2",
         {{12, "-2  500"}},
         {{"nlan", -1, -1, "-2", 2, 6, "Line 12, No. of Lanes(N): -2 (accepted: whole numbers 2 to 6)",
           "第 12 行 單向車道數(N)：-2（接受範圍 2 ～ 6 的整數）"}}},
        {"length 999999999",
         {{12, "2  999999999"}},
         {{"wvlen", -1, -1, "999999999", 1, 800,
           "Line 12, Weaving Segment Length(L): 999999999 (accepted: whole numbers 1 to 800)",
           "第 12 行 交織路段長度：999999999（接受範圍 1 ～ 800 的整數）"}}},
        {"PHF 5",
         {{19, "0.9  5  0.9  0.9"}},
         {{"PHF", -1, 1, "5", 0.25, 1, "Line 19, Peak Hour Factor(PHF) B-D: 5 (accepted: 0.25 to 1)",
           "第 19 行 尖峰小時係數(PHF) B-D：5（接受範圍 0.25 ～ 1）"}}},
        {"share 200",
         {{22, "25  25  200  25"}},
         {{"percent", 1, 2, "200", 0, 100, "Line 22, % of BUS A-D: 200 (accepted: whole numbers 0 to 100)",
           "第 22 行 大客車比例 A-D：200（接受範圍 0 ～ 100 的整數）"}}},
        {"negative flow",
         {{18, "-100  0  0  0"}},
         {{"flow", -1, 0, "-100", 0, 99999,
           "Line 18, Peak Hour Flow Rate(Q) A-C: -100 (accepted: whole numbers 0 to 99999)",
           "第 18 行 尖峰小時流率(Q) A-C：-100（接受範圍 0 ～ 99999 的整數）"}}},
        {"lane width 0",
         {{13, "0  2.0"}},
         {{"width", -1, -1, "0", 3, 5, "Line 13, Lane Width: 0 (accepted: 3 to 5)",
           "第 13 行 車道寬：0（接受範圍 3 ～ 5）"}}},
        {"fhv below its bound, grade and speed limit",
         {{29, "0.535  0.09  0.535  0.535"}, {16, "7.5  120"}},
         {{"grad", -1, -1, "7.5", 0, 7, "Line 16, Percent Grade: 7.5 (accepted: 0 to 7)",
           "第 16 行 坡度：7.5（接受範圍 0 ～ 7）"},
          {"limit", -1, -1, "120", 80, 110, "Line 16, Speed Limit: 120 (accepted: whole numbers 80 to 110)",
           "第 16 行 行車速限：120（接受範圍 80 ～ 110 的整數）"},
          {"fhv", -1, 1, "0.09", 0.095, 3, "Line 29, Vehicle Type Adj. Factor(fhv) B-D: 0.09 (accepted: 0.095 to 3)",
           "第 29 行 車種調整因素(fhv) B-D：0.09（接受範圍 0.095 ～ 3）"}}},
        {"lanes 9 and PHF 5 in one box",
         {{12, "9  500"}, {19, "0.9  0.9  0.9  5"}},
         {{"nlan", -1, -1, "9", 2, 6, "Line 12, No. of Lanes(N): 9 (accepted: whole numbers 2 to 6)",
           "第 12 行 單向車道數(N)：9（接受範圍 2 ～ 6 的整數）"},
          {"PHF", -1, 3, "5", 0.25, 1, "Line 19, Peak Hour Factor(PHF) B-C: 5 (accepted: 0.25 to 1)",
           "第 19 行 尖峰小時係數(PHF) B-C：5（接受範圍 0.25 ～ 1）"}}},
        {"q typed beyond its range",
         {{20, "100000  0  0  0"}},
         {{"p15flow", -1, 0, "100000", 0, 99999,
           "Line 20, Peak 15-min Flow Rate(q) A-C: 100000 (accepted: whole numbers 0 to 99999)",
           "第 20 行 尖峰15分鐘流率(q) A-C：100000（接受範圍 0 ～ 99999 的整數）"}}},
        {"obstacle 7 and terrain -1",
         {{14, "7"}, {15, "-1"}},
         {{"obs", -1, -1, "7", 0, 1, "Line 14, Barrier: 7 (accepted: 0 or 1)", "第 14 行 障礙物：7（接受 0 或 1）"},
          {"terr", -1, -1, "-1", 0, 1, "Line 15, Terrain: -1 (accepted: 0 or 1)", "第 15 行 地形：-1（接受 0 或 1）"}}},
        {"a fraction in a whole-number field",
         {{18, "2100.7  0  0  0"}},
         {{"flow", -1, 0, "2100.7", 0, 99999,
           "Line 18, Peak Hour Flow Rate(Q) A-C: 2100.7 (accepted: whole numbers 0 to 99999)",
           "第 18 行 尖峰小時流率(Q) A-C：2100.7（接受範圍 0 ～ 99999 的整數）"}}},
        {"signs",
         {{12, "+4  +600"}, {16, "+3  90"}, {18, "+2100  -0  0  0"}},
         {{"nlan", -1, -1, "+4", 2, 6, "Line 12, No. of Lanes(N): +4 (accepted: whole numbers 2 to 6, without a sign)",
           "第 12 行 單向車道數(N)：+4（接受範圍 2 ～ 6 的整數，不帶正負號）"},
          {"wvlen", -1, -1, "+600", 1, 800,
           "Line 12, Weaving Segment Length(L): +600 (accepted: whole numbers 1 to 800, without a sign)",
           "第 12 行 交織路段長度：+600（接受範圍 1 ～ 800 的整數，不帶正負號）"},
          {"grad", -1, -1, "+3", 0, 7, "Line 16, Percent Grade: +3 (accepted: 0 to 7, without a sign)",
           "第 16 行 坡度：+3（接受範圍 0 ～ 7，不帶正負號）"},
          {"flow", -1, 0, "+2100", 0, 99999,
           "Line 18, Peak Hour Flow Rate(Q) A-C: +2100 (accepted: whole numbers 0 to 99999, without a sign)",
           "第 18 行 尖峰小時流率(Q) A-C：+2100（接受範圍 0 ～ 99999 的整數，不帶正負號）"},
          {"flow", -1, 1, "-0", 0, 99999,
           "Line 18, Peak Hour Flow Rate(Q) B-D: -0 (accepted: whole numbers 0 to 99999, without a sign)",
           "第 18 行 尖峰小時流率(Q) B-D：-0（接受範圍 0 ～ 99999 的整數，不帶正負號）"}}},
        {"an exponent",
         {{19, "9e-1  0.9  0.9  0.9"}},
         {{"PHF", -1, 0, "9e-1", 0.25, 1,
           "Line 19, Peak Hour Factor(PHF) A-C: 9e-1 (accepted: 0.25 to 1, without an exponent)",
           "第 19 行 尖峰小時係數(PHF) A-C：9e-1（接受範圍 0.25 ～ 1，不用指數寫法）"}}},
        // fw is Pellworth's line 41, which enPellworth does not read. What
        // only single precision bounds is said in words, its bound only to
        // a number beyond it.
        {"results no calculation gives",
         {{25, "1  1  1  nan"}, {30, "1e39  0  0  0"}, {32, "-5"}, {34, "nan"}, {35, "1e308"}, {41, "-7"}},
         {{"pcu", 0, 3, "nan", 0, kFloat, "Line 25, PCE of CAR B-C: nan (accepted: a number 0 or more, or -1)",
           "第 25 行 小客車當量值 B-C：nan（接受 0 以上的數值，或 -1）"},
          {"eqflow", -1, 0, "1e39", -kFloat, kFloat,
           "Line 30, Peak 15-min Equ. Passenger Car Flow Rate(V) A-C: 1e39 (accepted: -3.4 × 10^38 to 3.4 × 10^38)",
           "第 30 行 尖峰15分鐘單方向對等流率(V) A-C：1e39（接受範圍 -3.4×10^38 ～ 3.4×10^38）"},
          {"wavs", -1, -1, "-5", 0, kFloat,
           "Line 32, Weaving Flow Avg. Travel Speed: -5 (accepted: a number 0 or more)",
           "第 32 行 交織車流平均行車速率：-5（接受 0 以上的數值）"},
          {"wden", -1, -1, "nan", 0, kFloat, "Line 34, Weaving Flow Density: nan (accepted: a number 0 or more)",
           "第 34 行 交織車流密度：nan（接受 0 以上的數值）"},
          {"nwden", -1, -1, "1e308", -kFloat, kFloat,
           "Line 35, Non-Weaving Flow Density: 1e308 (accepted: -3.4 × 10^38 to 3.4 × 10^38)",
           "第 35 行 非交織車流密度：1e308（接受範圍 -3.4×10^38 ～ 3.4×10^38）"},
          {"fw", -1, -1, "-7", 0, 2, "", "第 41 行 橫向淨距調整因素(fw)：-7（接受範圍 0 ～ 2，或 -1）"}}},
        {"a comparison line of 600 characters",
         {{33, std::string(600, 'x')}, {40, "4e38"}},
         {{"nwavs", -1, -1, std::string(600, 'x'), 0, kFloat,
           "Line 33, Non-Weaving Flow Avg. Travel Speed: " + std::string(kShownValueChars, 'x') +
               "... (accepted: a number 0 or more)",
           "第 33 行 非交織車流平均行車速率：" + std::string(kShownValueChars, 'x') + "...（接受 0 以上的數值）"},
          {"cap15", -1, -1, "4e38", 0, kFloat,
           "Line 40, Peak 15-min Flow Rate under Basic Conditions: 4e38 (accepted: 0 to 3.4 × 10^38)",
           "第 40 行 基本狀況下最大15分鐘流率：4e38（接受範圍 0 ～ 3.4×10^38）"}}},
        // A movement of trailers alone whose share lies beyond its table's
        // last: the equivalent -1 gives fhv -1 and a negative flow, and with
        // it negative densities and overall speed; an equivalent of 50 gives
        // fhv 0.02; the largest of single precision shows as 3.403e+38 and
        // gives fhv 0.001, and its flows and capacity show as 15 or 8 digits
        // of it.
        {"what the program computes from tables it accepts",
         {{21, "0  0  0  25"},
          {22, "0  0  100  25"},
          {23, "0  0  0  25"},
          {24, "100  100  0  25"},
          {25, "1  1  1  1"},
          {26, "2  2  3.403e+38  2"},
          {27, "2  2  2  2"},
          {28, "-1  50  2  2"},
          {29, "-1  0.02  0.001  0.535"},
          {30, "-222  3.40282346638529E38  0  0"},
          {35, "-5.0783"},
          {38, "-304.26"},
          {40, "3.4028235e+38"},
          {42, "-0.18"}},
         {}},
        {"fhv that no mix gives",
         {{21, "0  0  25  25"},
          {22, "0  0  25  25"},
          {23, "0  0  25  25"},
          {24, "100  100  25  25"},
          {25, "1  1  1  1"},
          {26, "2  2  2  2"},
          {27, "2  2  2  2"},
          {28, "-1  50  2  2"},
          {29, "-2  0.05  0.535  0.535"}},
         {{"fhv", -1, 0, "-2", 0.095, 3, "Line 29, Vehicle Type Adj. Factor(fhv) A-C: -2 (accepted: 0.095 to 3)",
           "第 29 行 車種調整因素(fhv) A-C：-2（接受範圍 0.095 ～ 3）"},
          {"fhv", -1, 1, "0.05", 0.095, 3, "Line 29, Vehicle Type Adj. Factor(fhv) B-D: 0.05 (accepted: 0.095 to 3)",
           "第 29 行 車種調整因素(fhv) B-D：0.05（接受範圍 0.095 ～ 3）"}}},
        // What the fields take after their questions, and the q the window
        // computes from Q 99999 and PHF 0.25, or after PHF went back to 0.9;
        // the grade typed as -0; what a window writes without its tables:
        // fw and passenger-car equivalents of -1 or 0, V divided by fw -1.
        {"what the program writes",
         {{12, "2  790"},
          {18, "99999  99999  0  0"},
          {19, "0.25  0.9  0.9  0.9"},
          {20, "399996  111110  0  0"},
          {14, "1"},
          {15, "1"},
          {16, "-0  110"},
          {17, "115 "},
          {26, "-1  0  1.5  1"},
          {30, "-1112  0  0  0"},
          {34, "???"},
          {38, "-5"},
          {41, "-1"}},
         {}},
        {"huge flow", {{18, "1e309  0  0  0"}}, {}, 18, "1e309"},
        {"huge q", {{20, "0  0  -1e309  0"}}, {}, 20, "-1e309"},
        {"infinite speed limit", {{16, "0  inf"}}, {}, 16, "inf"},
        {"q not a number", {{20, "0  NaN  0  0"}}, {}, 20, "NaN"},
    };
    TempDir tmp;
    // A failed assertion ends only its own case.
    const auto check = [&tmp](const auto& c) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = FreshLines();
        for (const auto& [line, text] : c.edits)
            lines[static_cast<size_t>(line - 1)] = text;
        const std::string path = tmp.Put("case.WEA", platform::ToAnsi(Join(lines, "\r\n")));
        CompareValues compared;
        const CaseReadResult comparison = ReadCompareCase(compared, 0, path);
        for (const Edition edition : {Edition::Chinese, Edition::English}) {
            const CaseReadResult r = ParseCaseLines(lines, edition, Start(edition));
            if (c.refusedLine) {
                EXPECT_EQ(r.error, CaseReadError::Conversion);
                EXPECT_EQ(r.line, c.refusedLine);
                EXPECT_EQ(r.value, c.refusedValue);
                continue;
            }
            ASSERT_TRUE(r) << CaseReadMessage(r, edition, path);
            // enPellworth reads no line after 40.
            std::vector<Found> found;
            for (const Found& f : c.found)
                if (edition == Edition::Chinese || CaseFieldTable()[FieldIndex(f.key, f.cls, f.mov)].englishFile)
                    found.push_back(f);
            ASSERT_EQ(r.findings.untaken.size(), found.size());
            EXPECT_EQ(r.findings.endsAtLine, 0);
            std::string expected = edition == Edition::English ? "These values are not what their fields accept:"
                                                               : "下列數值不是欄位接受的值：";
            for (size_t k = 0; k < found.size(); ++k) {
                const Found& f = found[k];
                const UntakenValue& got = r.findings.untaken[k];
                EXPECT_EQ(got.field, FieldIndex(f.key, f.cls, f.mov));
                EXPECT_EQ(got.line, CaseFieldTable()[got.field].line);
                EXPECT_EQ(got.value, f.value);
                EXPECT_EQ(got.min, f.min);
                EXPECT_EQ(got.max, f.max);
                expected += std::string("\n") + (edition == Edition::English ? f.en : f.zh);
            }
            // The case is read with the values as they stand; a code the
            // list does not offer selects nothing.
            for (const Found& f : found) {
                const FieldSpec& spec = CaseFieldTable()[FieldIndex(f.key, f.cls, f.mov)];
                if (spec.kind == FieldKind::Index) {
                    EXPECT_EQ(FieldNumber(r.fields, spec), -1);
                } else {
                    EXPECT_EQ(FieldText(r.fields, spec), f.value);
                }
            }
            const std::optional<Box> box = CaseFindingsBox(r.findings, edition, CaseReader::Analysis);
            ASSERT_EQ(box.has_value(), !found.empty());
            if (!box) continue;
            EXPECT_EQ(box->text, expected);
            EXPECT_EQ(box->caption, edition == Edition::English ? "Warning" : "警告訊息視窗");
            EXPECT_EQ(box->flags, kBoxWarning);
        }
        // The comparison: the same findings, or the same refusal with the
        // column left as it was.
        if (c.refusedLine) {
            EXPECT_EQ(comparison.error, CaseReadError::Conversion);
            EXPECT_EQ(comparison.line, c.refusedLine);
            EXPECT_EQ(comparison.value, c.refusedValue);
            EXPECT_EQ(compared.CaseAnaType[0], 0);
            EXPECT_NE(CaseReadMessage(comparison, Edition::Chinese, path)
                          .find("第 " + std::to_string(c.refusedLine) + " 行的值 '" + c.refusedValue + "'"),
                      std::string::npos);
            return;
        }
        ASSERT_TRUE(comparison);
        EXPECT_EQ(compared.CaseAnaType[0], 1);
        ASSERT_EQ(comparison.findings.untaken.size(), c.found.size());
        const std::optional<Box> box = CaseFindingsBox(comparison.findings, Edition::Chinese, CaseReader::Comparison);
        EXPECT_EQ(box.has_value(), !c.found.empty());
        const CaseReadResult window = ParseCaseLines(lines, Edition::Chinese, Start(Edition::Chinese));
        if (box) {
            EXPECT_EQ(box->text, CaseFindingsBox(window.findings, Edition::Chinese, CaseReader::Analysis)->text);
        }
    };
    for (const auto& c : cases)
        check(c);

    // A code that is no number: the window refuses it, the comparison, which
    // would show it as "雙邊", tells it.
    std::vector<std::string> lines = FreshLines();
    lines[13] = "x";
    EXPECT_EQ(ParseCaseLines(lines, Edition::Chinese, Start(Edition::Chinese)).line, 14);
    CompareValues compared;
    const CaseReadResult comparison =
        ReadCompareCase(compared, 0, tmp.Put("x.WEA", platform::ToAnsi(Join(lines, "\r\n"))));
    ASSERT_TRUE(comparison);
    const std::optional<Box> box = CaseFindingsBox(comparison.findings, Edition::Chinese, CaseReader::Comparison);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "下列數值不是欄位接受的值：\n第 14 行 障礙物：x（接受 0 或 1）");
}

// A box lists the first values its fields do not take and says how many
// more there are, so that it stays within the screen; the comparison's box
// is the same below its file's path.
TEST(CaseValueChecks, ABoxListsItsFirstValuesAndHowManyMore)
{
    std::vector<std::string> lines = FreshLines();
    lines[11] = "99  999999";
    lines[17] = "-1  -1  -1  -1";
    lines[18] = "5  5  5  5";
    for (size_t line = 20; line < 24; ++line)
        lines[line] = "200  200  200  200";
    const size_t values = 2 + 4 + 4 + 16;
    ASSERT_GT(values, kListedUntakenValues);
    const std::string more = std::to_string(values - kListedUntakenValues);
    TempDir tmp;
    const std::string path = tmp.Put("many.WEA", platform::ToAnsi(Join(lines, "\r\n")));
    CompareValues compared;
    const CaseReadResult comparison = ReadCompareCase(compared, 0, path);
    ASSERT_TRUE(comparison);
    for (const Edition edition : {Edition::Chinese, Edition::English}) {
        SCOPED_TRACE(edition == Edition::Chinese ? "Pellworth" : "enPellworth");
        const CaseReadResult r = ParseCaseLines(lines, edition, Start(edition));
        ASSERT_TRUE(r);
        ASSERT_EQ(r.findings.untaken.size(), values);
        const std::string text = CaseFindingsBox(r.findings, edition, CaseReader::Analysis)->text;
        // The heading, the first values in file order, and a line that
        // counts the rest.
        std::vector<std::string> shown;
        for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1)
            shown.push_back(text.substr(at, (end = text.find('\n', at)) - at));
        ASSERT_EQ(shown.size(), kListedUntakenValues + 2);
        for (size_t k = 0; k < kListedUntakenValues; ++k) {
            const UntakenValue& v = r.findings.untaken[k];
            const std::string name = FieldName(CaseFieldTable()[v.field], edition);
            EXPECT_EQ(shown[k + 1].rfind(edition == Edition::Chinese
                                             ? "第 " + std::to_string(v.line) + " 行 " + name + "：" + v.value + "（"
                                             : "Line " + std::to_string(v.line) + ", " + name + ": " + v.value + " (",
                                         0),
                      0u)
                << shown[k + 1];
        }
        EXPECT_EQ(shown.back(), edition == Edition::Chinese ? "……另有 " + more + " 個數值未列出。"
                                                            : "... and " + more + " more values not listed here.");
        if (edition == Edition::Chinese) {
            EXPECT_EQ(CompareFindingsBox(comparison.findings, path)->text, path + "\n" + text);
        }
    }
}

// A file that ends before line 40 is read as far as it goes and told: where
// it ends and which values keep a new window's (the analysis window) or stay
// empty (the comparison). An empty file stays refused; an enPellworth file
// of 40 lines is whole.
TEST(CaseValueChecks, FilesCutShortAreTold)
{
    const std::string whole = ReadBytes(kGolden + "/calc_zh/expected.WEA");
    // Where line n of the whole file begins.
    const auto lineStart = [&whole](int n) {
        size_t at = 0;
        for (int k = 1; k < n; ++k)
            at = whole.find('\n', at) + 1;
        return at;
    };
    ASSERT_EQ(whole.substr(lineStart(18), 10), "1800  1500");
    ASSERT_EQ(whole.substr(lineStart(22), 11), "5  10  5  5");
    const std::string fortyLines = whole.substr(0, lineStart(41));
    const std::string thirtyNine = whole.substr(0, lineStart(40));

    const std::string keptZh = "\n下列數值不在檔案中，保留新案例的值：\n";
    const std::string emptyZh = "\n下列數值不在檔案中，比較時留空：\n";
    const std::string keptEn = "\nThese values are not in the file and keep the values of a new case:\n";
    const std::string afterFlowZh = "尖峰小時係數(PHF)；尖峰15分鐘流率(q)；車種比例；";
    const std::string demandZh = "尖峰小時流率(Q)；" + afterFlowZh;
    const std::string afterMixZh =
        "車種小客車當量值；車種調整因素(fhv)；尖峰15分鐘單方向對等流率(V)；運轉型態；交織車流平均行車速率；"
        "非交織車流平均行車速率；交織車流密度；非交織車流密度；交織車流服務水準；非交織車流服務水準；"
        "平均行車速率(S)；服務水準(LOS)；基本狀況下最大15分鐘流率；橫向淨距調整因素(fw)；密度(D)";
    const std::string afterMixEn =
        "PCE; Vehicle Type Adj. Factor(fhv); Peak 15-min Equ. Passenger Car Flow Rate(V); Operation Type; "
        "Weaving Flow Avg. Travel Speed; Non-Weaving Flow Avg. Travel Speed; Weaving Flow Density; "
        "Non-Weaving Flow Density; Weaving Flow LOS; Non-Weaving Flow LOS; Avg. Travel Speed(S); "
        "Level Of Service(LOS); Peak 15-min Flow Rate under Basic Conditions";
    const std::string geometryZh =
        "單向車道數(N)；交織路段長度；車道寬；橫向淨距；障礙物；地形；坡度；行車速限；自由速率(FF)；";

    const struct {
        const char* what;
        std::string bytes;
        int endsAt;     // 0: no finding; -1: refused
        std::string zh; // the box's text in the analysis window of Pellworth; empty: not checked
        std::string zhCompare;
        std::string en;
    } cases[] = {
        {"cut in line 18", whole.substr(0, lineStart(18) + 8), 18,
         "檔案在第 18 行就結束了。" + keptZh + "尖峰小時流率(Q) A-D、B-C；" + afterFlowZh + afterMixZh,
         "檔案在第 18 行就結束了。" + emptyZh + "尖峰小時流率(Q) A-D、B-C；" + afterFlowZh + afterMixZh,
         "The file ends at line 18." + keptEn +
             "Peak Hour Flow Rate(Q) A-D, B-C; Peak Hour Factor(PHF); Peak 15-min Flow Rate(q); % of Vehicle Type; " +
             afterMixEn},
        // The mix's bus row loses its last two values, the rows after it all.
        {"cut in line 22", whole.substr(0, lineStart(22) + 5), 22,
         "檔案在第 22 行就結束了。" + keptZh + "大客車比例 A-D、B-C；大貨車比例；聯結車比例；" + afterMixZh,
         "檔案在第 22 行就結束了。" + emptyZh + "大客車比例 A-D、B-C；大貨車比例；聯結車比例；" + afterMixZh,
         "The file ends at line 22." + keptEn + "% of BUS A-D, B-C; % of TRUCK; % of TRAILER; " + afterMixEn},
        {"only the type code", "2\r\n", 1,
         "檔案在第 1 行就結束了。" + keptZh +
             "分析標題；分析人員；機關/公司；時間；分析時段；路線/方向；路段名稱；業主；分析年期；計畫概述；" +
             geometryZh + demandZh + afterMixZh,
         "檔案在第 1 行就結束了。" + emptyZh + geometryZh + demandZh + afterMixZh,
         "The file ends at line 1." + keptEn +
             "Analysis Title; Analyst; Agency or Company; Date Performed; Analysis Time Period; Weaving Segment; "
             "Freeway/Direction; Client; Analysis Year; Project Abstract; No. of Lanes(N); Weaving Segment Length(L); "
             "Lane Width; Lateral Clearance; Barrier; Terrain; Percent Grade; Speed Limit; Free-Flow Speed(FFS); "
             "Peak Hour Flow Rate(Q); Peak Hour Factor(PHF); Peak 15-min Flow Rate(q); % of Vehicle Type; " +
             afterMixEn},
        {"one line short of an enPellworth file", thirtyNine, 39,
         "檔案在第 39 行就結束了。" + keptZh + "基本狀況下最大15分鐘流率；橫向淨距調整因素(fw)；密度(D)",
         "檔案在第 39 行就結束了。" + emptyZh + "基本狀況下最大15分鐘流率；橫向淨距調整因素(fw)；密度(D)",
         "The file ends at line 39." + keptEn + "Peak 15-min Flow Rate under Basic Conditions"},
        {"an enPellworth file", fortyLines, 0, "", "", ""},
        {"empty", "", -1, "", "", ""},
    };
    TempDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.Put("cut.WEA", c.bytes);
        for (const Edition edition : {Edition::Chinese, Edition::English}) {
            const CaseReadResult r = ReadCaseFile(path, edition, Start(edition));
            if (c.endsAt < 0) {
                EXPECT_EQ(r.error, CaseReadError::NotCaseFile);
                continue;
            }
            ASSERT_TRUE(r) << CaseReadMessage(r, edition, path);
            EXPECT_EQ(r.findings.endsAtLine, c.endsAt);
            EXPECT_TRUE(r.findings.untaken.empty());
            // What the file lacks keeps the start values, and just that is named.
            for (size_t i = 0; i < r.present.size(); ++i) {
                const FieldSpec& spec = CaseFieldTable()[i];
                const bool inFile = edition == Edition::Chinese || spec.englishFile;
                const bool named = std::count(r.findings.missing.begin(), r.findings.missing.end(), i) == 1;
                EXPECT_EQ(named, c.endsAt > 0 && inFile && !r.present[i]) << spec.key;
                if (!r.present[i] && spec.kind == FieldKind::Text) {
                    EXPECT_EQ(FieldText(r.fields, spec), FieldText(Start(edition), spec)) << spec.key;
                }
            }
            const std::optional<Box> box = CaseFindingsBox(r.findings, edition, CaseReader::Analysis);
            EXPECT_EQ(box.has_value(), c.endsAt > 0);
            if (box) {
                EXPECT_EQ(box->text, edition == Edition::Chinese ? c.zh : c.en);
            }
        }
        CompareValues compared;
        const CaseReadResult comparison = ReadCompareCase(compared, 1, path);
        if (c.endsAt < 0) {
            EXPECT_EQ(comparison.error, CaseReadError::NotCaseFile);
            continue;
        }
        ASSERT_TRUE(comparison);
        EXPECT_EQ(comparison.findings.endsAtLine, c.endsAt);
        const std::optional<Box> box = CaseFindingsBox(comparison.findings, Edition::Chinese, CaseReader::Comparison);
        EXPECT_EQ(box.has_value(), c.endsAt > 0);
        if (box) {
            EXPECT_EQ(box->text, c.zhCompare);
        }
    }
    // Every field has its name in both programs' words.
    for (const FieldSpec& spec : CaseFieldTable())
        for (const Edition edition : {Edition::Chinese, Edition::English})
            EXPECT_FALSE(FieldName(spec, edition).empty()) << spec.key;
}

// Files the programs write, every golden case among them, are read without
// a finding by both programs' windows and by the comparison.
TEST(CaseValueChecks, GoldenCasesOpenWithoutAWord)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kGolden))
        if (entry.path().extension() == ".WEA") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 9u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        CompareValues compared;
        const CaseReadResult comparison = ReadCompareCase(compared, 2, path);
        ASSERT_TRUE(comparison) << CaseReadMessage(comparison, Edition::Chinese, path);
        EXPECT_FALSE(comparison.findings.Any());
        for (const Edition edition : {Edition::Chinese, Edition::English}) {
            const CaseReadResult r = ReadCaseFile(path, edition, Start(edition));
            // One comparison case holds an fhv that is no number, made up to
            // show how a page escapes a text; no window opens it.
            if (path.find("/compare/cases/caseB.WEA") != std::string::npos) {
                EXPECT_EQ(r.error, CaseReadError::Conversion);
                continue;
            }
            ASSERT_TRUE(r) << CaseReadMessage(r, edition, path);
            EXPECT_FALSE(r.findings.Any()) << CaseFindingsBox(r.findings, edition, CaseReader::Analysis)->text;
        }
    }
}

// Parameter tables the programs accept, drawn at random: breakpoints in
// order but not always over the whole range (a share beyond a class's last
// breakpoint, or a clearance between 2 m and a block's first, gives the
// lookup's -1), equivalents from 1 up to the largest of single precision and
// factors from nearly 0 up to 2.
class RandomTables {
public:
    explicit RandomTables(std::mt19937& random) : random_(random) {}

    std::string Pcu()
    {
        const double scales[] = {3, 60, 5000, FLT_MAX};
        const double scale = scales[std::uniform_int_distribution(0, 3)(random_)];
        auto pce = [&] { return Number(scale == FLT_MAX && Coin() ? FLT_MAX : Real(1, std::min(scale, 1e37))); };
        std::string text = "0 0";
        for (const double grade : Ascending(Coin() ? 0 : Real(0, 0.02), Coin() ? 1 : 0.1))
            text += " " + Number(grade);
        text += "\n0 0";
        for (int c = 2; c < 8; ++c)
            text += " " + pce();
        for (int cls = 1; cls <= 3; ++cls) {
            for (const double share : Ascending(Coin() ? 0 : Real(0, 0.1), Coin() ? 1 : Real(0.3, 0.9))) {
                text += "\n" + Number(share);
                for (int c = 1; c < 8; ++c)
                    text += " " + pce();
            }
        }
        return text + "\n";
    }

    std::string Fw()
    {
        // Factors of ordinary size, or down to 1e-30 in some tables.
        const bool tiny = Coin();
        auto factor = [&] { return Real(0, 1) < 0.1 ? 2.0 : tiny ? std::pow(10.0, -Real(0, 30)) : Real(0.3, 1.0); };
        std::string text = "0";
        for (int side = 0; side < 2; ++side) {
            double width = Real(3.4, 4.2);
            for (int k = 0; k < 4; ++k, width -= Real(0.05, 0.4))
                text += " " + Number(width);
        }
        for (int block = 0; block < 2; ++block) {
            // A block's first clearance below 2 m leaves a gap up to 2 m.
            std::vector<double> clearances{Coin() ? 2.0 : Real(1.5, 2.5)};
            for (int k = 1; k < 7; ++k)
                clearances.push_back(clearances.back() * Real(0.5, 0.95));
            if (Coin()) clearances.back() = 0;
            for (const double clearance : clearances) {
                text += "\n" + Number(clearance);
                for (int c = 1; c < 9; ++c)
                    text += " " + Number(factor());
            }
        }
        return text + "\n";
    }

private:
    double Real(double least, double largest) { return std::uniform_real_distribution(least, largest)(random_); }
    bool Coin() { return Real(0, 1) < 0.5; }
    static std::string Number(double x)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", x);
        return text;
    }
    // Six breakpoints from first to last, ascending.
    std::vector<double> Ascending(double first, double last)
    {
        std::vector<double> v;
        for (int k = 0; k < 6; ++k) {
            const double at = k == 0 || k == 5 ? k : k + Real(-0.3, 0.3);
            v.push_back(first + (last - first) * at / 5);
        }
        return v;
    }

    std::mt19937& random_;
};

// Cases as the programs write them, from inputs each field takes typed or
// from its up-down, calculated with the shipped tables, with tables the
// programs accept drawn at random, or with none (a window told its tables
// are missing computes fw, the passenger-car equivalents, fhv and V from
// empty tables), are read without a finding by both programs' windows and
// by the comparison.
TEST(CaseValueChecks, WhatTheProgramsWriteOpensWithoutAWord)
{
    FwTable shippedFw;
    PcuTable shippedPcu;
    ASSERT_TRUE(LoadFwTable(std::string(PELLWORTH_DATA_DIR) + "/WEAfw.ini", shippedFw));
    ASSERT_TRUE(LoadPcuTable(std::string(PELLWORTH_DATA_DIR) + "/WEApcu.ini", shippedPcu));
    // Written and read back by both programs' windows and the comparison.
    const auto opensWithoutAWord = [](const CaseFields& f, Edition edition) {
        const std::vector<std::string> lines = Lines(CaseFileText(f, edition));
        const CaseReadResult r = ParseCaseLines(lines, edition, Start(edition));
        ASSERT_TRUE(r) << CaseReadMessage(r, edition, "x");
        EXPECT_FALSE(r.findings.Any()) << CaseFindingsBox(r.findings, edition, CaseReader::Analysis)->text;
        const CaseReadResult comparison = CheckFileValues(TakeFileValues(lines, kChineseCaseLines), kFirstComparedLine);
        ASSERT_TRUE(comparison);
        EXPECT_FALSE(comparison.findings.Any())
            << CaseFindingsBox(comparison.findings, Edition::Chinese, CaseReader::Comparison)->text;
    };

    // A trailer-only movement on level terrain with a table whose shares end
    // at 0.50 gets the equivalent -1 and fhv -1, and its negative flow makes
    // the non-weaving density and the overall speed and density negative;
    // with a trailer equivalent of 50 it gets fhv 0.02.
    for (const auto& [trailer, last, fhv, negative] :
         {std::tuple{"2", "0.50", "-1", true}, std::tuple{"50", "1", "0.02", false}}) {
        SCOPED_TRACE(std::string("trailer equivalent ") + trailer + ", last share " + last);
        std::string table = "0 0 0 0.02 0.03 0.04 0.05 0.07\n0 0 1 1 1 1.05 1.1 1.2\n";
        for (int cls = 1; cls <= 3; ++cls)
            for (const char* share : {"0", "0.05", "0.10", "0.20", "0.30", last})
                table +=
                    std::string(share) + (cls == 3 ? " " + std::string(trailer) : std::string(" 2")) + " 2 2 2 2 2 2\n";
        PcuTable pcu;
        ASSERT_TRUE(ParsePcuTable(table, pcu));
        for (const Edition edition : {Edition::Chinese, Edition::English}) {
            CaseFields f = NewCaseFields(edition, "2024/3/5");
            f.flow = {"200", "0", "300", "0"};
            for (int c = 0; c < kClasses; ++c)
                for (int m = 0; m < kMovements; ++m)
                    f.percent[c][m] = c == (m == 0 ? 3 : 0) ? "100" : "0";
            UpdatePceAndFhv(f, pcu);
            ASSERT_EQ(f.fhv[0], fhv);
            CalculateWeaving(f, shippedFw, edition);
            for (const std::string* result : {&f.nwden, &f.awavs, &f.awden})
                EXPECT_EQ(result->front() == '-', negative) << *result;
            opensWithoutAWord(f, edition);
        }
    }

    std::mt19937 random(20240305);
    auto pick = [&random](int least, int largest) { return std::uniform_int_distribution(least, largest)(random); };
    auto whole = [&pick](int least, int largest) { return std::to_string(pick(least, largest)); };
    // A decimal of position / scale, typed or as its up-down writes it.
    auto decimal = [&](InputField field, int scale, int least, int largest) {
        const int position = pick(least, largest);
        if (Rule(field).upDown && pick(0, 1) == 0) return UpDownClick(field, position, Edition::Chinese).text;
        std::string digits = std::to_string(position / scale) + "." + std::to_string(position % scale);
        if (scale == 100 && position % scale < 10) digits.insert(digits.size() - 1, "0");
        return digits;
    };

    for (int n = 0; n < 600; ++n) {
        const Edition edition = n % 2 == 0 ? Edition::Chinese : Edition::English;
        SCOPED_TRACE("case " + std::to_string(n));
        // No tables, the shipped ones or tables drawn at random.
        FwTable fw;
        PcuTable pcu;
        if (n % 3 == 1) {
            fw = shippedFw;
            pcu = shippedPcu;
        } else if (n % 3 == 2) {
            RandomTables tables(random);
            const std::string fwText = tables.Fw();
            const std::string pcuText = tables.Pcu();
            ASSERT_TRUE(ParseFwTable(fwText, fw)) << fwText;
            ASSERT_TRUE(ParsePcuTable(pcuText, pcu)) << pcuText;
        }
        CaseFields f = NewCaseFields(edition, "2024/3/5");
        f.anaType = pick(1, 3);
        f.nlan = whole(2, 6);
        f.wvlen = whole(1, 800);
        f.width = decimal(InputField::Width, 100, 300, 500);
        f.cross = decimal(InputField::Cross, 10, 0, 50);
        f.obs = pick(0, 1);
        f.terr = pick(0, 1);
        f.grad = f.terr == 0 ? "0.0" : pick(0, 9) == 0 ? "-0" : decimal(InputField::Grade, 10, 0, 70);
        f.limit = whole(80, 110);
        f.fsp = FreeFlowSpeedFor(f.limit).fsp;
        std::array<bool, kMovements> typedFhv{};
        for (int m = 0; m < kMovements; ++m) {
            f.PHF[m] = decimal(InputField::PHF, 100, 25, 100);
            if (pick(0, 1) == 0) {
                f.flow[m] = whole(0, 99999);
                f.p15flow[m] = P15FromFlow(f.flow[m], f.PHF[m]).value();
            } else {
                f.p15flow[m] = whole(0, 99999);
                f.flow[m] = FlowFromP15(f.p15flow[m], f.PHF[m]).value();
            }
            // Now and then a movement of one vehicle class alone.
            const int only = pick(-4, 3);
            for (int c = 0; c < kClasses; ++c)
                f.percent[c][m] = only < 0 ? whole(0, 100) : c == only ? "100" : "0";
            typedFhv[static_cast<size_t>(m)] = pick(0, 3) == 0;
            if (typedFhv[static_cast<size_t>(m)]) f.fhv[m] = decimal(InputField::Fhv, 100, 10, 300);
        }
        UpdatePceAndFhv(f, pcu, typedFhv);
        CalculateWeaving(f, fw, edition);
        opensWithoutAWord(f, edition);
        if (HasFatalFailure()) return;
    }
}

// Every file refused before its values are read is told by both readers in
// three lines: the program's message, the file's path, and the cause, with
// its line where it has one.
TEST(CaseReader, RefusalsNameTheFileAndTheCause)
{
    TempDir tmp;
    const std::string good = platform::ToAnsi(Join(FreshLines(), "\r\n"));
    std::string bareCr = good;
    std::erase(bareCr, '\n');
    fs::create_directory(tmp.File("folder.WEA"));
    ASSERT_EQ(::mkfifo(tmp.File("fifo.WEA").c_str(), 0644), 0);
    fs::create_symlink(tmp.File("loop.WEA"), tmp.File("loop.WEA"));
    const std::string locked = tmp.Put("locked.WEA", good);
    ::chmod(locked.c_str(), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    tmp.File("socket.WEA").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string longCode(500, '7');

    const std::string missingZh = "檔案不存在，無法開啟";
    const std::string missingEn = "File doesn't exist!Can't open file.";
    const std::string formatZh = "檔案格式錯誤，無法開啟";
    const std::string formatEn = "Can't find file or File is unknown type!";
    struct Case {
        const char* name;
        std::string path;
        CaseReadError error;
        std::string zh; // the cause, below the first line and the path
        std::string en;
    };
    const Case cases[] = {
        {"missing", tmp.File("missing.WEA"), CaseReadError::CannotOpen, "找不到這個檔案。", "There is no such file."},
        {"not readable", locked, CaseReadError::CannotOpen, "沒有讀取這個檔案的權限。",
         "You do not have permission to read this file."},
        {"link to itself", tmp.File("loop.WEA"), CaseReadError::CannotOpen,
         "無法讀取這個檔案（系統錯誤代碼 " + std::to_string(ELOOP) + "）。",
         "The file could not be read (system error " + std::to_string(ELOOP) + ")."},
        {"folder", tmp.File("folder.WEA"), CaseReadError::NotCaseFile, "這是資料夾，不是檔案。",
         "This is a folder, not a file."},
        {"pipe", tmp.File("fifo.WEA"), CaseReadError::NotCaseFile, "這不是一般檔案，而是具名管道、裝置或通訊端。",
         "This is no regular file but a pipe, a device or a socket."},
        {"device", "/dev/null", CaseReadError::NotCaseFile, "這不是一般檔案，而是具名管道、裝置或通訊端。",
         "This is no regular file but a pipe, a device or a socket."},
        {"socket", tmp.File("socket.WEA"), CaseReadError::NotCaseFile, "這不是一般檔案，而是具名管道、裝置或通訊端。",
         "This is no regular file but a pipe, a device or a socket."},
        {"over the size limit", tmp.Put("huge.WEA", good + std::string(kMaxCaseFileBytes, ' ')),
         CaseReadError::NotCaseFile, "檔案大於 1048576 位元組，不是案例檔。",
         "The file is larger than 1048576 bytes; no case file is that large."},
        {"UTF-8 byte-order mark", tmp.Put("bom8.WEA", "\xEF\xBB\xBF" + good), CaseReadError::NotCaseFile,
         "檔案以 Unicode 位元組順序標記（BOM）開頭，是以 Unicode 儲存的文字；案例檔是 Big5 文字。",
         "The file begins with a Unicode byte-order mark: it was saved as Unicode text, and case files are Big5 "
         "text."},
        {"UTF-16 byte-order mark", tmp.Put("bom16.WEA", "\xFF\xFE"s + "1\0\r\0\n\0"s), CaseReadError::NotCaseFile,
         "檔案以 Unicode 位元組順序標記（BOM）開頭，是以 Unicode 儲存的文字；案例檔是 Big5 文字。",
         "The file begins with a Unicode byte-order mark: it was saved as Unicode text, and case files are Big5 "
         "text."},
        {"NUL byte", tmp.Put("nul.WEA", "1\r\nQRV\r\nMXPL\0\r\n"s), CaseReadError::NotCaseFile,
         "第 3 行有 NUL 位元組（0x00），這不是文字檔。", "Line 3 holds a NUL byte (0x00): this is no text file."},
        {"not Big5", tmp.Put("binary.WEA", "1\r\nQRV\r\n\xA4\xFD\r\nM\xFF\xFF\r\n"), CaseReadError::NotCaseFile,
         "第 4 行有不是 Big5 文字的位元組；案例檔是 Big5 文字。",
         "Line 4 holds bytes that are no Big5 text; case files are Big5 text."},
        {"empty", tmp.Put("empty.WEA", ""), CaseReadError::NotCaseFile, "檔案是空的。", "The file is empty."},
        {"bare CR line ends", tmp.Put("cr.WEA", bareCr), CaseReadError::NotCaseFile,
         "各行只以 CR 結束（沒有 LF），整個檔案成了一行；案例檔的各行以 CR LF 結束。",
         "Its lines end in a CR alone (no LF), so the whole file is one line; case files end their lines in CR LF."},
        {"type code 4", tmp.Put("type4.WEA", "4\r\nQRV\r\n"), CaseReadError::NotCaseFile,
         "第 1 行的值 '4' 不是分析型態代碼（1、2 或 3）", "Line 1: '4' is not a weaving type code (1, 2 or 3)"},
        {"no type code", tmp.Put("notes.WEA", "QRV notes\tMXPL\r\n2\r\n"), CaseReadError::NotCaseFile,
         "第 1 行的值 'QRV notes\\x09MXPL' 不是分析型態代碼（1、2 或 3）",
         "Line 1: 'QRV notes\\x09MXPL' is not a weaving type code (1, 2 or 3)"},
        {"a long line 1", tmp.Put("long.WEA", longCode + "\r\n"), CaseReadError::NotCaseFile,
         "第 1 行的值 '" + longCode.substr(0, kShownValueChars) + "...' 不是分析型態代碼（1、2 或 3）",
         "Line 1: '" + longCode.substr(0, kShownValueChars) + "...' is not a weaving type code (1, 2 or 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first[2][2] = {{missingZh, missingEn}, {formatZh, formatEn}};
        const bool format = c.error == CaseReadError::NotCaseFile;
        const auto check = [&] {
            bool same = true;
            for (const Edition edition : {Edition::Chinese, Edition::English}) {
                const bool zh = edition == Edition::Chinese;
                const std::string expected = first[format][zh ? 0 : 1] + "\n" + c.path + "\n" + (zh ? c.zh : c.en);
                const CaseReadResult r = ReadCaseFile(c.path, edition, Start(edition));
                same = same && r.error == c.error && CaseReadMessage(r, edition, c.path) == expected;
                EXPECT_EQ(CaseReadMessage(r, edition, c.path), expected);
            }
            CompareValues compared;
            const CaseReadResult r = ReadCompareCase(compared, 0, c.path);
            const std::string expected = first[format][0] + "\n" + c.path + "\n" + c.zh;
            EXPECT_EQ(CaseReadMessage(r, Edition::Chinese, c.path), expected);
            return same && r.error == c.error && CaseReadMessage(r, Edition::Chinese, c.path) == expected;
        };
        // Root reads any file: that read runs as a user whom the file's mode
        // binds.
        EXPECT_TRUE(c.path == locked ? AsOrdinaryUser({tmp.Path()}, check) : check());
    }
    // The comparison refuses a name of another extension before reading it.
    const CaseReadResult name = RefusedCaseFile(CaseRefusal::NotCaseName);
    EXPECT_EQ(CaseReadMessage(name, Edition::Chinese, "/x/a.wea"),
              formatZh + "\n/x/a.wea\n檔名不是以 .WEA 結尾，不是案例檔。");
    EXPECT_TRUE(ReadCaseFile(tmp.Put("good.WEA", good), Edition::Chinese, Start(Edition::Chinese)));
    ::close(listener);
}

TEST(CaseReader, Messages)
{
    CaseReadResult r = ParseCaseLines({"1", "", "", "", "", "", "", "", "", "", "", "two  500"}, Edition::English,
                                      Start(Edition::English));
    // Both programs in the three lines of every refusal: the message, the
    // file, the line with its value.
    const std::string head = "Can't find file or File is unknown type!\n/x/a.WEA\n";
    EXPECT_EQ(CaseReadMessage(r, Edition::English, "/x/a.WEA"), head + "Line 12: 'two' is not a valid integer value");
    EXPECT_EQ(CaseReadMessage(r, Edition::Chinese, "/x/a.WEA"),
              "檔案格式錯誤，無法開啟\n/x/a.WEA\n第 12 行的值 'two' 不是有效的整數");
    // A value of thousands of digits is quoted by its start.
    std::vector<std::string> lines = FreshLines();
    lines[17] = std::string(50000, '9') + "  0  0  0";
    r = ParseCaseLines(lines, Edition::English, Start(Edition::English));
    EXPECT_EQ(CaseReadMessage(r, Edition::English, "/x/a.WEA"),
              head + "Line 18: '" + std::string(kShownValueChars, '9') + "...' is not a valid floating point value");
    lines[17] = "0  0\t0  0";
    r = ParseCaseLines(lines, Edition::English, Start(Edition::English));
    EXPECT_EQ(CaseReadMessage(r, Edition::English, "/x/a.WEA"),
              head + "Line 18: '0\\x090' is not a valid floating point value");
    EXPECT_STREQ(CaseReadCaption(Edition::Chinese), "錯誤訊息視窗");
    EXPECT_STREQ(CaseReadCaption(Edition::English), "ERROR");
}

TEST(CaseReader, CeilScaledOnTheDecimalDigits)
{
    const struct {
        const char* text;
        int scale;
        std::optional<int> expected;
    } cases[] = {
        {"0.55", 2, 55},  {"0.9", 2, 90},          {"3.5", 1, 35},          {"2.2", 0, 3},
        {"2", 0, 2},      {"0.001", 2, 1},         {"-0.55", 1, -5},        {"-0.0", 2, 0},
        {" 3.75 ", 2, 375}, {"1e2", 0, 100},       {"0.5e-1", 2, 5},        {"1.", 0, 1},
        {".5", 0, 1},     {"+4.10", 1, 41},        {"0.29", 2, 29},         {"1.15", 2, 115},
        {"1e999", 0, INT_MAX}, {"-1e999", 0, INT_MIN}, {"1e-999", 2, 1},    {"99999999999999999999", 0, INT_MAX},
        {"", 0, std::nullopt}, {"abc", 0, std::nullopt}, {"1e", 0, std::nullopt}, {"1.2.3", 0, std::nullopt},
        {"-", 0, std::nullopt}, {"1 2", 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CeilScaled(c.text, c.scale), c.expected) << c.text;
}

TEST(CaseDate, FormatsAndTheCenturyWindow)
{
    const struct {
        const char* text;
        const char* format;
        bool ok;
        CalendarDate date;
    } cases[] = {
        {"2024/3/5", "yyyy/M/d", true, {2024, 3, 5}},
        {"3/5/2024", "M/d/yyyy", true, {2024, 3, 5}},
        {"3/5/2024", "d/M/yyyy", true, {2024, 5, 3}},
        {"03/05/24", "MM/dd/yy", true, {2024, 3, 5}},
        {"3/5/24", "M/d/yy", true, {2024, 3, 5}},   // not 1924
        {"3/5/43", "M/d/yy", true, {2043, 3, 5}},   // the window's last year
        {"3/5/44", "M/d/yy", true, {1944, 3, 5}},   // its first
        {"3/5/99", "M/d/yy", true, {1999, 3, 5}},
        {"2024-03-05", "yyyy-MM-dd", true, {2024, 3, 5}},
        {"2024年3月5日", "yyyy'年'M'月'd'日'", true, {2024, 3, 5}},
        {" 2024/3/5 ", "yyyy/M/d", true, {2024, 3, 5}},
        {"2024/2/29", "yyyy/M/d", true, {2024, 2, 29}},
        {"2023/2/29", "yyyy/M/d", false, {}},
        {"2024/13/1", "yyyy/M/d", false, {}},
        {"2024/3/5x", "yyyy/M/d", false, {}},
        {"2024-3-5", "yyyy-MM-dd", false, {}},
        {"Tue 3/5/2024", "ddd M/d/yyyy", true, {2024, 3, 5}},
        // The C locale's short format names the month.
        {"5 Mar 2024", "d MMM yyyy", true, {2024, 3, 5}},
        {"14 Dec 2026", "d MMM yyyy", true, {2026, 12, 14}},
        {"5 March 2024", "d MMMM yyyy", true, {2024, 3, 5}},
        {"5 Mrz 2024", "d MMM yyyy", false, {}},
        {"", "yyyy/M/d", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.format);
        CalendarDate got;
        EXPECT_EQ(ParseDate(c.text, c.format, 2024, got), c.ok);
        if (c.ok) {
            EXPECT_EQ(got, c.date);
        }
    }
}

TEST(CaseDate, ShortFormatFirstThenTheUnambiguousFormsThenToday)
{
    const CalendarDate today{2024, 3, 5};
    const struct {
        const char* text;
        const char* shortFormat;
        CalendarDate date;
        bool fellBack;
    } cases[] = {
        {"5/3/2024", "d/M/yyyy", {2024, 3, 5}, false},
        {"2023/12/31", "d/M/yyyy", {2023, 12, 31}, false},
        {"2023-12-31", "M/d/yy", {2023, 12, 31}, false},
        {"31.12.2023", "M/d/yy", {2024, 3, 5}, true},
        {"", "yyyy/M/d", {2024, 3, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CaseDateReading r = ReadCaseDate(c.text, c.shortFormat, today);
        EXPECT_EQ(r.date, c.date);
        EXPECT_EQ(r.fellBack, c.fellBack);
    }
}
