#include "weave/FileHistory.h"

#include "OrdinaryUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace weave::history;
namespace fs = std::filesystem;

namespace {

// Fills slots from index 0 in order; slots past the list stay default.
Slots Make(std::initializer_list<std::string> paths)
{
    Slots entries;
    int i = 0;
    for (const std::string& p : paths) entries[i++] = p;
    return entries;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Stamps from a table; a path missing from it has no readable time.
StampOf Stamps(std::map<std::string, FileStamp> table)
{
    return [table = std::move(table)](const std::string& path) -> std::optional<FileStamp> {
        const auto it = table.find(path);
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
}

} // namespace

TEST(HistoryRead, BothPasses)
{
    struct Case {
        const char* name;
        std::string bytes;
        Slots expected;
    };
    Slots twelve;
    std::string twelveBytes;
    for (int i = 0; i < 12; ++i) {
        const std::string p = "/c/" + std::to_string(i) + ".WEA";
        if (i < 10) twelve[i] = p;
        twelveBytes += (i ? "\r\n" : "") + p + (i == 11 ? "??" : "?");
    }
    const Case cases[] = {
        {"three lines", "/a/A.WEA?\r\n/a/B.WEA?\r\n/a/C.WEA??", Make({"/a/A.WEA", "/a/B.WEA", "/a/C.WEA"})},
        {"empty file", "", Slots{}},
        {"only blanks", " \r\n\t ", Slots{}},
        {"no closing ??", "A? B?\nC?", Make({"A", "B", "C"})},
        {"?? ends the count", "A?? B?", Make({"A"})},
        {"words joined by one blank", "/x/a  b\tc.WEA??", Make({"/x/a b c.WEA"})},
        {"entry over lines", "/x/my\r\ncase.WEA?\r\nB??", Make({"/x/my case.WEA", "B"})},
        {"? alone makes no empty slot", "? A?\r\n?\r\nB??", Make({"A", "B"})},
        {"?? alone ends the history", "A?\r\n??\r\nB??", Make({"A"})},
        {"? alone after words", "A ?\r\nB??", Make({"A", "B"})},
        {"? inside a word", "/x/a?b c.WEA??", Make({"/x/a?b c.WEA"})},
        {"words without ? are no entry", "A B C", Slots{}},
        {"Big5", "/x/\xBF\xF9\xBB\x7E.WEA??", Make({"/x/錯誤.WEA"})},
        {"first ten of twelve", twelveBytes, twelve},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseHistory(c.bytes), c.expected);
    }
    EXPECT_EQ(CountEntries("? A?\r\n?\r\nB??"), 4);
    EXPECT_EQ(CountEntries(twelveBytes), 12);
}

TEST(HistoryWrite, TheTwoForms)
{
    const ExistsFn all = [](const std::string&) { return true; };
    const ExistsFn noB = [](const std::string& p) { return p != "B"; };
    const ExistsFn noA = [](const std::string& p) { return p != "A"; };
    const ExistsFn none = [](const std::string&) { return false; };
    Slots ten;
    // A to J fill every slot, so "J" is slot 10.
    for (int i = 0; i < kSlots; ++i) ten[i] = std::string(1, static_cast<char>('A' + i));
    const ExistsFn noJ = [](const std::string& p) { return p != "J"; };
    const ExistsFn onlyJ = [](const std::string& p) { return p == "J"; };

    struct Case {
        const char* name;
        Slots entries;
        WriteForm form;
        ExistsFn exists;
        std::string bytes;
    };
    const Case cases[] = {
        {"three", Make({"A", "B", "C"}), WriteForm::Exit, all, "A?\r\nB?\r\nC??"},
        {"one", Make({"A"}), WriteForm::Exit, all, "A??"},
        {"empty", Slots{}, WriteForm::Exit, all, ""},
        {"exit keeps missing files", Make({"A", "B", "C"}), WriteForm::Exit, none, "A?\r\nB?\r\nC??"},
        {"close drops a missing file", Make({"A", "B", "C"}), WriteForm::Close, noB, "A?\r\nC??"},
        {"close without slot 1", Make({"A", "B", "C"}), WriteForm::Close, noA, "\r\nB?\r\nC??"},
        {"close, no file exists", Make({"A", "B"}), WriteForm::Close, none, ""},
        {"ten", ten, WriteForm::Exit, all, "A?\r\nB?\r\nC?\r\nD?\r\nE?\r\nF?\r\nG?\r\nH?\r\nI?\r\nJ??"},
        {"ten, slot 10 gone", ten, WriteForm::Close, noJ, "A?\r\nB?\r\nC?\r\nD?\r\nE?\r\nF?\r\nG?\r\nH?\r\nI??"},
        {"only slot 10", ten, WriteForm::Close, onlyJ, "\r\nJ??"},
        {"Big5", Make({"/x/錯誤.WEA"}), WriteForm::Exit, all, "/x/\xBF\xF9\xBB\x7E.WEA??"},
        // Kept in memory, not written: it would come back as another path.
        {"two blanks", Make({"A", "/x/a  b.WEA", "C"}), WriteForm::Exit, all, "A?\r\nC??"},
        {"outside Big5", Make({"A", "/x/\xF0\x9F\x98\x80.WEA"}), WriteForm::Exit, all, "A??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryFileBytes(c.entries, c.form, c.exists), c.bytes);
    }
}

TEST(HistoryWrite, WritesBackOnlyPathsThatReadBackAsThemselves)
{
    // Refused: an empty path, doubled blanks, blanks at either end, tab or newline, "? " (which
    // would end the entry early), a trailing "?", and characters with no Big5 form or bytes that
    // are not valid text.
    const std::pair<std::string, bool> cases[] = {
        {"/home/u/a.WEA", true},
        {"/home/u/my case.WEA", true},
        {"/home/u/交織.WEA", true},
        {"/home/u/a?b.WEA", true},
        {"/home/u/R&D.WEA", true},
        {"", false},
        {"/home/u/my  case.WEA", false},
        {" /home/u/a.WEA", false},
        {"/home/u/a.WEA ", false},
        {"/home/u/a\tb.WEA", false},
        {"/home/u/a\nb.WEA", false},
        {"/home/u/why? b.WEA", false},
        {"/home/u/a.WEA?", false},
        {"/home/u/\xF0\x9F\x98\x80.WEA", false},
        {"/home/u/\xFF.WEA", false},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(WritesBack(path), expected);
        if (expected) {
            // Every accepted path must come back unchanged in slot 0 after a write and a reread.
            EXPECT_EQ(ParseHistory(HistoryFileBytes(Make({path, "B"}), WriteForm::Exit))[0], path);
        }
    }
}

TEST(HistorySort, NewestFirstAndStable)
{
    const auto stamp = [](int y, int mo, int d, int s) { return FileStamp{y, mo, d, s}; };
    Slots entries = Make({"old", "missing", "new", "same1", "same2", "month"});
    // Sorts the first six slots, newest first. "missing" has no stamp and ends last, and same1 and
    // same2 have equal stamps, so they keep their order.
    SortFileHistory(entries, 6,
                    Stamps({{"old", stamp(2020, 1, 1, 0)},
                            {"new", stamp(2024, 3, 5, 100)},
                            {"same1", stamp(2023, 6, 1, 50)},
                            {"same2", stamp(2023, 6, 1, 50)},
                            {"month", stamp(2023, 7, 1, 0)}}));
    EXPECT_EQ(entries, Make({"new", "month", "same1", "same2", "old", "missing"}));
}

// The order is that of four bubble passes, one per part of the stamp.
TEST(HistorySort, SameOrderAsFourBubblePasses)
{
    // Fixed seed, so each run tries the same 300 lists.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int n = static_cast<int>(random() % 11);
        Slots entries;
        std::map<std::string, FileStamp> table;
        for (int i = 0; i < n; ++i) {
            entries[i] = "p" + std::to_string(i);
            // Only two years, two months, two days and three seconds values (0, 2, 4) are drawn,
            // so equal parts and whole ties are common.
            table[entries[i]] = {2020 + static_cast<int>(random() % 2), 1 + static_cast<int>(random() % 2),
                               1 + static_cast<int>(random() % 2), 2 * static_cast<int>(random() % 3)};
        }
        std::vector<std::pair<std::string, FileStamp>> bubble;
        for (int i = 0; i < n; ++i) bubble.emplace_back(entries[i], table[entries[i]]);
        // Four bubble passes, one per stamp part. Each swaps only on strictly greater when all
        // higher parts are equal, so the result is newest first with ties kept in their old order.
        for (int pass = 0; pass < 4; ++pass) {
            for (int outer = n - 2; outer >= 0; --outer) {
                for (int j = 0; j <= outer; ++j) {
                    const FileStamp& a = bubble[j].second;
                    const FileStamp& b = bubble[j + 1].second;
                    const bool swap = pass == 0   ? b.year > a.year
                                      : pass == 1 ? b.year == a.year && b.month > a.month
                                      : pass == 2 ? b.year == a.year && b.month == a.month && b.day > a.day
                                                  : b.year == a.year && b.month == a.month && b.day == a.day &&
                                                    b.seconds > a.seconds;
                    if (swap) std::swap(bubble[j], bubble[j + 1]);
                }
            }
        }
        SortFileHistory(entries, n, Stamps(table));
        for (int i = 0; i < n; ++i) ASSERT_EQ(entries[i], bubble[i].first) << "round " << round;
    }
}

TEST(HistoryAdd, TheAddingRule)
{
    // N is the newest stamp and Z far older than A to C.
    const auto byName = Stamps({{"A", {2024, 1, 3, 0}},
                                {"B", {2024, 1, 2, 0}},
                                {"C", {2024, 1, 1, 0}},
                                {"N", {2024, 1, 4, 0}},
                                {"Z", {2000, 1, 1, 0}}});
    Slots entries = Make({"A", "B", "C"});

    // A path already there (same bytes) changes nothing, not even the order.
    Slots unsorted = Make({"C", "A"});
    // A path already present returns nullopt, and even an unsorted list is not reordered.
    EXPECT_EQ(AddFileHistory(unsorted, "A", byName), std::nullopt);
    EXPECT_EQ(unsorted, Make({"C", "A"}));

    // The return is the count after adding; N sorts before A.
    EXPECT_EQ(AddFileHistory(entries, "N", byName), 4);
    EXPECT_EQ(entries, Make({"N", "A", "B", "C"}));
    // Other letter case is another path.
    EXPECT_EQ(AddFileHistory(entries, "a", byName), 5);
    EXPECT_EQ(entries[4], "a");

    Slots full;
    for (int i = 0; i < kSlots; ++i) full[i] = "A" + std::to_string(i);
    // With all ten slots full, the new path takes slot 10, so A9 is gone and Z appears once.
    EXPECT_EQ(AddFileHistory(full, "Z", byName), 10);
    EXPECT_EQ(std::count(full.begin(), full.end(), "A9"), 0); // slot 10 replaced
    EXPECT_EQ(std::count(full.begin(), full.end(), "Z"), 1);
}

TEST(HistoryMenu, ShowAndRebuild)
{
    const Slots entries = Make({"/x/A.WEA", "/x/B.WEA", "/x/C.WEA", "/x/D.WEA"});
    const auto shown = ShowFileHistory(entries, 3);
    ASSERT_EQ(shown.size(), 3u);
    // The caption is the item's index followed by the path.
    EXPECT_EQ(shown[2].caption, "2/x/C.WEA");

    // Paths that fail the check are skipped, and the remaining items are renumbered from 0.
    const auto rebuilt = RebuildFileHistory(entries, 4, [](const std::string& p) { return p != "/x/B.WEA"; });
    ASSERT_EQ(rebuilt.size(), 3u);
    EXPECT_EQ(rebuilt[0].caption, "0/x/A.WEA");
    EXPECT_EQ(rebuilt[1].caption, "1/x/C.WEA");
    EXPECT_EQ(rebuilt[1].path, "/x/C.WEA"); // each item keeps the path it shows
    EXPECT_EQ(rebuilt[2].caption, "2/x/D.WEA");
    EXPECT_TRUE(RebuildFileHistory(entries, 4, [](const std::string&) { return false; }).empty());

    // Each "&" is doubled, so the menu shows it literally.
    EXPECT_EQ(MenuText("0/x/R&D && more.WEA"), "0/x/R&&D &&&& more.WEA");
}

TEST(HistoryMenu, CaseFileExtension)
{
    // The suffix must be exactly ".WEA", in upper case, at the very end, even when it is the whole
    // file name.
    const std::pair<const char*, bool> cases[] = {
        {"/x/a.WEA", true},   {"a.WEA", true},       {"/x/a.wea", false}, {"/x/a.WEA.bak", false},
        {"/x.WEA/a", false},  {"/x/a", false},       {"/x/.WEA", true},   {"/x/a.WEA ", false},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(HasCaseFileExtension(path), expected) << path;
}

namespace {

class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "history-XXXXXX").string();
        dir_ = ::mkdtemp(templ.data());
        // The history file sits in the fresh folder under kHistoryFileName; most tests create it
        // themselves.
        ini_ = dir_ / kHistoryFileName;
    }
    // Tests that change the folder's mode restore it before this runs, so remove_all can empty it.
    void TearDown() override { fs::remove_all(dir_); }

    void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // The folder's entries, to find left-over temporaries.
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    // A case file with a last-write time of the given seconds since the epoch.
    std::string CaseAt(const char* name, time_t when)
    {
        const fs::path path = dir_ / name;
        Put(path, "1\r\n");
        // Access and modification times are both set to `when`; the sorting tests rely on the
        // modification time.
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        return path.string();
    }

    fs::path dir_;
    fs::path ini_;
};

} // namespace

TEST_F(HistoryFile, LoadsTheFileAndKeepsItsPath)
{
    Put(ini_, "/a/A.WEA?\r\n/a/B.WEA??");
    const LoadedHistory loaded = LoadHistoryFile(ini_.string());
    EXPECT_EQ(loaded.iniPath, ini_.string());
    EXPECT_EQ(loaded.entries, Make({"/a/A.WEA", "/a/B.WEA"}));

    Put(ini_, "");
    // An empty file still loads and keeps its path; only a refused file gives an empty iniPath.
    EXPECT_EQ(LoadHistoryFile(ini_.string()).iniPath, ini_.string()); // empty but there
}

TEST_F(HistoryFile, RefusesWhatIsNoHistoryFile)
{
    EXPECT_EQ(LoadHistoryFile(ini_.string()).iniPath, ""); // missing
    fs::create_directory(ini_);
    EXPECT_EQ(LoadHistoryFile(ini_.string()).iniPath, ""); // a folder
    fs::remove(ini_);
    ASSERT_EQ(::mkfifo(ini_.c_str(), 0600), 0);
    // The FIFO has no writer, so an ordinary open would wait; it must be refused at once.
    EXPECT_EQ(LoadHistoryFile(ini_.string()).iniPath, ""); // a FIFO, without blocking
    fs::remove(ini_);
    // One byte over kMaxHistoryFileBytes.
    Put(ini_, std::string(kMaxHistoryFileBytes + 1, ' '));
    EXPECT_EQ(LoadHistoryFile(ini_.string()).iniPath, ""); // far too large
}

TEST_F(HistoryFile, WritesOnlyAnExistingFileAndReplacesItWhole)
{
    const Slots entries = Make({"/a/A.WEA", "/a/B.WEA"});
    // A missing history file is not created; only an existing one is written.
    EXPECT_EQ(WriteHistoryFile(ini_.string(), entries, WriteForm::Exit), WriteResult::NoFile);
    EXPECT_FALSE(fs::exists(ini_));
    EXPECT_EQ(WriteHistoryFile("", entries, WriteForm::Exit), WriteResult::NoFile);

    // 5000 bytes of old content and mode 0640, so a short new text must replace the whole file,
    // and the mode must survive.
    Put(ini_, std::string(5000, 'x'));
    ::chmod(ini_.c_str(), 0640);
    EXPECT_EQ(WriteHistoryFile(ini_.string(), entries, WriteForm::Exit), WriteResult::Written);
    EXPECT_EQ(ReadAll(ini_), "/a/A.WEA?\r\n/a/B.WEA??");
    EXPECT_EQ(fs::status(ini_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the history file remains, so no temporary file was left behind.
    EXPECT_EQ(Entries(), 1u); // no temporary left

    // Empty slots give an empty file, still counted as written.
    EXPECT_EQ(WriteHistoryFile(ini_.string(), Slots{}, WriteForm::Exit), WriteResult::Written);
    EXPECT_EQ(fs::file_size(ini_), 0u);
}

TEST_F(HistoryFile, ReadOnlyFileIsLeftAsItIs)
{
    Put(ini_, "old??");
    ::chmod(ini_.c_str(), 0444);
    // Mode 0444 gives ReadOnly, and the old bytes stay.
    EXPECT_EQ(WriteHistoryFile(ini_.string(), Make({"/a/A.WEA"}), WriteForm::Exit), WriteResult::ReadOnly);
    EXPECT_EQ(ReadAll(ini_), "old??");
}

// A history file this user may not write is left as it is, with its owner,
// though the folder would let a new file take its place: the user decides by
// what this user may do, not by the mode bits alone.
TEST_F(HistoryFile, FileThisUserMayNotWriteIsLeftAsItIs)
{
    struct Case {
        const char* name;
        mode_t mode;
        // The root case is added only when the tests run as root.
        bool theUsers; // else root's, when the tests run as root
    };
    // Mode 0466 takes write away from the owner while group and others keep it; the owner's own
    // rights decide.
    std::vector<Case> cases = {{"its owner may not write it", 0466, true}};
    if (::geteuid() == 0) cases.push_back({"another user's, mode 644", 0644, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ini_);
        Put(ini_, "old??");
        ::chmod(ini_.c_str(), c.mode);
        // The folder is always passed as owned, but in the root case the file is not, and below
        // its owner is checked to still be uid 0.
        std::vector<std::string> owned = {dir_.string()};
        if (c.theUsers) owned.push_back(ini_.string());
        const bool left = AsOrdinaryUser(owned, [this] {
            return WriteHistoryFile(ini_.string(), Make({"/a/A.WEA"}), WriteForm::Exit) == WriteResult::ReadOnly;
        });
        EXPECT_TRUE(left);
        EXPECT_EQ(ReadAll(ini_), "old??");
        struct stat st {};
        ASSERT_EQ(::stat(ini_.c_str(), &st), 0);
        if (!c.theUsers) {
            EXPECT_EQ(st.st_uid, 0u);
        }
        // Neither the mode nor, by Entries, the folder's contents were changed.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(Entries(), 1u);
    }
}

// A folder that takes no new file beside the history: the file is written
// where it is rather than lost.
TEST_F(HistoryFile, FolderThatTakesNoNewFileIsWrittenInPlace)
{
    Put(ini_, "old??");
    ::chmod(ini_.c_str(), 0644);
    ::chmod(dir_.c_str(), 0555);
    const bool written = AsOrdinaryUser({dir_.string(), ini_.string()}, [this] {
        return WriteHistoryFile(ini_.string(), Make({"/a/A.WEA", "/a/B.WEA"}), WriteForm::Exit) ==
               WriteResult::Written;
    });
    ::chmod(dir_.c_str(), 0700);
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(ini_), "/a/A.WEA?\r\n/a/B.WEA??");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(HistoryFile, ALinkIsReplacedNotWrittenThrough)
{
    const fs::path target = dir_ / "elsewhere.txt";
    Put(target, "precious");
    // The history path is a symlink to another file.
    fs::create_symlink(target, ini_);
    // The link is replaced by a regular file holding the history, and the target's bytes are not
    // touched.
    EXPECT_EQ(WriteHistoryFile(ini_.string(), Make({"/a/A.WEA"}), WriteForm::Exit), WriteResult::Written);
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_FALSE(fs::is_symlink(ini_));
    EXPECT_EQ(ReadAll(ini_), "/a/A.WEA??");
}

TEST_F(HistoryFile, SortsByTheFilesTimesAndCloseDropsMissingFiles)
{
    const time_t base = 1700000000;
    const std::string a = CaseAt("A.WEA", base);
    // B is two hours newer than A, and C a minute newer; with the sort below that gives B, C, A.
    const std::string b = CaseAt("B.WEA", base + 7200);
    const std::string c = CaseAt("C.WEA", base + 60);
    const std::string d = CaseAt("D.WEA", base + 61); // same two-second step as C
    Slots entries = Make({a, b, c});
    SortFileHistory(entries, 3);
    EXPECT_EQ(entries, Make({b, c, a}));
    // D ties with C, so it lands after C and before A, and the count becomes 4.
    EXPECT_EQ(AddFileHistory(entries, d), 4);
    EXPECT_EQ(entries, Make({b, c, d, a}));

    fs::remove(c);
    Put(ini_, "");
    // C is deleted, so the close form leaves it out and the file reads back as B, D, A.
    ASSERT_EQ(WriteHistoryFile(ini_.string(), entries, WriteForm::Close), WriteResult::Written);
    EXPECT_EQ(ReadAll(ini_), b + "?\r\n" + d + "?\r\n" + a + "??");
    EXPECT_EQ(LoadHistoryFile(ini_.string()).entries, Make({b, d, a}));
}
