// Help bound at run time: the calls reach the library with the right file,
// command and id; a missing library or entry leaves help silent; a missing
// help file is told to the caller instead of passed on; and the
// substitute viewer shows contents, index and the topic of a context id,
// goes back and forward, speaks the program's language and opens on the part
// of the help file in it.

#include "platform/HtmlHelp.h"
#include "HelpRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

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

    // The program's language goes to the viewer as a global property, with
    // no file.
    RecordedCalls().clear();
    help.SetUiLanguage(0x0409);
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].command, static_cast<unsigned>(HH_SET_GLOBAL_PROPERTY));
    EXPECT_EQ(RecordedCalls()[0].file, "");
    EXPECT_EQ(RecordedCalls()[0].propertyId, static_cast<unsigned>(HH_GPROPID_UI_LANGUAGE));
    EXPECT_EQ(RecordedCalls()[0].propertyValue, 0x0409u);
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

void CloseViewers()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("HtmlHelpViewer")) w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test starts without a viewer and without a language, as a program
// that has not yet told its own.
class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseViewers();
        help.SetUiLanguage(0);
    }
    void TearDown() override { help.SetUiLanguage(0); }

    HtmlHelp help{QStringLiteral(HELP_VIEWER_PATH)};
    const QString chm = QStringLiteral(SAMPLE_CHM_PATH);

    QTextBrowser* Topic() { return Viewer()->findChild<QTextBrowser*>(QStringLiteral("topic")); }
    QTabWidget* Tabs() { return Viewer()->findChild<QTabWidget*>(QStringLiteral("tabs")); }
    QTreeWidget* Contents() { return Viewer()->findChild<QTreeWidget*>(QStringLiteral("contents")); }
    QListWidget* Index() { return Viewer()->findChild<QListWidget*>(QStringLiteral("index")); }
    QToolButton* Button(const char* name) { return Viewer()->findChild<QToolButton*>(QLatin1String(name)); }
    QString ContentsOn() const
    {
        const QTreeWidgetItem* current = Viewer()->findChild<QTreeWidget*>(QStringLiteral("contents"))->currentItem();
        return current ? current->data(0, Qt::UserRole).toString() : QString();
    }
    void Context(std::uintptr_t id) { help.Call(chm + QStringLiteral(">Main"), HH_HELP_CONTEXT, id); }
};

} // namespace

TEST_F(HelpViewerTest, ContentsShowTheSitemapAndTheDefaultTopic)
{
    ASSERT_TRUE(help.IsBound());
    help.Call(chm, HH_DISPLAY_TOC, 0);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(TreeTexts(Contents()),
              (QStringList{"Introduction", "Demand", "  Peak-hour flow", "  Peak-hour factor & PHF", "General",
                           QStringLiteral("中文"), QStringLiteral("  流率"), "English", "  Flow rate"}));
    EXPECT_EQ(Topic()->source().path(), QStringLiteral("/intro.htm"));
    EXPECT_TRUE(Topic()->toPlainText().contains(QStringLiteral("Start page.")));
}

TEST_F(HelpViewerTest, IndexListsTheKeywords)
{
    help.Call(chm, HH_DISPLAY_INDEX, 0);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    QStringList keywords;
    for (int i = 0; i < Index()->count(); ++i)
        keywords << Index()->item(i)->text();
    EXPECT_EQ(keywords, (QStringList{"flow", "Flow rate", "PHF", QStringLiteral("流率")}));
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

// Back and Forward, as buttons and as Alt+Left and Alt+Right wherever the
// keyboard is in the viewer, go through the topics shown; the contents
// follow.
TEST_F(HelpViewerTest, BackAndForwardGoThroughTheTopicsShown)
{
    help.Call(chm, HH_DISPLAY_TOC, 0);
    Context(10040);
    Context(10071);
    ASSERT_NE(Viewer(), nullptr);
    QApplication::setActiveWindow(Viewer());
    QToolButton* back = Button("back");
    QToolButton* forward = Button("forward");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    const struct {
        std::function<void()> step;
        const char* topic;
        bool back, forward;
    } steps[] = {
        {[&] { back->click(); }, "/topics/flow.htm", true, true},
        {[&] { QTest::keyClick(Contents(), Qt::Key_Left, Qt::AltModifier); }, "/intro.htm", false, true},
        {[&] { QTest::keyClick(Index(), Qt::Key_Right, Qt::AltModifier); }, "/topics/flow.htm", true, true},
        {[&] { forward->click(); }, "/topics/phf.htm", true, false},
        {[&] { QTest::keyClick(Topic(), Qt::Key_Left, Qt::AltModifier); }, "/topics/flow.htm", true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.topic);
        s.step();
        EXPECT_EQ(Topic()->source().path(), QLatin1String(s.topic));
        EXPECT_EQ(ContentsOn(), QLatin1String(s.topic));
        EXPECT_EQ(back->isEnabled(), s.back);
        EXPECT_EQ(forward->isEnabled(), s.forward);
    }
}

// Tabs and buttons speak the language the program told; a viewer already
// open follows a change.
TEST_F(HelpViewerTest, TabsAndButtonsSpeakTheProgramsLanguage)
{
    const struct {
        unsigned language;
        QStringList texts; // Contents, Index, Back, Forward
    } languages[] = {
        {0x0404, {QStringLiteral("目錄"), QStringLiteral("索引"), QStringLiteral("上一頁"), QStringLiteral("下一頁")}},
        {0x0409, {"Contents", "Index", "Back", "Forward"}},
        {0x0404, {QStringLiteral("目錄"), QStringLiteral("索引"), QStringLiteral("上一頁"), QStringLiteral("下一頁")}},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        help.SetUiLanguage(l.language);
        help.Call(chm, HH_DISPLAY_TOC, 0);
        ASSERT_NE(Viewer(), nullptr);
        ASSERT_TRUE(Button("back") && Button("forward"));
        EXPECT_EQ(
            (QStringList{Tabs()->tabText(0), Tabs()->tabText(1), Button("back")->text(), Button("forward")->text()}),
            l.texts);
    }
}

// Contents and Index open on the part of the help file in the program's
// language: its first page is shown and stands chosen in the contents.
TEST_F(HelpViewerTest, ContentsAndIndexOpenOnThePartInTheProgramsLanguage)
{
    const struct {
        unsigned language;
        unsigned command;
        const char* page;
        const char* text;
    } cases[] = {
        {0x0409, HH_DISPLAY_TOC, "/en/start.htm", "English part."},
        {0x0409, HH_DISPLAY_INDEX, "/en/start.htm", "English part."},
        {0x0404, HH_DISPLAY_TOC, "/zh/start.htm", "中文部分。"},
        {0x0404, HH_DISPLAY_INDEX, "/zh/start.htm", "中文部分。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        CloseViewers();
        help.SetUiLanguage(c.language);
        help.Call(chm, c.command, 0);
        ASSERT_NE(Viewer(), nullptr);
        EXPECT_EQ(Tabs()->currentIndex(), c.command == HH_DISPLAY_TOC ? 0 : 1);
        EXPECT_EQ(Topic()->source().path(), QLatin1String(c.page));
        EXPECT_TRUE(Topic()->toPlainText().contains(QString::fromUtf8(c.text)));
        EXPECT_EQ(ContentsOn(), QLatin1String(c.page));
    }
}

// F1 in a field after a keyword was chosen in the index: the field's topic,
// with the contents in front and on it, and no keyword left chosen.
TEST_F(HelpViewerTest, ContextAfterAnIndexChoiceShowsTheTopicWithTheContentsOnIt)
{
    help.Call(chm, HH_DISPLAY_INDEX, 0);
    ASSERT_NE(Viewer(), nullptr);
    const QList<QListWidgetItem*> phf = Index()->findItems(QStringLiteral("PHF"), Qt::MatchExactly);
    ASSERT_EQ(phf.size(), 1);
    Index()->setCurrentItem(phf[0]);
    ASSERT_EQ(Topic()->source().path(), QStringLiteral("/topics/phf.htm"));
    ASSERT_EQ(Tabs()->currentIndex(), 1);

    Context(10040);
    EXPECT_EQ(Topic()->source().path(), QStringLiteral("/topics/flow.htm"));
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(ContentsOn(), QStringLiteral("/topics/flow.htm"));
    EXPECT_EQ(Index()->currentItem(), nullptr);
    EXPECT_TRUE(Index()->selectedItems().isEmpty());

    // The same with the keyword of the very topic F1 asks for.
    help.Call(chm, HH_DISPLAY_INDEX, 0);
    Index()->setCurrentItem(phf[0]);
    Context(10071);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(ContentsOn(), QStringLiteral("/topics/phf.htm"));
}

TEST_F(HelpViewerTest, UnreadableHelpFileShowsNothing)
{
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
