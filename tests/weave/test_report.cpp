/*
 * Tests the report module: the page's file name built from a clock time, HTML escaping, file URLs
 * for pictures, the page BuildReportHtml builds from a case's fields, and WriteReportFile, which
 * puts that page on disk. The string tests call the functions directly. The ReportFile fixture
 * gives each file test its own temporary folder, made in SetUp and removed with all its contents
 * in TearDown. The file tests read the written bytes back with ReadBytes and compare them with the
 * page after ToAnsi and CR LF line ends. When a write fails, they check both the message and that
 * the earlier page survives.
 */
#include "weave/FormTexts.h"
#include "weave/Report.h"
#include "golden_case.h"
#include "platform/core/Codepage.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace weave;
namespace fs = std::filesystem;

namespace {

// Holds all four characters EscapeHtml replaces; kEscaped is the form they must take, so finding
// kUserText raw in a page means some text went in unescaped.
const std::string kUserText = "<b>Tom & \"Jerry\"</b>";
const std::string kEscaped = "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;";

// Each search restarts one byte past the last hit, so overlapping matches count: Count("aaa",
// "aa") is 2.
size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST(ReportFileName, SecondsMinutesHoursWithoutLeadingZeros)
{
    // The name is the seconds, then the minutes, then the hours, each without a leading zero:
    // 14:05:09 gives "9514.htm". Both 1:11:01 and 11:01:01 give "1111.htm", so two times can share
    // a name.
    struct Case {
        int h, m, s;
        const char* name;
    } const cases[] = {
        {14, 5, 9, "9514.htm"}, {1, 11, 1, "1111.htm"}, {11, 1, 1, "1111.htm"},
        {0, 0, 0, "000.htm"},   {23, 59, 59, "595923.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportFileName(c.h, c.m, c.s), c.name) << c.h << ":" << c.m << ":" << c.s;
}

TEST(EscapeHtml, ReplacesTheFourMarkupCharacters)
{
    EXPECT_EQ(EscapeHtml(kUserText), kEscaped);
    EXPECT_EQ(EscapeHtml("a&&b"), "a&amp;&amp;b");
    // The single quote and non-ASCII bytes pass through unchanged; only the four markup characters
    // are replaced.
    EXPECT_EQ(EscapeHtml("O'Neil 王"), "O'Neil 王");
    EXPECT_EQ(EscapeHtml(""), "");
}

TEST(FileUrl, AbsolutePathsBecomeFileUrlsThatKeepTheirBytes)
{
    EXPECT_EQ(FileUrl(""), "");
    EXPECT_EQ(FileUrl("/opt/pellworth/weav1.bmp"), "file:///opt/pellworth/weav1.bmp");
    // Characters that would end the attribute, start markup or be read as a
    // fragment, query or escape are encoded.
    EXPECT_EQ(FileUrl("/a b/#1?\"<&>%.gif"), "file:///a%20b/%231%3F%22%3C%26%3E%25.gif");
    // Non-ASCII names travel as their UTF-8 bytes, whatever the page's code page.
    EXPECT_EQ(FileUrl("/home/王/r.htm"), "file:///home/%E7%8E%8B/r.htm");
}

// Every control text the report quotes goes in escaped: the descriptive
// fields, the heading, the date, the combo's typed limit, grid cells and
// result labels.
TEST(BuildReportHtml, EveryInsertedControlTextIsEscaped)
{
    // NewCaseFields also gets kUserText. The 14 fields and 4 grid cells set below make 18 places,
    // and the page must hold 19 escaped copies and no raw one.
    for (const Edition edition : {Edition::Chinese, Edition::English}) {
        CaseFields f = NewCaseFields(edition, kUserText);
        for (std::string* s : {&f.title, &f.anaman, &f.compan, &f.anatime, &f.FD, &f.junction, &f.jurisdict,
                               &f.anayear, &f.prodescript, &f.limit, &f.fsp, &f.optype, &f.awlev, &f.cap15})
            *s = kUserText;
        f.flow[2] = kUserText;
        f.percent[3][1] = kUserText;
        f.pcu[1][3] = kUserText;
        f.eqflow[0] = kUserText;
        const std::string html = BuildReportHtml(f, {}, edition);
        EXPECT_EQ(Count(html, kUserText), 0u);
        EXPECT_EQ(Count(html, kEscaped), 19u);
    }
}

TEST(BuildReportHtml, PicturePathsAreAbsoluteFileUrls)
{
    // The context gives two picture paths, used as they are, and a folder the page joins with
    // weav1.bmp.
    const ReportContext ctx{"/data/Img/QRV.gif", "/data/Img/qrv_logo_s.gif", "/opt/p/"};
    const std::string zh = BuildReportHtml(NewCaseFields(Edition::Chinese, "d"), ctx, Edition::Chinese);
    EXPECT_NE(zh.find("src=\"file:///data/Img/QRV.gif\""), std::string::npos);
    EXPECT_NE(zh.find("src=\"file:///data/Img/qrv_logo_s.gif\""), std::string::npos);
    EXPECT_NE(zh.find("src=\"file:///opt/p/weav1.bmp\""), std::string::npos);
    // The English page names the diagram with the doubled separator it always had.
    const std::string en = BuildReportHtml(NewCaseFields(Edition::English, "d"), ctx, Edition::English);
    EXPECT_NE(en.find("src=\"file:///opt/p///weav1.bmp\""), std::string::npos);
    // No picture found at start: empty sources.
    const std::string none = BuildReportHtml(NewCaseFields(Edition::Chinese, "d"), {}, Edition::Chinese);
    EXPECT_EQ(Count(none, "src=\"\""), 2u);
}

TEST(BuildReportHtml, ComboTextsFollowTheSelectedItemPerEdition)
{
    // Each case gives the obs and terr indices and the text expected beside the edition's label;
    // -1, no selected item, must give an empty cell.
    struct Case {
        Edition edition;
        int obs, terr;
        const char* obsText;
        const char* terrText;
    } const cases[] = {
        {Edition::Chinese, 0, 0, "單邊", "平坦路段"}, {Edition::Chinese, 1, 1, "雙邊", "坡度路段"},
        {Edition::English, 0, 0, "Single", "Level"},  {Edition::English, 1, 1, "Double", "Grade"},
        {Edition::English, -1, -1, "", ""},
    };
    for (const Case& c : cases) {
        CaseFields f = NewCaseFields(c.edition, "d");
        f.obs = c.obs;
        f.terr = c.terr;
        const std::string html = BuildReportHtml(f, {}, c.edition);
        const FormLabels& lab = Labels(c.edition);
        // The searched text joins the label, the full-width colon and the centred cell, so the
        // value must sit in the cell right after its own label.
        EXPECT_NE(html.find(std::string(lab.obs) + "：</td><td align=\"center\">" + c.obsText + "</td>"),
                  std::string::npos);
        EXPECT_NE(html.find(std::string(lab.terr) + "：</td><td align=\"center\">" + c.terrText + "</td>"),
                  std::string::npos);
    }
}

class ReportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, which is why it
        // gets the writable buffer templ.data().
        std::string templ = (fs::temp_directory_path() / "report-XXXXXX").string();
        dir_ = ::mkdtemp(templ.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ReportFile, WritesBig5WithCrLfAndReplacesTheWholeContent)
{
    // The 20000 bytes written first check that the report replaces the old content: any old byte
    // left past the new page would show in the comparison.
    const std::string path = (dir_ / "1111.htm").string();
    std::ofstream(path) << std::string(20000, 'x');
    const FileResult r = WriteReportFile(path, "<td>分析結果</td>\n<p>\n", Edition::Chinese);
    ASSERT_TRUE(r.ok) << r.message;
    // ToAnsi converts the Chinese text, and each "\n" becomes "\r\n".
    EXPECT_EQ(ReadBytes(path), platform::ToAnsi("<td>分析結果</td>") + "\r\n<p>\r\n");
}

TEST_F(ReportFile, CharactersBig5LacksAreWrittenAsCharacterReferences)
{
    const std::string path = (dir_ / "1111.htm").string();
    CaseFields f = NewCaseFields(Edition::Chinese, "d");
    // These characters have no Big5 form, so they must come out as decimal references: é is U+00E9
    // = 233, ü is U+00FC = 252, 张 is U+5F20 = 24352. The & is still written as &amp;.
    f.anaman = "José Müller";
    f.compan = "张 & QRV";
    const std::string html = BuildReportHtml(f, {}, Edition::Chinese);
    ASSERT_TRUE(WriteReportFile(path, html, Edition::Chinese).ok);
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find(">Jos&#233; M&#252;ller</td>"), std::string::npos);
    EXPECT_NE(bytes.find(">&#24352; &amp; QRV</td>"), std::string::npos);
    // No '?' anywhere means no character fell back to a question mark.
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    // The rest of the page is the same bytes as before.
    f.anaman = "x";
    f.compan = "y";
    std::string plain = platform::ToCrLf(platform::ToAnsi(BuildReportHtml(f, {}, Edition::Chinese)));
    plain.replace(plain.find(">x</td>"), 7, ">Jos&#233; M&#252;ller</td>");
    plain.replace(plain.find(">y</td>"), 7, ">&#24352; &amp; QRV</td>");
    EXPECT_EQ(bytes, plain);
}

// A report that cannot be written says so and why, in the edition's words,
// and leaves the page written before whole.
TEST_F(ReportFile, FailureIsToldWithItsCauseAndKeepsThePreviousPage)
{
    // A case either writes into a subfolder that does not exist, or writes 4000 bytes while a
    // 100-byte FileSizeLimit is held. The message must match the edition's words exactly.
    struct Case {
        const char* label;
        bool folderGone;
        Edition edition;
        const char* message;
    } const cases[] = {
        {"folder gone", true, Edition::Chinese, "報表無法寫入：報表資料夾不存在。"},
        {"folder gone", true, Edition::English, "The report could not be written: the report folder does not exist."},
        {"disk full", false, Edition::Chinese, "報表無法寫入：報表超過系統允許的檔案大小。"},
        {"disk full", false, Edition::English,
         "The report could not be written: the report is larger than the system allows."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = (dir_ / (c.folderGone ? "gone/9514.htm" : "9514.htm")).string();
        FileResult r;
        if (c.folderGone) {
            r = WriteReportFile(path, "<html>\n", c.edition);
        } else {
            ASSERT_TRUE(WriteReportFile(path, "<p>before</p>\n", c.edition).ok);
            // ok() is asserted first, so the failure that follows comes from the write and not
            // from a limit that was never set.
            FileSizeLimit full(100);
            ASSERT_TRUE(full.ok());
            r = WriteReportFile(path, std::string(4000, 'x'), c.edition);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        if (c.folderGone)
            EXPECT_FALSE(fs::exists(path));
        else
            EXPECT_EQ(ReadBytes(path), "<p>before</p>\r\n");
    }
    // An errno with no words of its own is shown by its number; EIO is 5 here.
    EXPECT_EQ(ReportNotWritten(Edition::English, EIO), "The report could not be written: system error 5.");
    EXPECT_EQ(ReportNotWritten(Edition::Chinese, ENOSPC), "報表無法寫入：磁碟空間已滿。");
}

// Someone who put a link in the report's place does not get the link's
// target written: the report takes the name, the target stays.
TEST_F(ReportFile, LinkInPlaceOfTheReportIsReplacedNotWrittenThrough)
{
    // The report path is a symbolic link to another file. The write must replace the link with a
    // regular file rather than follow it, so the target keeps "precious".
    const std::string target = (dir_ / "precious.txt").string();
    std::ofstream(target) << "precious";
    const std::string path = (dir_ / "9514.htm").string();
    fs::create_symlink(target, path);
    ASSERT_TRUE(WriteReportFile(path, "<p>page</p>\n", Edition::English).ok);
    EXPECT_EQ(ReadBytes(target), "precious");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadBytes(path), "<p>page</p>\r\n");
}
