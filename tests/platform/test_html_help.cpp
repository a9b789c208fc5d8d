// Help bound at run time: the calls reach the library with the right file,
// command and id; a missing library or entry leaves help silent; a missing
// help file is told to the caller instead of passed on; and the
// substitute viewer shows contents, index and the topic of a context id.

#include "platform/HtmlHelp.h"
#include "HelpRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::vector<platform::testing::RecordedHelpCall>& RecordedCalls()
{
    QLibrary recorder(QStringLiteral(HELP_RECORDER_PATH));
    auto calls = reinterpret_cast<platform::testing::HelpRecorderCallsFn>(recorder.resolve("HelpRecorderCalls"));
    EXPECT_NE(calls, nullptr);
    return *calls();
}

} // namespace

TEST(HtmlHelp, CallsReachTheLibraryWithFileCommandAndId)
{
    HtmlHelp help(QStringLiteral(HELP_RECORDER_PATH));
    ASSERT_TRUE(help.IsBound());
    ASSERT_NE(help.Module(), nullptr);
    RecordedCalls().clear();

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("程式")));
    const QString file = dir.path() + QStringLiteral("/程式//QUILLMEREHELP.chm");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    EXPECT_EQ(help.Call(file, HH_DISPLAY_TOC, 0), HtmlHelp::CallResult::Called);
    help.Call(file, HH_DISPLAY_INDEX, 0);
    help.Call(file + QStringLiteral(">Main"), HH_HELP_CONTEXT, 10040);

    const auto& calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    const std::string native = QFile::encodeName(file).toStdString();
    EXPECT_EQ(calls[0].file, native);
    EXPECT_EQ(calls[0].command, 1u);
    EXPECT_EQ(calls[1].command, 2u);
    EXPECT_EQ(calls[2].file, native + ">Main");
    EXPECT_EQ(calls[2].command, 15u);
    EXPECT_EQ(calls[2].data, 10040u);
    for (const auto& call : calls)
        EXPECT_EQ(call.owner, nullptr);
}

TEST(HtmlHelp, MissingHelpFileIsToldAndNotPassedOn)
{
    HtmlHelp help(QStringLiteral(HELP_RECORDER_PATH));
    RecordedCalls().clear();
    const QString missing = QStringLiteral("/nonexistent/QUILLMEREHELP.chm");
    EXPECT_EQ(help.Call(missing, HH_DISPLAY_TOC, 0), HtmlHelp::CallResult::FileMissing);
    EXPECT_EQ(help.Call(missing + QStringLiteral(">Main"), HH_HELP_CONTEXT, 10040),
              HtmlHelp::CallResult::FileMissing);
    // A folder is no help file either.
    EXPECT_EQ(help.Call(QDir::tempPath(), HH_DISPLAY_INDEX, 0), HtmlHelp::CallResult::FileMissing);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST(HtmlHelp, DefaultLibraryCanBePointedElsewhere)
{
    const QString before = HtmlHelp::LibraryName();
    HtmlHelp::SetLibraryName(QStringLiteral(HELP_RECORDER_PATH));
    HtmlHelp help;
    HtmlHelp::SetLibraryName(before);
    EXPECT_TRUE(help.IsBound());
}

TEST(HtmlHelp, MissingLibraryOrEntryLeavesHelpSilent)
{
    HtmlHelp missing(QStringLiteral("/nonexistent/libhhctrl.so"));
    EXPECT_EQ(missing.Module(), nullptr);
    EXPECT_EQ(missing.Proc(), nullptr);
    EXPECT_EQ(missing.Call(QStringLiteral("x.chm"), HH_DISPLAY_TOC, 0), HtmlHelp::CallResult::Unbound);

    // A library that loads but has no such entry.
    HtmlHelp noEntry(QStringLiteral("libm.so.6"));
    EXPECT_NE(noEntry.Module(), nullptr);
    EXPECT_EQ(noEntry.Proc(), nullptr);
    noEntry.Call(QStringLiteral("x.chm"), HH_HELP_CONTEXT, 10003);
}

#ifdef HELP_VIEWER_PATH

namespace {

QWidget* Viewer()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("HtmlHelpViewer") && w->isVisible())
            return w;
    }
    return nullptr;
}

QStringList TreeTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        texts << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
    return texts;
}

class HelpViewerTest : public ::testing::Test {
protected:
    HtmlHelp help{QStringLiteral(HELP_VIEWER_PATH)};
    const QString chm = QStringLiteral(SAMPLE_CHM_PATH);

    QTextBrowser* Topic() { return Viewer()->findChild<QTextBrowser*>(QStringLiteral("topic")); }
    QTabWidget* Tabs() { return Viewer()->findChild<QTabWidget*>(QStringLiteral("tabs")); }
};

} // namespace

TEST_F(HelpViewerTest, ContentsShowTheSitemapAndTheDefaultTopic)
{
    ASSERT_TRUE(help.IsBound());
    help.Call(chm, HH_DISPLAY_TOC, 0);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    const auto* tree = Viewer()->findChild<QTreeWidget*>(QStringLiteral("contents"));
    EXPECT_EQ(TreeTexts(tree), (QStringList{"Introduction", "Demand", "  Peak-hour flow",
                                            "  Peak-hour factor & PHF", "General"}));
    EXPECT_EQ(Topic()->source().path(), QStringLiteral("/intro.htm"));
    EXPECT_TRUE(Topic()->toPlainText().contains(QStringLiteral("Start page.")));
}

TEST_F(HelpViewerTest, IndexListsTheKeywords)
{
    help.Call(chm, HH_DISPLAY_INDEX, 0);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    const auto* index = Viewer()->findChild<QListWidget*>(QStringLiteral("index"));
    ASSERT_EQ(index->count(), 2);
    EXPECT_EQ(index->item(0)->text(), QStringLiteral("flow"));
    EXPECT_EQ(index->item(1)->text(), QStringLiteral("PHF"));
}

TEST_F(HelpViewerTest, ContextIdsShowTheirTopicsFromTheFilesMap)
{
    struct Case {
        std::uintptr_t id;
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {10040, "/topics/flow.htm", "Q per movement."},
        {10071, "/topics/phf.htm", "PHF between 0 and 1."},
        // A page without a charset, in the help file's own code page (Big5).
        {10003, "/topics/general.htm", "尖峰小時"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        help.Call(chm + QStringLiteral(">Main"), HH_HELP_CONTEXT, c.id);
        ASSERT_NE(Viewer(), nullptr);
        EXPECT_EQ(Topic()->source().path(), QString::fromUtf8(c.path));
        EXPECT_TRUE(Topic()->toPlainText().contains(QString::fromUtf8(c.text)));
        // The contents show where the topic stands.
        const auto* current = Viewer()->findChild<QTreeWidget*>(QStringLiteral("contents"))->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->data(0, Qt::UserRole).toString(), QString::fromUtf8(c.path));
    }
    // An id the file does not hold leaves the topic as it was.
    help.Call(chm + QStringLiteral(">Main"), HH_HELP_CONTEXT, 99999);
    EXPECT_EQ(Topic()->source().path(), QStringLiteral("/topics/general.htm"));
}

TEST_F(HelpViewerTest, UnreadableHelpFileShowsNothing)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("HtmlHelpViewer"))
            w->close();
    }
    QApplication::processEvents();
    // Past the program's own check, the viewer module itself opens nothing
    // for a file it cannot read.
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("QUILLMEREHELP.chm"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no help file");
    file.close();
    EXPECT_EQ(help.Call(broken, HH_DISPLAY_TOC, 0), HtmlHelp::CallResult::Called);
    EXPECT_EQ(Viewer(), nullptr);
}

// The viewer does not keep the program alive: once the program's last
// window has closed, the program ends with the viewer open.
TEST_F(HelpViewerTest, ProgramEndsWhenItsLastWindowClosesWithTheViewerOpen)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget program;
    program.show();
    help.Call(chm, HH_DISPLAY_TOC, 0);
    ASSERT_NE(Viewer(), nullptr);

    QTimer::singleShot(0, &program, &QWidget::close);
    // A program that stays is ended from here, so the test fails instead of
    // hanging.
    QTimer stayed;
    stayed.setSingleShot(true);
    QObject::connect(&stayed, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stayed.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

#endif
