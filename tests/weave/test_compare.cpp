// The case comparison's core: which line of a case file fills which value of
// a column, the page's exact bytes for the selections in tests/golden/compare
// (written by make_golden.py there), and the new-file rule of its report.

#include "weave/Compare.h"
#include "weave/Report.h"
#include "golden_case.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace weave;
namespace fs = std::filesystem;

namespace {

// Folder under the build's golden root that holds a cases subfolder of case files, plus one
// subfolder per selection with its selection.txt and expected.htm, as CompareGolden reads them.
const std::string kGolden = std::string(PELLWORTH_GOLDEN_DIR) + "/compare";

// Lines 1 to `count` of a file in which every value names its place: line n
// of several values holds "n.0  n.1  n.2  n.3", any other line "n".
std::vector<std::string> PlaceLines(int count)
{
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
        const std::string s = std::to_string(n);
        const bool several = n == 12 || n == 13 || n == 16 || (n >= 18 && n <= 30);
        lines.push_back(several ? s + ".0  " + s + ".1  " + s + ".2  " + s + ".3" : n == 17 ? s + " " : s);
    }
    lines[0] = "2";
    return lines;
}

// Makes a fresh folder with mkdtemp and removes it, with everything inside, when it goes out of
// scope.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's own writable buffer, not
        // a copy.
        std::string templ = (fs::temp_directory_path() / "compare-XXXXXX").string();
        path_ = ::mkdtemp(templ.data());
    }
    ~TempDir()
    {
        // Gives the owner full rights back first, so remove_all can still enter and empty the
        // folder even if a test took them away.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path_);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Path() const { return path_.string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Sorted, so a listing is stable to compare; the tests use it to prove that a failed write
        // left nothing behind.
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

} // namespace

// ---------------------------------------------------------------------------
// The line map

TEST(ReadCompareCase, EveryValueComesFromItsLineAndPlace)
{
    CompareValues v;
    // Only column 1 is filled, so columns 0 and 2 can be checked as untouched below.
    ReadCompareCase(v, 1, PlaceLines(42));
    // Each row names a value, a getter that looks the value up only when called (after reading),
    // and the text it must hold.
    struct Expect {
        const char* what;
        std::function<const std::string&()> got;
        const char* want;
    };
    const Expect table[] = {
        {"N", [&]() -> auto& { return v.GeoValues[GeoLanes][1]; }, "12.0"},
        {"L", [&]() -> auto& { return v.GeoValues[GeoLength][1]; }, "12.1"},
        {"width", [&]() -> auto& { return v.GeoValues[GeoWidth][1]; }, "13.0"},
        {"clearance", [&]() -> auto& { return v.GeoValues[GeoCross][1]; }, "13.1"},
        {"obstacle", [&]() -> auto& { return v.GeoValues[GeoObs][1]; }, "14"},
        {"terrain", [&]() -> auto& { return v.GeoValues[GeoTerr][1]; }, "15"},
        {"grade", [&]() -> auto& { return v.GeoValues[GeoGrade][1]; }, "16.0"},
        {"limit", [&]() -> auto& { return v.GeoValues[GeoLimit][1]; }, "16.1"},
        {"FF", [&]() -> auto& { return v.GeoValues[GeoFreeFlow][1]; }, "17"},
        {"Q B-D", [&]() -> auto& { return v.FlowValues[FlowQ][1][1]; }, "18.1"},
        {"PHF A-D", [&]() -> auto& { return v.FlowValues[FlowPHF][1][2]; }, "19.2"},
        {"q B-C", [&]() -> auto& { return v.FlowValues[FlowQ15][1][3]; }, "20.3"},
        {"mix car A-C", [&]() -> auto& { return v.MixValues[1][0][0]; }, "21.0"},
        {"mix trailer B-C", [&]() -> auto& { return v.MixValues[1][3][3]; }, "24.3"},
        {"PCE bus B-D", [&]() -> auto& { return v.PceValues[1][1][1]; }, "26.1"},
        {"PCE trailer A-D", [&]() -> auto& { return v.PceValues[1][3][2]; }, "28.2"},
        {"fhv B-C", [&]() -> auto& { return v.FhvValues[1][3]; }, "29.3"},
        {"V A-C", [&]() -> auto& { return v.EqFlowValues[1][0]; }, "30.0"},
        {"operation", [&]() -> auto& { return v.ResultValues[ResOpType][1]; }, "31"},
        {"Sw", [&]() -> auto& { return v.ResultValues[ResWeavingSpeed][1]; }, "32"},
        {"Snw", [&]() -> auto& { return v.ResultValues[ResNonWeavingSpeed][1]; }, "33"},
        {"Dw", [&]() -> auto& { return v.ResultValues[ResWeavingDensity][1]; }, "34"},
        {"Dnw", [&]() -> auto& { return v.ResultValues[ResNonWeavingDensity][1]; }, "35"},
        {"LOS w", [&]() -> auto& { return v.ResultValues[ResWeavingLos][1]; }, "36"},
        {"LOS nw", [&]() -> auto& { return v.ResultValues[ResNonWeavingLos][1]; }, "37"},
        {"S", [&]() -> auto& { return v.ResultValues[ResSpeed][1]; }, "38"},
        {"LOS", [&]() -> auto& { return v.ResultValues[ResLos][1]; }, "39"},
        {"capacity", [&]() -> auto& { return v.ResultValues[ResCap15][1]; }, "40"},
        {"fw", [&]() -> auto& { return v.ResultValues[ResFw][1]; }, "41"},
        {"D", [&]() -> auto& { return v.ResultValues[ResDensity][1]; }, "42"},
    };
    // The row name is streamed into the failure message, so a mismatch says which value it was.
    for (const Expect& e : table) EXPECT_EQ(e.got(), e.want) << e.what;
    EXPECT_EQ(v.CaseAnaType[1], 2);
    // The other columns are untouched.
    EXPECT_EQ(v.CaseAnaType[0], 0);
    EXPECT_EQ(v.GeoValues[GeoLanes][0], "");
    EXPECT_EQ(v.ResultValues[ResDensity][2], "");
}

TEST(ReadCompareCase, ShortFilesAndShortLinesGiveEmptyValues)
{
    std::vector<std::string> lines = PlaceLines(40); // an English program's file
    lines[11] = "3";                                  // line 12 without L
    lines[24] = "      ";                             // PCEs before the first calculation
    // Only the first four places of a line are read.
    lines[28] = "a  b  c  d  e";                      // a fifth value is ignored
    CompareValues v;
    ReadCompareCase(v, 0, lines);
    EXPECT_EQ(v.GeoValues[GeoLanes][0], "3");
    EXPECT_EQ(v.GeoValues[GeoLength][0], "");
    EXPECT_EQ(v.PceValues[0][0], (Row4{"", "", "", ""}));
    EXPECT_EQ(v.PceValues[0][1][0], "26.0");
    EXPECT_EQ(v.FhvValues[0], (Row4{"a", "b", "c", "d"}));
    EXPECT_EQ(v.ResultValues[ResCap15][0], "40");
    EXPECT_EQ(v.ResultValues[ResFw][0], "");
    EXPECT_EQ(v.ResultValues[ResDensity][0], "");

    // Nothing but the type line: every value empty, whatever was there.
    ReadCompareCase(v, 0, std::vector<std::string>{"3"});
    EXPECT_EQ(v.CaseAnaType[0], 3);
    EXPECT_EQ(v.GeoValues[GeoLanes][0], "");
    EXPECT_EQ(v.FhvValues[0], (Row4{"", "", "", ""}));
    EXPECT_EQ(v.ResultValues[ResCap15][0], "");
}

TEST(ReadCompareCase, TextsStayAsSavedWholeAndUnconverted)
{
    std::vector<std::string> lines = PlaceLines(42);
    lines[2] = "QRV  KALDORINE  MXPL"; // blanks in a descriptive line shift nothing
    lines[10] = "";
    // The trailing blank is dropped, but the text "97.0" is kept as written, not reformatted as a
    // number.
    lines[16] = "97.0 ";
    // The values stay text; none is parsed, so the comma, hex and exponent forms come back
    // unchanged.
    lines[17] = "1,800  0x10  1e3  -0";
    lines[30] = "???";
    lines[35] = "???";
    lines[15] = "0  " + std::string(300, '9'); // longer than any fixed buffer
    CompareValues v;
    ReadCompareCase(v, 2, lines);
    EXPECT_EQ(v.GeoValues[GeoFreeFlow][2], "97.0");
    EXPECT_EQ(v.FlowValues[FlowQ][2], (Row4{"1,800", "0x10", "1e3", "-0"}));
    EXPECT_EQ(v.ResultValues[ResOpType][2], "???");
    EXPECT_EQ(v.ResultValues[ResWeavingLos][2], "???");
    EXPECT_EQ(v.GeoValues[GeoLimit][2], std::string(300, '9'));
    EXPECT_EQ(v.GeoValues[GeoLanes][2], "12.0");
}

TEST(ReadCompareCase, TypeCodeIsTheLeadingNumberOrZero)
{
    // Leading blanks are skipped and trailing text is ignored; an empty or non-numeric line gives
    // 0, and so does a number too large for int, instead of a wrapped value.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"3", 3}, {" 2", 2}, {"2 x", 2}, {"", 0}, {"A", 0},
                                                 {"99999999999", 0}};
    for (const auto& [line, code] : cases) {
        CompareValues v;
        ReadCompareCase(v, 0, std::vector<std::string>{line});
        EXPECT_EQ(v.CaseAnaType[0], code) << '"' << line << '"';
    }
}

TEST(ReadCompareCase, FilesThatAreNoCaseLeaveTheColumnAsItWas)
{
    TempDir dir;
    CompareValues v;
    ReadCompareCase(v, 0, PlaceLines(42));
    // A copy of the column after a good read, compared at the end against what the failed reads
    // left.
    const CompareValues before = v;

    // A file that cannot be opened is the one case reported as CannotOpen; everything below is
    // NotCaseFile.
    EXPECT_EQ(ReadCompareCase(v, 0, dir.File("missing.WEA")).error, CaseReadError::CannotOpen);
    // Everything that exists but is no case file is told as such.
    EXPECT_EQ(ReadCompareCase(v, 0, dir.Path()).error, CaseReadError::NotCaseFile);
    // A FIFO without a writer would block an ordinary open.
    const std::string fifo = dir.File("pipe.WEA");
    // A FIFO in the temp folder; the read must refuse it rather than wait for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadCompareCase(v, 0, fifo).error, CaseReadError::NotCaseFile);
    const std::string big = dir.File("big.WEA");
    // One byte over kMaxCaseFileBytes, filled with digits, so its size is the only reason to
    // refuse it.
    std::ofstream(big, std::ios::binary) << std::string(kMaxCaseFileBytes + 1, '1');
    EXPECT_EQ(ReadCompareCase(v, 0, big).error, CaseReadError::NotCaseFile);
    // An empty file, a first line that is not a number, and type 9 are each refused.
    const std::pair<const char*, const char*> texts[] = {
        {"empty.WEA", ""}, {"notes.WEA", "meeting notes\r\n2\r\n"}, {"type9.WEA", "9\r\nQRV\r\n"}};
    for (const auto& [name, text] : texts) {
        std::ofstream(dir.File(name), std::ios::binary) << text;
        EXPECT_EQ(ReadCompareCase(v, 0, dir.File(name)).error, CaseReadError::NotCaseFile) << name;
    }

    // After every refusal, column 0 still holds what the good read put there.
    EXPECT_EQ(v.GeoValues, before.GeoValues);
    EXPECT_EQ(v.ResultValues, before.ResultValues);
    EXPECT_EQ(v.CaseAnaType, before.CaseAnaType);
}

TEST(ReadCompareCase, ReadsBig5FilesWithCrLf)
{
    CompareValues v;
    // caseB.WEA is stored in Big5 with CR LF line ends. The expected values below are UTF-8 and
    // end with no CR, so the reader converts the text and strips the line ends.
    ASSERT_EQ(ReadCompareCase(v, 1, kGolden + "/cases/caseB.WEA").error, CaseReadError::None);
    EXPECT_EQ(v.ResultValues[ResOpType][1], "A&B <受限> \"型\"");
    EXPECT_EQ(v.GeoValues[GeoLimit][1], "95");
    EXPECT_EQ(v.GeoValues[GeoFreeFlow][1], "99.5");
    EXPECT_EQ(v.ResultValues[ResDensity][1], "47.9");
}

// ---------------------------------------------------------------------------
// The page

namespace {

// The row-group names that the ticks= line of selection.txt uses, in the order of CompareTicks'
// indexes; the name "all" ticks every group.
constexpr const char* kGroupNames[kCompareRows] = {
    "lannum", "width", "cross", "obs",     "fw",      "terr",   "grad", "wvlen", "limit", "flow", "PHF",
    "p15",    "percent", "pce", "fhv",     "fsp",     "adjflow", "optype", "avs", "den",   "lev",  "15cap"};

// One selection's inputs: the case file name for each column (empty means no case), the ticked
// rows, and the watermark and logo texts.
struct Selection {
    std::array<std::string, kCompareCases> cases;
    CompareTicks ticks{};
    std::string watermark, logo;
};

// Reads key=value lines; keys it does not know are skipped.
Selection LoadSelection(const std::string& path)
{
    Selection s;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key.size() == 5 && key.compare(0, 4, "case") == 0) {
            // The digit after "case" picks the column; for example, "case2" fills cases[1].
            s.cases[static_cast<size_t>(key[4] - '1')] = value;
        } else if (key == "ticks") {
            std::stringstream names(value);
            std::string name;
            // Comma-separated group names, each ticking its row.
            while (std::getline(names, name, ',')) {
                for (int g = 0; g < kCompareRows; ++g)
                    if (name == "all" || name == kGroupNames[g]) s.ticks[static_cast<size_t>(g)] = true;
            }
        } else if (key == "watermark") {
            s.watermark = value;
        } else if (key == "logo") {
            s.logo = value;
        }
    }
    return s;
}

// Names the first line that differs.
std::string FirstDifference(const std::string& got, const std::string& want)
{
    size_t line = 1, start = 0;
    for (size_t i = 0; i < got.size() && i < want.size() && got[i] == want[i]; ++i) {
        if (got[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    // Takes the text from start up to the next newline or the end of the string, for each side.
    auto lineAt = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "line " + std::to_string(line) + "\n got: " + lineAt(got) + "\nwant: " + lineAt(want);
}

} // namespace

// Each parameter names one selection folder under kGolden.
class CompareGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(CompareGolden, ReportFileBytes)
{
    const std::string dir = kGolden + "/" + GetParam();
    const Selection s = LoadSelection(dir + "/selection.txt");
    CompareValues values;
    CompareChosen chosen{};
    // Columns whose case name is empty are neither read nor chosen, so they are still empty when
    // the page is built.
    for (size_t c = 0; c < kCompareCases; ++c) {
        if (s.cases[c].empty()) continue;
        ASSERT_EQ(ReadCompareCase(values, static_cast<int>(c), kGolden + "/cases/" + s.cases[c]).error,
                  CaseReadError::None);
        chosen[c] = true;
    }
    TempDir tmp;
    std::string path;
    // The target folder is new, so 9514.htm is free and the report must get exactly that name.
    const FileResult r = WriteCompareReport(tmp.Path(), "9514.htm",
                                            BuildCompareHtml(values, chosen, s.ticks, s.watermark, s.logo), path);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(path, tmp.File("9514.htm"));
    const std::string got = ReadBytes(path);
    const std::string want = ReadBytes(dir + "/expected.htm");
    // Compared with == and reported as the first differing line, so a failure does not print two
    // whole pages.
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
}

INSTANTIATE_TEST_SUITE_P(Selections, CompareGolden,
                         ::testing::Values("all_three", "none_two", "only_case2", "cases_1_3", "some_rows"),
                         [](const auto& param) { return std::string(param.param); });

TEST(BuildCompareHtml, RowsOfUnreadColumnsAndTheirCodeCells)
{
    // A column that was never read: empty values keep their units, and an
    // empty obstacle or terrain code is not "0".
    CompareValues v;
    CompareTicks ticks{};
    ticks[RowObs] = ticks[RowCap15] = true;
    // Only column 2 is chosen, and it was never read.
    const std::string html = BuildCompareHtml(v, {false, false, true}, ticks, "", "");
    EXPECT_NE(html.find("<td width=100 align=\"center\">雙邊</td>\n"), std::string::npos);
    EXPECT_NE(html.find("<td width=100 align=\"center\">          vph</td></tr>\n"), std::string::npos);
    // An empty logo gives an empty src attribute.
    EXPECT_NE(html.find("src=\"\""), std::string::npos); // no pictures
}

// ---------------------------------------------------------------------------
// The report file

class CompareReportFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path;
};

TEST_F(CompareReportFile, NeverReplacesAReportOfTheSameName)
{
    std::ofstream(dir.File("9514.htm"), std::ios::binary) << "analysis";
    std::ofstream(dir.File("9514_2.htm"), std::ios::binary) << "analysis 2";
    // With 9514.htm and 9514_2.htm taken, the report goes to 9514_3.htm, and "\n" is written as
    // "\r\n".
    ASSERT_TRUE(WriteCompareReport(dir.Path(), "9514.htm", "a\n", path).ok);
    EXPECT_EQ(path, dir.File("9514_3.htm"));
    EXPECT_EQ(ReadBytes(path), "a\r\n");
    EXPECT_EQ(ReadBytes(dir.File("9514.htm")), "analysis");
    EXPECT_EQ(ReadBytes(dir.File("9514_2.htm")), "analysis 2");

    // A second page in the same second gets its own file too.
    ASSERT_TRUE(WriteCompareReport(dir.Path(), "9514.htm", "b\n", path).ok);
    EXPECT_EQ(path, dir.File("9514_4.htm"));
    EXPECT_EQ(ReadBytes(dir.File("9514_3.htm")), "a\r\n");
}

TEST_F(CompareReportFile, MissingFolderFailsAndCreatesNothing)
{
    // Preset so the test can see that a failed write leaves the output path alone.
    path = "unchanged";
    const FileResult r = WriteCompareReport(dir.File("gone"), "9514.htm", "a\n", path);
    EXPECT_FALSE(r.ok);
    // rfind(x, 0) == 0 is a prefix test: the message must begin with this text, the full target
    // path and a newline.
    EXPECT_EQ(r.message.rfind("無法寫入比較報表：" + dir.File("gone/9514.htm") + "\n", 0), 0u) << r.message;
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(CompareReportFile, WriteThatFailsHalfwayLeavesNoFile)
{
    FileResult r;
    {
        // The 1000-byte write happens while `full` (100) is alive; the test expects it to fail and
        // leave no file, whole or partial.
        FileSizeLimit full(100);
        ASSERT_TRUE(full.ok());
        r = WriteCompareReport(dir.Path(), "9514.htm", std::string(1000, 'x'), path);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(dir.Names().empty());
}
