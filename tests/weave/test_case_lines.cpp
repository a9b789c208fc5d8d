/*
 * Tests the lowest layer of case files: splitting a line into values at pairs of blanks, trimming
 * blanks, decoding Big5 bytes with CR LF or bare LF line ends into lines, and loading a file with
 * each way it can be refused. The load test builds every bad input in a fresh temporary directory
 * and deletes the directory at the end.
 */
#include "weave/CaseLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using weave::CaseLoadError;

std::string TempDir()
{
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array; if it fails,
    // the files go straight into /tmp.
    char pattern[] = "/tmp/caselinesXXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CaseLines, SplitsAtTwoBlankSeparatorsKeepingEmptyValues)
{
    const struct {
        const char* line;
        std::vector<std::string> values;
    } cases[] = {
        {"2  500", {"2", "500"}},
        {"1800  1500  600  500", {"1800", "1500", "600", "500"}},
        {"      ", {"", "", "", ""}},
        {"a b  c", {"a b", "c"}},
        {"a   b", {"a", " b"}},
        {"single", {"single"}},
        {"", {""}},
    };
    // Two blanks separate, and a third stays with the next value: "a   b" gives "a" and " b", and
    // six blanks give four empty values.
    for (const auto& c : cases) EXPECT_EQ(weave::SplitValues(c.line), c.values) << c.line;
    EXPECT_EQ(weave::TrimBlanks("  97.0 "), "97.0");
    EXPECT_EQ(weave::TrimBlanks("   "), "");
}

TEST(CaseLines, DecodesBig5AndBothLineEnds)
{
    // "王" in Big5 is A4 FD.
    const weave::CaseLines lines = weave::DecodeCaseLines("1\r\n\xA4\xFD\nlast");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"1", "王", "last"}));
    EXPECT_TRUE(weave::DecodeCaseLines("").lines.empty());
    // A final line end adds no empty last line.
    EXPECT_EQ(weave::DecodeCaseLines("1\r\n").lines, std::vector<std::string>{"1"});
}

TEST(CaseLines, RefusesWhatIsNoCaseFile)
{
    const std::string dir = TempDir();
    // The explicit length of 7 keeps the embedded NUL byte, which a C-string constructor would cut
    // at.
    Write(dir + "/nul.WEA", std::string("1\r\n\0x\r\n", 7));
    Write(dir + "/bad.WEA", "1\r\n\xFF\xFF\r\n");
    Write(dir + "/big.WEA", std::string(2048, 'x'));
    Write(dir + "/ok.WEA", "1\r\n");
    ::mkdir((dir + "/folder.WEA").c_str(), 0700);
    ASSERT_EQ(::mkfifo((dir + "/fifo.WEA").c_str(), 0600), 0);

    EXPECT_EQ(weave::LoadCaseLines(dir + "/missing.WEA").error, CaseLoadError::CannotOpen);
    EXPECT_EQ(weave::LoadCaseLines(dir + "/nul.WEA").error, CaseLoadError::NulByte);
    EXPECT_EQ(weave::LoadCaseLines(dir + "/bad.WEA").error, CaseLoadError::NotBig5);
    // The 2048-byte file is checked against the 1024-byte limit passed here.
    EXPECT_EQ(weave::LoadCaseLines(dir + "/big.WEA", 1024).error, CaseLoadError::TooLarge);
    EXPECT_EQ(weave::LoadCaseLines(dir + "/folder.WEA").error, CaseLoadError::NotRegular);
    // A FIFO without a writer must not block the reader.
    EXPECT_EQ(weave::LoadCaseLines(dir + "/fifo.WEA").error, CaseLoadError::NotRegular);
    EXPECT_TRUE(weave::LoadCaseLines(dir + "/ok.WEA"));
    std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
