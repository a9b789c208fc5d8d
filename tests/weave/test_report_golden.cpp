// Exact bytes of the report and the case file for the cases in tests/golden:
// each folder holds fields.txt and the expected files in the system code page.

#include "weave/CaseFile.h"
#include "weave/Report.h"
#include "golden_case.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Holds one subfolder per golden case; the path comes from the PELLWORTH_GOLDEN_DIR build macro.
const std::string kGolden = PELLWORTH_GOLDEN_DIR;

// Names the first line that differs, so a failure reads without a hex dump.
std::string FirstDifference(const std::string& got, const std::string& want)
{
    // Bytes are compared up to the first mismatch or the end of the shorter string. Newlines are
    // counted, so `line` is 1-based and `start` is the offset where the differing line begins.
    // Both strings agree up to there, so one start serves both. If one string is a prefix of the
    // other, the sizes tell them apart.
    size_t line = 1, start = 0, i = 0;
    for (; i < got.size() && i < want.size() && got[i] == want[i]; ++i) {
        if (got[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    // With no later newline, find gives npos, and substr then takes the rest of the string.
    auto lineAt = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "line " + std::to_string(line) + "\n got: " + lineAt(got) + "\nwant: " + lineAt(want) +
           "\n(sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) + ")";
}

// Owns a fresh temporary folder for one test and deletes it with all its contents on destruction.
class TempDir {
public:
    TempDir()
    {
        std::string templ = (fs::temp_directory_path() / "golden-XXXXXX").string();
        path_ = ::mkdtemp(templ.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, ReportFileBytes)
{
    const std::string dir = kGolden + "/" + GetParam();
    const GoldenCase c = LoadGoldenCase(dir + "/fields.txt");
    TempDir tmp;
    const std::string path = tmp.File("9514.htm");
    const weave::FileResult r = weave::BuildReport(path, c.fields, c.context, c.edition);
    ASSERT_TRUE(r.ok) << r.message;
    const std::string got = ReadBytes(path);
    const std::string want = ReadBytes(dir + "/expected.htm");
    // == with FirstDifference prints only the differing line, not both whole files as EXPECT_EQ
    // would.
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
}

TEST_P(Golden, CaseFileBytes)
{
    const std::string dir = kGolden + "/" + GetParam();
    const GoldenCase c = LoadGoldenCase(dir + "/fields.txt");
    TempDir tmp;
    const std::string path = tmp.File("case.WEA");
    const weave::FileResult r = weave::SaveCaseFile(path, c.fields, c.edition);
    ASSERT_TRUE(r.ok) << r.message;
    const std::string got = ReadBytes(path);
    const std::string want = ReadBytes(dir + "/expected.WEA");
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
}

// The generator turns each folder name into the test's suffix, as in
// Cases/Golden.ReportFileBytes/calc_en.
INSTANTIATE_TEST_SUITE_P(Cases, Golden,
                         ::testing::Values("new_zh", "new_en", "calc_zh", "calc_en", "odd_inputs_zh"),
                         [](const auto& param) { return std::string(param.param); });

} // namespace
