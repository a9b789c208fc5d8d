#include "weave/CaseFile.h"
#include "weave/FormTexts.h"
#include "golden_case.h"
#include "platform/core/Codepage.h"

#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "held_steps.h"
#include "weave/CaseFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace weave;
namespace fs = std::filesystem;

namespace {

// A folder with one previous case file in it.
class SaveCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "case-XXXXXX").string();
        dir_ = ::mkdtemp(templ.data());
        target_ = (dir_ / "old.WEA").string();
        std::ofstream(target_, std::ios::binary) << kOld;
    }
    void TearDown() override
    {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // The folder holds the target and nothing else (no temporary left over).
    void ExpectOnlyTarget() const
    {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) {
            ++n;
            EXPECT_EQ(e.path().filename(), "old.WEA");
        }
        EXPECT_EQ(n, 1u);
    }

    // The names in the folder.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.insert(e.path().filename().string());
        return names;
    }

    static constexpr const char* kOld = "1\r\nprevious case\r\n";
    fs::path dir_;
    std::string target_;
    CaseFields fields_ = NewCaseFields(Edition::Chinese, "2024/3/5");
};

std::string CaseBytes(const CaseFields& f)
{
    return platform::ToCrLf(platform::ToAnsi(CaseFileText(f, Edition::Chinese)));
}

// Whether bytes are the case file text, or that text whose last line feed
// is a run of carriage returns, with or without the line feed after them
// (every reader takes either for the line end).
bool ReadsAs(const std::string& bytes, const std::string& text)
{
    const size_t body = text.size() - 1; // without the last line feed
    if (text.empty() || bytes.size() < body || bytes.compare(0, body, text, 0, body) != 0) return false;
    std::string_view end = std::string_view(bytes).substr(body);
    if (!end.empty() && end.back() == '\n')
        end.remove_suffix(1);
    else if (end.empty())
        return false;
    return end.find_first_not_of('\r') == std::string_view::npos;
}

// In a forked child: as root, become the user whom permissions bind (the
// files it writes were handed to that user before).
void BecomeOrdinaryUser()
{
    constexpr uid_t kNobody = 65534;
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
}

} // namespace

TEST(CaseFileText, LineCountsAndTheCommonFirstForty)
{
    CaseFields f = NewCaseFields(Edition::Chinese, "2024/3/5");
    f.title = AnalysisHeading(Edition::English);
    const std::string zh = CaseFileText(f, Edition::Chinese);
    const std::string en = CaseFileText(f, Edition::English);
    auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(zh), 42);
    EXPECT_EQ(lines(en), 40);
    EXPECT_EQ(zh.compare(0, en.size(), en), 0);
    EXPECT_EQ(zh.substr(en.size()), "1.0\n0\n"); // fw and the overall density
}

TEST(CaseFileText, EmptyMarkOnlyOnDescriptiveAndResultLines)
{
    CaseFields f = NewCaseFields(Edition::Chinese, "");
    f.title.clear();
    f.fsp.clear();
    f.fw.clear();
    f.awden.clear();
    f.cap15.clear();
    std::istringstream in(CaseFileText(f, Edition::Chinese));
    std::vector<std::string> line{""}; // 1-based
    for (std::string s; std::getline(in, s);) line.push_back(s);
    ASSERT_EQ(line.size(), 43u);
    EXPECT_EQ(line[2], "");    // heading
    EXPECT_EQ(line[5], "");    // date
    EXPECT_EQ(line[17], " ");  // free-flow speed and its blank
    EXPECT_EQ(line[40], "???"); // capacity
    EXPECT_EQ(line[41], "");   // fw
    EXPECT_EQ(line[42], "");   // overall density
    for (int n : {3, 4, 6, 7, 8, 9, 10, 11, 31, 39}) EXPECT_EQ(line[n], "???") << "line " << n;
}

TEST(FieldsTheFileCannotKeep, NamesTheFieldsWithCharactersBig5LacksInFileOrder)
{
    CaseFields f = NewCaseFields(Edition::Chinese, "2024/3/5");
    f.junction = "张家路"; // Simplified
    f.anaman = "José Müller";
    f.compan = "錯誤 & QRV";             // Big5 holds it
    f.prodescript = "x\xF0\x9F\x98\x80"; // beyond 16 bits
    f.awden = "é";                       // line 42: only in the Chinese file
    auto keys = [](const std::vector<const FieldSpec*>& specs) {
        std::vector<std::string> out;
        for (const FieldSpec* spec : specs)
            out.push_back(spec->key);
        return out;
    };
    EXPECT_EQ(keys(FieldsTheFileCannotKeep(f, Edition::Chinese)),
              (std::vector<std::string>{"anaman", "junction", "prodescript", "awden"}));
    EXPECT_EQ(keys(FieldsTheFileCannotKeep(f, Edition::English)),
              (std::vector<std::string>{"anaman", "junction", "prodescript"}));
    EXPECT_TRUE(FieldsTheFileCannotKeep(NewCaseFields(Edition::English, "3/5/2024"), Edition::English).empty());
}

TEST_F(SaveCase, ReplacesThePreviousFileAndKeepsItsPermissions)
{
    ::chmod(target_.c_str(), 0640);
    const FileResult r = SaveCaseFile(target_, fields_, Edition::Chinese);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(ReadBytes(target_), platform::ToCrLf(platform::ToAnsi(CaseFileText(fields_, Edition::Chinese))));
    struct stat st {};
    ASSERT_EQ(::stat(target_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ExpectOnlyTarget();
}

TEST_F(SaveCase, SaveThroughALinkReplacesTheLinkedFile)
{
    const std::string link = (dir_ / "link.WEA").string();
    fs::create_symlink(target_, link);
    ASSERT_TRUE(SaveCaseFile(link, fields_, Edition::English).ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target_), platform::ToCrLf(platform::ToAnsi(CaseFileText(fields_, Edition::English))));
}

TEST_F(SaveCase, MissingFolderFailsWithAMessagePerEdition)
{
    const std::string path = (dir_ / "gone" / "new.WEA").string();
    const FileResult zh = SaveCaseFile(path, fields_, Edition::Chinese);
    EXPECT_FALSE(zh.ok);
    EXPECT_EQ(zh.message.rfind("無法儲存檔案：" + path, 0), 0u) << zh.message;
    const FileResult en = SaveCaseFile(path, fields_, Edition::English);
    EXPECT_FALSE(en.ok);
    EXPECT_EQ(en.message.rfind("Cannot save the file: " + path, 0), 0u) << en.message;
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
    EXPECT_EQ(ReadBytes(target_), kOld);
}

// No new file can be made beside the target for a cause other than the
// folder's permission (no free file descriptor): the save fails and the
// previous file stays as it was.
TEST_F(SaveCase, TemporaryThatCannotBeMadeLeavesThePreviousFile)
{
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    // The code page conversion loads its tables on first use, which needs
    // files of its own; a running program has long done so.
    platform::ToAnsi("");
    // The lowest free descriptor becomes the limit, so the next open fails.
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    const int lowered = ::setrlimit(RLIMIT_NOFILE, &none);
    const FileResult r = SaveCaseFile(target_, fields_, Edition::English);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    ASSERT_EQ(lowered, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Cannot save the file: " + target_ + "\nThe file could not be written.");
    EXPECT_EQ(ReadBytes(target_), kOld);
    ExpectOnlyTarget();
}

// A folder that takes no new file (one the user may not write): a case file
// the user may write there is written in place with nothing said; a new name
// there is refused naming the folder; an in-place write that fails is told
// with its cause and puts the previous content back. A sticky folder lets no
// new file take the place of another owner's file that the user may write:
// that file too is written in place.
TEST_F(SaveCase, FolderThatTakesNoNewFile)
{
    const std::string fresh = (dir_ / "new.WEA").string();
    const std::string folder = dir_.string();
    struct Case {
        const char* name;
        std::string path;
        mode_t folderMode;
        mode_t fileMode;
        bool usersFile;   // else, as root, root's own
        rlim_t sizeLimit; // 0: none
        std::string zh;   // the cause; empty when saved
        std::string en;
    };
    const Case cases[] = {
        {"existing file in place", target_, 0555, 0644, true, 0, "", ""},
        {"new name", fresh, 0555, 0644, true, 0, "資料夾「" + folder + "」不允許您在其中建立新檔案。",
         "The folder " + folder + " does not let you create new files in it."},
        {"in-place write cut short", target_, 0555, 0644, true, 100, "檔案超過系統允許的大小。",
         "The file is larger than the system allows."},
        {"another owner's file in a sticky folder", target_, 01777, 0666, false, 0, "", ""},
    };
    for (const Case& c : cases) {
        for (const Edition edition : {Edition::Chinese, Edition::English}) {
            SCOPED_TRACE(std::string(c.name) + (edition == Edition::Chinese ? " zh" : " en"));
            fs::remove(target_);
            std::ofstream(target_, std::ios::binary) << kOld;
            ::chmod(target_.c_str(), c.fileMode);
            ::chmod(dir_.c_str(), c.folderMode);
            const std::string cause = edition == Edition::Chinese ? c.zh : c.en;
            const std::string expected =
                cause.empty() ? ""
                              : (edition == Edition::Chinese ? "無法儲存檔案：" : "Cannot save the file: ") + c.path +
                                    "\n" + cause;
            // For root: a folder of root's holding a file of the user's (or
            // of root's).
            std::vector<std::string> owned;
            if (c.usersFile) owned.push_back(target_);
            const bool asExpected = AsOrdinaryUser(owned, [&] {
                std::optional<FileSizeLimit> limit;
                if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
                const FileResult r = SaveCaseFile(c.path, fields_, edition);
                if (r.ok == cause.empty() && r.message == expected) return true;
                std::cerr << "saved: " << r.ok << " message: " << r.message << "\n";
                return false;
            });
            ::chmod(dir_.c_str(), 0700);
            EXPECT_TRUE(asExpected);
            const bool saved = cause.empty();
            EXPECT_EQ(ReadBytes(target_),
                      saved ? platform::ToCrLf(platform::ToAnsi(CaseFileText(fields_, edition))) : kOld);
            struct stat st {};
            ASSERT_EQ(::stat(target_.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.fileMode);
            if (!c.usersFile) {
                EXPECT_EQ(st.st_uid, ::geteuid());
            }
            ExpectOnlyTarget();
        }
    }
}

// A disk that fills up in the middle of the write: the old file stays whole
// and the half-written temporary is removed.
TEST_F(SaveCase, WriteThatFailsHalfwayLeavesThePreviousFile)
{
    FileResult r;
    {
        FileSizeLimit full(100);
        ASSERT_TRUE(full.ok());
        r = SaveCaseFile(target_, fields_, Edition::Chinese);
    }

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(target_), std::string::npos);
    EXPECT_EQ(ReadBytes(target_), kOld);
    ExpectOnlyTarget();
}

// Every failure names the user's file and tells the cause in the program's
// own words, whatever the system's language; no temporary stays behind.
TEST_F(SaveCase, FailureNamesTheFileAndTheCauseInTheEditionsWords)
{
    struct Case {
        const char* name;
        const char* zh;
        const char* en;
    };
    const Case cases[] = {
        {"folder missing", "資料夾不存在。", "The folder does not exist."},
        {"read-only", "檔案為唯讀，無法覆寫。", "The file is read-only."},
        {"too large", "檔案超過系統允許的大小。", "The file is larger than the system allows."},
    };
    for (const Case& c : cases) {
        for (const Edition edition : {Edition::Chinese, Edition::English}) {
            SCOPED_TRACE(std::string(c.name) + (edition == Edition::Chinese ? " zh" : " en"));
            const std::string name = c.name;
            std::string path = target_;
            FileResult r;
            if (name == "folder missing") {
                path = (dir_ / "gone" / "new.WEA").string();
                r = SaveCaseFile(path, fields_, edition);
            } else if (name == "read-only") {
                ::chmod(target_.c_str(), 0444);
                r = SaveCaseFile(path, fields_, edition);
                ::chmod(target_.c_str(), 0644);
            } else {
                FileSizeLimit full(100);
                ASSERT_TRUE(full.ok());
                r = SaveCaseFile(path, fields_, edition);
            }
            EXPECT_FALSE(r.ok);
            const std::string expected = edition == Edition::Chinese
                                             ? "無法儲存檔案：" + path + "\n" + c.zh
                                             : "Cannot save the file: " + path + "\n" + c.en;
            EXPECT_EQ(r.message, expected);
            EXPECT_EQ(ReadBytes(target_), kOld);
            ExpectOnlyTarget();
        }
    }
}

// A file the user may not write stays as it is, although its folder would
// let a new file take its place; root, whom permissions do not bind, meets a
// file without any write bit the same way.
TEST_F(SaveCase, FileThatMayNotBeWrittenIsNotReplaced)
{
    ::chmod(target_.c_str(), 0444);
    EXPECT_FALSE(SaveCaseFile(target_, fields_, Edition::Chinese).ok);
    EXPECT_EQ(ReadBytes(target_), kOld);

    // A file whose owner may not write it, in the owner's own folder.
    ::chmod(target_.c_str(), 0466);
    const std::string target = target_;
    const bool refused = AsOrdinaryUser({dir_.string(), target}, [&] {
        const FileResult r = SaveCaseFile(target, fields_, Edition::English);
        return !r.ok &&
               r.message == "Cannot save the file: " + target + "\nYou do not have permission to write this file.";
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadBytes(target_), kOld);
    ExpectOnlyTarget();
}

// A name as long as the file system allows is saved in place: the
// temporary beside it has a short name of its own.
TEST_F(SaveCase, LongestFileNameIsSavedInPlace)
{
    for (const size_t length : {247u, 251u, 255u}) {
        SCOPED_TRACE(length);
        const std::string path = (dir_ / (std::string(length - 4, 'x') + ".WEA")).string();
        std::ofstream(path, std::ios::binary) << kOld;
        const FileResult r = SaveCaseFile(path, fields_, Edition::Chinese);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(ReadBytes(path), platform::ToCrLf(platform::ToAnsi(CaseFileText(fields_, Edition::Chinese))));
        fs::remove(path);
    }
    ExpectOnlyTarget();
}

// A folder that takes no new file has the case written in place. A kill at
// any moment of such a save leaves a file that opens as the previous case or
// the new one, never the new text followed by the rest of a longer old one.
// A child saves a shorter and a longer case in turn until it is killed, at a
// random moment shortly after it comes to cut the file to its length; it
// waits there a moment, so the kill lands before the cut as often as after.
TEST_F(SaveCase, KillDuringAnInPlaceSaveLeavesThePreviousOrTheNewCase)
{
    CaseFields cases[2] = {fields_, fields_};
    cases[1].prodescript = "QRV weaving segment " + std::string(300, '=');
    const std::string text[2] = {CaseBytes(cases[0]), CaseBytes(cases[1])};
    std::ofstream(target_, std::ios::binary | std::ios::trunc) << text[1];
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(target_.c_str(), 65534, 65534), 0);
    }
    ::chmod(dir_.c_str(), 0555);

    // In the child: saves the case the file does not hold, then the other,
    // and so on, once or until it is killed; tells each cut through `told`.
    static int told = -1;
    auto save = [&](int held, bool once, int toldFd) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        BecomeOrdinaryUser();
        std::srand(static_cast<unsigned>(::getpid()));
        told = toldFd;
        held_steps::BeforeCut([] {
            if (::write(told, "!", 1) == 1) ::usleep(static_cast<useconds_t>(std::rand() % 2000));
        });
        for (int n = 0;; ++n) {
            if (!SaveCaseFile(target_, cases[(held + 1 + n) % 2], Edition::Chinese).ok) ::_exit(1);
            if (once) ::_exit(0);
        }
    };

    // The save works in this folder at all.
    int status = 0;
    const pid_t first = ::fork();
    if (first == 0) save(1, true, -1);
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(ReadBytes(target_), text[0]);

    std::mt19937 random(24);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int held = 0;
    for (int round = 0; round < 100 && std::chrono::steady_clock::now() < end; ++round) {
        int cuts[2];
        ASSERT_EQ(::pipe2(cuts, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(cuts[0]);
            save(held, false, cuts[1]);
        }
        ::close(cuts[1]);
        char cut = 0;
        const ssize_t got = ::read(cuts[0], &cut, 1);
        ::close(cuts[0]);
        if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the child ended before it saved";
        const std::string bytes = ReadBytes(target_);
        ASSERT_TRUE(ReadsAs(bytes, text[0]) || ReadsAs(bytes, text[1]))
            << "kill " << round << " left " << bytes.size() << " bytes";
        held = ReadsAs(bytes, text[1]) ? 1 : 0;
        const CaseReadResult read = ReadCaseFile(target_, Edition::Chinese, NewCaseFields(Edition::Chinese, ""));
        ASSERT_EQ(read.error, CaseReadError::None);
        const std::string opened = CaseBytes(read.fields);
        EXPECT_TRUE(opened == text[0] || opened == text[1]) << "kill " << round;
    }
    ::chmod(dir_.c_str(), 0700);
    ExpectOnlyTarget();
}

// Saves killed in an ordinary folder leave their temporaries beside the
// case. The next save of that case removes those whose process is gone, and
// keeps everything else: the temporary of a save still under way, another
// case's, a link or a folder under a temporary's name, another user's file,
// names that only look alike.
TEST_F(SaveCase, NextSaveRemovesTheTemporariesOfKilledSaves)
{
    struct Stopped {
        pid_t pid;
        std::string temporary;
    };
    // A child that stops in the middle of saving path: its temporary is
    // written and has not yet taken the case's place.
    auto stopInSave = [&](const std::string& path) {
        const std::set<std::string> before = Entries();
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            held_steps::BeforeSync([] { ::raise(SIGSTOP); });
            ::_exit(SaveCaseFile(path, fields_, Edition::Chinese).ok ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, WUNTRACED), child);
        EXPECT_TRUE(WIFSTOPPED(status));
        Stopped stopped{child, {}};
        for (const std::string& name : Entries())
            if (!before.count(name)) stopped.temporary = name;
        EXPECT_FALSE(stopped.temporary.empty());
        return stopped;
    };
    auto killed = [](const Stopped& s) {
        ::kill(s.pid, SIGKILL);
        ::waitpid(s.pid, nullptr, 0);
        return s;
    };
    // Each save clears what the killed ones before it left: all stop first.
    const Stopped running = stopInSave(target_);
    const Stopped left = stopInSave(target_);
    const Stopped link = stopInSave(target_);
    const Stopped folder = stopInSave(target_);
    const Stopped foreign = stopInSave(target_);
    killed(stopInSave((dir_ / "other.WEA").string()));
    for (const Stopped* s : {&left, &link, &folder, &foreign})
        killed(*s);
    fs::rename(dir_ / link.temporary, dir_ / "aside");
    fs::create_symlink("aside", dir_ / link.temporary);
    fs::remove(dir_ / folder.temporary);
    fs::create_directory(dir_ / folder.temporary);
    // For root: a file of another user; else one more left temporary.
    const bool othersFile = ::geteuid() == 0;
    if (othersFile) {
        ASSERT_EQ(::lchown((dir_ / foreign.temporary).c_str(), 65534, 65534), 0);
    }
    // ".~", 16 digits, "-": then the process id.
    const std::string name = left.temporary;
    const size_t pidAt = name.find('-') + 1;
    const std::string pid = std::to_string(left.pid);
    ASSERT_EQ(name.compare(pidAt, pid.size() + 1, pid + "-"), 0) << name;
    for (const std::string& alike :
         {name + "~", name + ".WEA", name.substr(1), name.substr(0, pidAt) + "0" + name.substr(pidAt),
          name.substr(0, pidAt) + pid + "-x", ".~" + pid + "-0"}) // a temporary's name before it named its case
        fs::copy_file(dir_ / name, dir_ / alike);

    std::set<std::string> kept = Entries();
    kept.erase(left.temporary);
    if (!othersFile) kept.erase(foreign.temporary);
    ASSERT_TRUE(SaveCaseFile(target_, fields_, Edition::Chinese).ok);
    EXPECT_EQ(Entries(), kept);
    EXPECT_EQ(ReadBytes(target_), CaseBytes(fields_));
    EXPECT_EQ(ReadBytes((dir_ / "aside").string()), CaseBytes(fields_));

    // The save under way goes on undisturbed once it is let go.
    ::kill(running.pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(running.pid, &status, 0), running.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(dir_ / running.temporary));
}
