// The probe is the stable command-line entry to the calculation; its output
// format is relied on by other checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// status is the probe's exit code, or -1 if it did not exit normally; out holds stdout and stderr
// together.
struct ProbeRun {
    int status;
    std::string out;
};

// Writes input to a file, runs the probe on it as stdin with the given options and table paths,
// and captures everything it prints. fwPath can be replaced, so a damaged fw table can be passed
// in.
ProbeRun RunProbe(const std::string& input, const std::string& args = "",
                  const std::string& fwPath = PELLWORTH_DATA_DIR "/WEAfw.ini")
{
    // ctest runs the tests of this file side by side: one input file each.
    const std::string in = ::testing::TempDir() + "/probe_in_" + std::to_string(getpid()) + ".txt";
    std::ofstream(in, std::ios::binary) << input;
    // 2>&1 merges error messages into the captured text, so the failure tests can search r.out for
    // them.
    const std::string cmd = std::string(WEAVE_PROBE_PATH) + " " + args + " --fw " + fwPath +
                            " --pcu " PELLWORTH_DATA_DIR "/WEApcu.ini < " + in + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ProbeRun r{-1, {}};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// One field per line, a name then its value or values; flow, phf and fhv take four each.
const char* const kWorkedExample =
    "type 1\nlanes 2\nwidth 3.75\nclearance 2.0\nobstacle 0\nterrain 0\ngrade 0\nlength 500\n"
    "flow 1000 800 600 400\nphf 0.9 0.9 0.9 0.9\nfhv 1.0 1.0 1.0 1.0\n";

} // namespace

TEST(WeaveProbe, WorkedExampleBothEditions)
{
    // Common to both editions, with pce left blank when fhv is given. V matches flow / (phf × fhv)
    // rounded up: 400 / 0.9 = 444.4 gives 445.
    const char* const common =
        "pce0=   \npce1=   \npce2=   \npce3=   \nfhv=1.0 1.0 1.0 1.0\nfw=1\nV=1112 889 667 445\n";
    const char* const results = "Sw=58.478\nSnw=65.838\nDw=19.001\nDnw=30.377\nLOSw=D\nLOSnw=D\nS=63.01\nD=24.69\nLOS=D\n";
    ProbeRun zh = RunProbe(kWorkedExample);
    EXPECT_EQ(zh.status, 0);
    // The default edition words optype in Chinese and rounds cap to a whole number; --en gives
    // English and four decimals.
    EXPECT_EQ(zh.out, std::string(common) + "optype=不受限制\n" + results + "cap=3111\n");
    ProbeRun en = RunProbe(kWorkedExample, "--en");
    EXPECT_EQ(en.status, 0);
    EXPECT_EQ(en.out, std::string(common) + "optype=unconstrained\n" + results + "cap=3111.1201\n");
}

TEST(WeaveProbe, StartsFromANewWindowAndComputesPceWithoutAnFhvLine)
{
    // Only a flow line, with a CR LF end. Every other field keeps the probe's starting values, and
    // fhv is derived from the pce values. The weaving results come out blank, with D and cap 0.
    ProbeRun r = RunProbe("flow 1000 800 0 0\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "pce0=1 1 1 1\npce1=1.7 1.7 1.7 1.7\npce2=2.08 2.08 2.08 2.08\npce3=2.7 2.7 2.7 2.7\n"
              "fhv=0.535 0.535 0.535 0.535\nfw=1\nV=2077 1662 0 0\noptype=\nSw=\nSnw=\nDw=\nDnw=\nLOSw=\nLOSnw=\n"
              "S=\nD=0\nLOS=\ncap=0\n");
}

TEST(WeaveProbe, BadInputGivesAMessageAndStatusTwo)
{
    // Each case needs only a part of the message: the line number and field prefix where given, or
    // the value's complaint.
    struct Case { const char* input; const char* message; } cases[] = {
        {"flow 1 2 3\n", "line 1 (flow): expected 4 value(s), got 3"},
        {"lanes 2\nspeed 90\n", "line 2 (speed): unknown field"},
        {"type 4\n", "expected 1, 2 or 3"},
        {"obstacle 2\n", "expected 0 or 1"},
        {"flow 1000 abc 600 400\n", "'abc' is not a valid floating point value"},
        {"lanes two\nflow 1 1 1 1\n", "'two' is not a valid"},
    };
    for (const auto& c : cases) {
        ProbeRun r = RunProbe(c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // An unknown option also exits with 2, before any input is read.
    EXPECT_EQ(RunProbe("", "--bogus").status, 2);
}

TEST(WeaveProbe, ATableWithItsFirstTwoWidthsSwappedIsRefusedNamingFileAndRow)
{
    std::ifstream shipped(PELLWORTH_DATA_DIR "/WEAfw.ini", std::ios::binary);
    std::string table((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // Swaps the first two widths of row 0, which span 9 bytes, as in the table tests.
    table.replace(table.find("3.75 3.50"), 9, "3.50 3.75");
    const std::string fw = ::testing::TempDir() + "/probe_fw_" + std::to_string(getpid()) + ".ini";
    std::ofstream(fw, std::ios::binary) << table;
    const ProbeRun r = RunProbe(kWorkedExample, "--en", fw);
    EXPECT_EQ(r.status, 2);
    // The English TableLoadMessage text, prefixed with the program name and ending in a newline.
    EXPECT_EQ(r.out, "weave_probe: \"fw.ini\" file is damaged!\n" + fw +
                         "\nRow 0 (line 1 of the file): 3.75 is not a valid lane width (above 0, below the width "
                         "before it on its side).\n");
    // Removes the damaged copy so later runs start clean.
    std::remove(fw.c_str());
}
