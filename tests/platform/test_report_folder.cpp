// The report folder: where it lies, its creation with owner-only rights and
// its emptying at start, which deletes regular files only and never follows
// a link.

#include "platform/core/ReportFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// A failed ASSERT_TRUE here returns from this helper only, so the calling test goes on with an
// unwritten file. The QFile closes when f leaves scope, which flushes the bytes before the next
// step reads or lists the folder.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", so a deleted file fails an equality check
    // instead of comparing equal to an empty expected value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t Rights(const QString& path)
{
    struct stat st {};
    // lstat reports on a link itself and does not follow it. If the call fails, st stays
    // zero-initialised and the result is 0.
    lstat(QFile::encodeName(path).constData(), &st);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a directory whose st_mode is 040700 gives 0700.
    return st.st_mode & 07777;
}

// Only base exists when a test starts. root lies three levels below it and has a space in one
// level, and folder is "Pellworth" inside root, so the first Prepare has every level to create.
class ReportFolderTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString root = base.filePath(QStringLiteral("run/ZEBRO Temp/F_temp"));
    QString folder = root + QStringLiteral("/Pellworth");
    std::string Root() const { return QFile::encodeName(root).toStdString(); }
    std::string Folder() const { return QFile::encodeName(folder).toStdString(); }
    // Discards the chosen path and keeps only the result, for tests that do not need to know where
    // the folder ended up.
    ReportFolderResult Prepare() const { return PrepareReportFolder(Root(), "Pellworth").result; }
};

} // namespace

// Expected order: an absolute runtime folder, then an absolute cache folder, then ".cache" under
// home. A trailing slash is dropped, as in "/run/user/1000/", which gives the same place as
// without it. Null, empty and relative values are passed over.
TEST(ReportFolderPlace, RuntimeFolderFirstThenCache)
{
    struct Case {
        const char* runtime;
        const char* cache;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/run/user/1000", "/c", "/h", "/run/user/1000/ZEBRO Temp/F_temp"},
        {"/run/user/1000/", nullptr, nullptr, "/run/user/1000/ZEBRO Temp/F_temp"},
        {nullptr, "/home/u/.cache", "/home/u", "/home/u/.cache/ZEBRO Temp/F_temp"},
        {"", "", "/home/u", "/home/u/.cache/ZEBRO Temp/F_temp"},
        // Relative values are not places of their own.
        {"run", "cache", "/home/u", "/home/u/.cache/ZEBRO Temp/F_temp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportFolderFor(c.runtime, c.cache, c.home), c.expected);
}

TEST_F(ReportFolderTest, MissingFoldersAreCreatedForTheOwnerOnly)
{
    // The first call on a missing tree reports Created. Each level it had to make must be 0700,
    // down to "run", the first level below the temporary base.
    EXPECT_EQ(Prepare(), ReportFolderResult::Created);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Rights(folder), 0700u);
    EXPECT_EQ(Rights(root), 0700u);
    EXPECT_EQ(Rights(base.filePath(QStringLiteral("run"))), 0700u);
}

TEST_F(ReportFolderTest, ExistingFolderIsEmptiedOfFilesOnly)
{
    // The first call only makes the folder. The files and links below are planted before the
    // second call, which must then report Emptied.
    ASSERT_EQ(Prepare(), ReportFolderResult::Created);
    const QDir dir(folder);
    WriteFile(dir.filePath(QStringLiteral("9514.htm")), "old report");
    WriteFile(dir.filePath(QStringLiteral(".hidden")), "x");
    ASSERT_TRUE(dir.mkdir(QStringLiteral("sub")));
    WriteFile(dir.filePath(QStringLiteral("sub/kept.htm")), "kept");

    // Links planted in the folder: to a file, to a folder, and one dangling.
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("precious.txt"));
    WriteFile(target, "precious");
    WriteFile(outside.filePath(QStringLiteral("in-folder.txt")), "also precious");
    // symlink returns 0 on success. The three links are made after the regular files, so the
    // emptying sees both kinds side by side.
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(),
                      QFile::encodeName(dir.filePath(QStringLiteral("to-file"))).constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(outside.path()).constData(),
                      QFile::encodeName(dir.filePath(QStringLiteral("to-folder"))).constData()), 0);
    ASSERT_EQ(symlink("/nonexistent/x", QFile::encodeName(dir.filePath(QStringLiteral("dangling"))).constData()), 0);

    EXPECT_EQ(Prepare(), ReportFolderResult::Emptied);

    // QDir::Hidden is needed to list ".hidden", and QDir::System to list the dangling link, which
    // has no target to be an ordinary entry. Sorting by name makes the expected list fixed.
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    // The regular files "9514.htm" and ".hidden" are gone. The subfolder and all three links stay,
    // whatever their targets are.
    EXPECT_EQ(left, (QStringList{"dangling", "sub", "to-file", "to-folder"}));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("to-file"))).isSymLink());
    // The target outside keeps its contents, which shows the file link was not followed. The next
    // check does the same for the folder link.
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_EQ(ReadFile(outside.filePath(QStringLiteral("in-folder.txt"))), "also precious");
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("sub/kept.htm"))), "kept");
}

TEST_F(ReportFolderTest, FolderThatIsALinkIsNotEmptied)
{
    QTemporaryDir elsewhere;
    WriteFile(elsewhere.filePath(QStringLiteral("a.htm")), "a");
    ASSERT_TRUE(QDir().mkpath(root));
    // root is made with mkpath, but the folder itself is a link to another temporary folder that
    // holds a file.
    ASSERT_EQ(symlink(QFile::encodeName(elsewhere.path()).constData(), Folder().c_str()), 0);

    const ReportFolderChoice choice = PrepareReportFolder(Root(), "Pellworth");
    // The result is Fresh rather than Emptied, and the folder chosen differs from the linked path.
    EXPECT_EQ(choice.result, ReportFolderResult::Fresh);
    EXPECT_NE(choice.folder, Folder());
    // Emptying the linked path directly is refused with -1, and the file it points at is left as
    // it was.
    EXPECT_EQ(EmptyFolder(Folder()), -1);
    EXPECT_EQ(ReadFile(elsewhere.filePath(QStringLiteral("a.htm"))), "a");
    // Removes the fresh folder that PrepareReportFolder chose, so the test leaves nothing behind.
    RemoveFreshReportFolder(choice.folder);
}
