// The report folder against other users, and the report files: a folder
// that is not the user's alone is never used (a fresh private one is), and
// a report file is created only where nothing is and rewritten through a
// new file that takes its name, never through a link.

#include "platform/core/ReportFolder.h"

#include "FileSizeLimit.h"
#include "OrdinaryUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct stat Lstat(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TempBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "report-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        base_ = templ;
    }
    void TearDown() override
    {
        // Folders of the test's that were made unsafe must go too.
        std::error_code ignored;
        fs::permissions(base_, fs::perms::owner_all, ignored);
        fs::remove_all(base_, ignored);
    }
    std::string Root() const { return base_ + "/ZEBRO Temp/F_temp"; }
    std::string Folder() const { return Root() + "/Pellworth"; }

    std::string base_;
};

using ReportFolderOwnerTest = TempBase;
using ReportFileTest = TempBase;

} // namespace

// Each case spoils the folder chain in one way; the program then uses a
// fresh private folder and leaves the spoiled one and what is in it alone.
TEST_F(ReportFolderOwnerTest, FolderNotTheUsersAloneIsNotUsed)
{
    struct Case {
        const char* label;
        bool asRoot;     // needs a folder of another user's
        const char* at;  // the folder spoiled: "program", "F_temp", "ZEBRO Temp" or "base"
        const char* how; // "nobody0777", "nobody0755", "mode0777", "mode0775", "link"
        bool inTmp;      // the fresh folder goes to /tmp, the base being unsafe
    };
    const Case cases[] = {
        {"another user's folder, open to all", true, "program", "nobody0777", false},
        {"another user's folder above it", true, "F_temp", "nobody0755", false},
        {"another user's base", true, "base", "nobody0755", true},
        {"own folder others may write", false, "program", "mode0777", false},
        {"parent the group may write", false, "F_temp", "mode0775", false},
        {"link in place of the folder", false, "program", "link", false},
        {"link in place of a folder above", false, "ZEBRO Temp", "link", false},
        {"base others may write, not sticky", false, "base", "mode0777", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.asRoot && ::geteuid() != 0) continue; // another user's folder needs root to make
        TearDown();
        SetUp();
        ASSERT_TRUE(fs::create_directories(Folder()));
        for (const std::string& f : {base_ + "/ZEBRO Temp", Root(), Folder()})
            ::chmod(f.c_str(), 0700);
        const std::string at = std::string(c.at) == "program"  ? Folder()
                               : std::string(c.at) == "F_temp" ? Root()
                               : std::string(c.at) == "base"   ? base_
                                                               : base_ + "/ZEBRO Temp";
        const std::string how = c.how;
        // What lies in the spoiled place, and, for a link, where it points.
        std::string planted = Folder() + "/9514.htm";
        if (how == "link") {
            const std::string elsewhere = base_ + "/elsewhere";
            fs::rename(at, elsewhere);
            fs::create_directory_symlink(elsewhere, at);
            planted = elsewhere + (at == Folder() ? "/9514.htm" : "/F_temp/Pellworth/9514.htm");
        }
        Write(planted, "their page");
        if (how == "mode0777") ::chmod(at.c_str(), 0777);
        if (how == "mode0775") ::chmod(at.c_str(), 0775);
        if (how.rfind("nobody", 0) == 0) {
            ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
            ::chmod(at.c_str(), how == "nobody0777" ? 0777 : 0755);
        }

        const ReportFolderChoice choice = PrepareReportFolder(Root(), "Pellworth");

        EXPECT_EQ(choice.result, ReportFolderResult::Fresh);
        EXPECT_NE(choice.folder, Folder());
        const std::string expectedPlace = c.inTmp ? "/tmp/ZEBRO Temp-Pellworth-" : base_ + "/ZEBRO Temp-Pellworth-";
        EXPECT_EQ(choice.folder.rfind(expectedPlace, 0), 0u) << choice.folder;
        const struct stat st = Lstat(choice.folder);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(Read(planted), "their page");

        RemoveFreshReportFolder(choice.folder);
        EXPECT_FALSE(fs::exists(choice.folder));
    }
}

// The user's own chain is used as before, also in a base that all may write
// but that is sticky, as /tmp is.
TEST_F(ReportFolderOwnerTest, OwnFolderInAStickyBaseIsUsedAndEmptied)
{
    ASSERT_EQ(::chmod(base_.c_str(), 01777), 0);
    ReportFolderChoice choice = PrepareReportFolder(Root(), "Pellworth");
    EXPECT_EQ(choice.result, ReportFolderResult::Created);
    EXPECT_EQ(choice.folder, Folder());
    for (const std::string& f : {base_ + "/ZEBRO Temp", Root(), Folder()})
        EXPECT_EQ(Lstat(f).st_mode & 07777, 0700u);

    Write(Folder() + "/9514.htm", "old");
    choice = PrepareReportFolder(Root(), "Pellworth");
    EXPECT_EQ(choice.result, ReportFolderResult::Emptied);
    EXPECT_EQ(choice.folder, Folder());
    EXPECT_TRUE(Entries(Folder()).empty());
}

// A name that is taken, by a file or by a link, is never created over; a
// link's target is neither written nor made.
TEST_F(ReportFileTest, CreatedOnlyWhereNothingIs)
{
    const std::string target = base_ + "/precious.txt";
    Write(target, "precious");
    const std::string file = base_ + "/9514.htm";
    const std::string link = base_ + "/1111.htm";
    const std::string dangling = base_ + "/2222.htm";
    Write(file, "a page");
    fs::create_symlink(target, link);
    fs::create_symlink(base_ + "/made-through-link", dangling);

    EXPECT_EQ(CreateReportFile(file), EEXIST);
    EXPECT_EQ(CreateReportFile(link), EEXIST);
    EXPECT_EQ(CreateReportFile(dangling), EEXIST);
    EXPECT_EQ(Read(file), "a page");
    EXPECT_EQ(Read(target), "precious");
    EXPECT_FALSE(fs::exists(base_ + "/made-through-link"));

    const std::string fresh = base_ + "/3333.htm";
    EXPECT_EQ(CreateReportFile(fresh), 0);
    EXPECT_EQ(Read(fresh), "");
    EXPECT_EQ(Lstat(fresh).st_mode & 0077, 0u);
}

// A rewrite replaces the file through a new one: a link planted in its place
// is replaced and its target stays; a rewrite that fails leaves the old page
// whole; no temporary stays behind either way.
TEST_F(ReportFileTest, RewriteReplacesTheNameNeverWritesThroughIt)
{
    const std::string target = base_ + "/precious.txt";
    Write(target, "precious");
    const std::string report = base_ + "/9514.htm";
    fs::create_symlink(target, report);

    EXPECT_EQ(RewriteReportFile(report, "new page"), 0);
    EXPECT_EQ(Read(target), "precious");
    EXPECT_TRUE(S_ISREG(Lstat(report).st_mode));
    EXPECT_EQ(Read(report), "new page");

    {
        FileSizeLimit full(4);
        ASSERT_TRUE(full.ok());
        EXPECT_EQ(RewriteReportFile(report, "a page too long for the disk"), EFBIG);
    }
    EXPECT_EQ(Read(report), "new page");
    EXPECT_EQ(Entries(base_), (std::vector<std::string>{"9514.htm", "precious.txt"}));

    // A folder the user may not write takes no report; nothing else moves.
    const std::string closed = base_ + "/closed";
    fs::create_directory(closed);
    Write(closed + "/9514.htm", "kept");
    ASSERT_EQ(::chmod(base_.c_str(), 0711), 0);
    EXPECT_TRUE(AsOrdinaryUser({closed, closed + "/9514.htm"}, [&] {
        return ::chmod(closed.c_str(), 0500) == 0 && RewriteReportFile(closed + "/9514.htm", "x") == EACCES;
    }));
    ::chmod(closed.c_str(), 0700);
    EXPECT_EQ(Read(closed + "/9514.htm"), "kept");
    EXPECT_EQ(Entries(closed), std::vector<std::string>{"9514.htm"});

    // No folder: nothing goes to the current one.
    EXPECT_EQ(RewriteReportFile("", "x"), ENOENT);
    EXPECT_EQ(RewriteReportFile("9514.htm", "x"), ENOENT);
    EXPECT_FALSE(fs::exists("9514.htm"));
}
