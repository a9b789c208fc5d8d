// The main window's start-up in both programs: menus and speed buttons, the
// paths found in the current directory, the report folder, the status line
// with its progress bar, hints, the display check and the single instance.

#include "platform/testing/FakeServices.h"
#include "shell/Main.h"
#include "shell/MainTexts.h"
#include "shell/StatusLine.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using platform::testing::FakeServices;
using weave::Edition;

QT_BEGIN_NAMESPACE
// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Gives the program name used in test names, traces and the per-program report folder;
// Edition::Chinese maps to "Pellworth" and every other edition to "enPellworth".
const char* EditionName(Edition edition) { return edition == Edition::Chinese ? "Pellworth" : "enPellworth"; }

// Fixture giving each test a fresh temporary tree with current, appdata and reports folders, plus
// one FakeServices whose recorded boxes, answers and display changes the tests read after building
// a form.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp skips the test body, so no test runs against a missing
        // temporary folder.
        ASSERT_TRUE(dirs_.isValid());
        // Only the three top folders are made here; the report root below reports is left absent,
        // so a test can watch the first start create it.
        for (const char* sub : {"current", "appdata", "reports"}) ASSERT_TRUE(QDir(dirs_.path()).mkpath(sub));
    }

    // Only builds the path; nothing on disk is created by this call.
    QString Dir(const char* sub) const { return QDir(dirs_.path()).filePath(QString::fromLatin1(sub)); }
    QString CurrentDir() const { return Dir("current"); }
    // The root handed to the form as reportFolder; the form keeps its own subfolder below it,
    // which ReportFolder names.
    QString ReportRoot() const { return Dir("reports") + QStringLiteral("/ZEBRO Temp/F_temp"); }
    // Each program's own folder under the root.
    QString ReportFolder(Edition edition) const
    {
        // For example, the Chinese edition gives <temp>/reports/ZEBRO Temp/F_temp/Pellworth.
        return ReportRoot() + QLatin1Char('/') + QString::fromLatin1(EditionName(edition));
    }

    // Builds a form wired to this test's folders and fakes. The constructor itself runs the
    // start-up (display check, report folder, single-instance check), so its effects can be
    // checked as soon as this returns.
    std::unique_ptr<TMainForm> Make(Edition edition)
    {
        // reportFolder gets the root, not the edition folder; the form appends its own, as
        // FirstStartCreatesThePrivateReportFolder checks through reportFolder().
        TMainForm::Options options;
        options.edition = edition;
        options.services = fakes_.services();
        options.currentDir = CurrentDir();
        options.reportFolder = ReportRoot();
        options.appDataRoot = Dir("appdata");
        return std::make_unique<TMainForm>(options);
    }

    // Creates the parent folders, then a one-byte file; a failed ASSERT here returns only from
    // this helper, so the calling test goes on with the failure already recorded.
    static void Touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // QTemporaryDir removes the whole tree when the fixture is destroyed, after the forms built in
    // the test body are gone.
    QTemporaryDir dirs_;
    // Shared by every form a test builds, so recorded boxes, answers and changes pile up across
    // forms until a test clears them.
    FakeServices fakes_;
};

// --- menus and speed buttons at start --------------------------------------

struct ItemState {
    // The objectName looked up with findChild, on the form for menu items and on SpeedBar for
    // buttons.
    const char* name;
    bool chinese;  // exists in Pellworth
    bool english;  // exists in enPellworth
    // Expected isEnabled once the action has been made visible, as the menu test does before
    // reading it.
    bool enabled;
    // Expected visibility at start: isVisible for an action, !isHidden for a speed button or the
    // combo box.
    bool visible;
};

// Menu items (and the menus themselves through their menu actions).
const ItemState kItems[] = {
    {"FileMenu", true, true, true, true},
    {"FileNewItem", true, false, true, true},
    {"FileOpenItem", true, true, true, true},
    {"FileSaveItem", true, true, false, false},
    {"FileSaveAsItem", true, true, false, false},
    {"FileClose", true, true, false, false},
    {"File_line1", true, true, true, true},
    {"FileOutItem", true, true, true, true},
    {"FilePreview", true, true, false, false},
    {"FilePrintItem", true, true, false, false},
    {"FilePrintSetupItem", false, true, true, true},
    {"File_line2", false, true, true, true},
    {"File_history1", true, true, true, false},
    {"File_history10", true, true, true, false},
    {"Compare", true, false, true, true},
    {"File_line3", true, true, true, false},
    {"FileExitItem", true, true, true, true},
    {"EditMenu", true, true, false, false},
    {"ViewMenu", true, true, true, true},
    {"ViewToolbar", true, true, true, true},
    {"ViewStatusbar", true, true, true, true},
    {"ViewBrowser", true, true, true, true},
    {"WindowMenu", true, true, false, false},
};

// Speed buttons and the browser bar: in both programs.
const ItemState kButtons[] = {
    {"sbtn_new", true, true, true, true},        {"sbtn_open", true, true, true, true},
    {"sbtn_save", true, true, false, true},      {"sbtn_cut", true, true, false, true},
    {"sbtn_copy", true, true, false, true},      {"sbtn_paste", true, true, false, true},
    {"sbtn_title", true, true, false, true},     {"sbtn_caste", true, true, false, true},
    {"sbtn_arrange", true, true, false, true},   {"sbtn_print", true, true, false, true},
    {"sbtn_vbw", true, true, true, true},        {"sbtn_undo", true, true, false, true},
    {"sbtn_ff", true, true, false, false},       {"sbtn_bb", true, true, false, false},
    {"sbtn_stop", true, true, false, false},     {"sbtn_refresh", true, true, false, false},
    {"sbtn_uhome", true, true, false, false},    {"sbtn_search", true, true, false, false},
    {"cbo_url", true, true, false, false},
};

class StartStateTest : public MainFormTest, public ::testing::WithParamInterface<Edition> {};

// For each row the action must exist exactly when the row says so for this edition; the ASSERT
// ends the test at the first wrong existence, since the later reads need the action.
TEST_P(StartStateTest, MenuItemsExistAndStartAsTheEditionHasThem)
{
    const Edition edition = GetParam();
    auto form = Make(edition);
    for (const ItemState& row : kItems) {
        SCOPED_TRACE(row.name);
        QAction* item = form->findChild<QAction*>(QString::fromLatin1(row.name));
        const bool exists = edition == Edition::Chinese ? row.chinese : row.english;
        ASSERT_EQ(item != nullptr, exists);
        if (!item) continue;
        // Read before the setVisible call below changes it.
        EXPECT_EQ(item->isVisible(), row.visible);
        // A hidden action reads as disabled; showing it reveals the state
        // it will have when the window that needs it shows it.
        item->setVisible(true);
        EXPECT_EQ(item->isEnabled(), row.enabled);
    }
    // The toolbar and status bar start shown, so their view items start checked.
    EXPECT_TRUE(form->ViewToolbar->isChecked());
    EXPECT_TRUE(form->ViewStatusbar->isChecked());
    // The members FileNewItem, Compare and FilePrintSetupItem are null in the program that lacks
    // them, matching the findChild results above.
    EXPECT_EQ(edition == Edition::Chinese, form->FileNewItem != nullptr);
    EXPECT_EQ(edition == Edition::Chinese, form->Compare != nullptr);
    EXPECT_EQ(edition == Edition::English, form->FilePrintSetupItem != nullptr);
}

TEST_P(StartStateTest, SpeedButtonsSitInOrderAndStartAsGiven)
{
    auto form = Make(GetParam());
    // One x per kButtons row, in order. Inside a group neighbours differ by 25, the button width
    // checked below (8, 33, 58), and a larger step marks a gap (58 to 88 is 30); the last value,
    // 544, is cbo_url.
    const int lefts[] = {8, 33, 58, 88, 113, 138, 168, 193, 218, 248, 273, 298, 376, 401, 426, 451, 476, 504, 544};
    int index = 0;
    for (const ItemState& row : kButtons) {
        SCOPED_TRACE(row.name);
        QWidget* control = form->SpeedBar->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isEnabled(), row.enabled);
        EXPECT_EQ(!control->isHidden(), row.visible);
        // index advances once per row, so kButtons and lefts must keep the same length and order.
        EXPECT_EQ(control->x(), lefts[index++]);
        // Only tool buttons get the size, raise and icon checks; cbo_url is a combo box and skips
        // them.
        if (auto* button = qobject_cast<QToolButton*>(control)) {
            EXPECT_EQ(button->size(), QSize(25, 25));
            EXPECT_TRUE(button->autoRaise());
            EXPECT_FALSE(button->icon().isNull());
        }
    }
    // Its x of 544 matches its entry in lefts; 544 + 385 puts its right edge at 929.
    EXPECT_EQ(form->cbo_url->geometry(), QRect(544, 6, 385, 21));
    EXPECT_TRUE(form->cbo_url->isEditable());
    // The combo box at y 6 and 21 high ends at 27, inside the 33-pixel bar.
    EXPECT_EQ(form->SpeedBar->height(), 33);
}

TEST_P(StartStateTest, FrameIsAMaximizedMdiFrameWithSixEmptyPanels)
{
    auto form = Make(GetParam());
    // The MDI area is the central widget, so analysis windows open as its subwindows.
    EXPECT_EQ(form->centralWidget(), form->mdiArea());
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->windowTitle(), shell::MainCaption(GetParam()));
    // qobject_cast gives null when StatusLine is not a shell::StatusLine, and the ASSERT stops
    // before PanelCount is called on it.
    auto* line = qobject_cast<shell::StatusLine*>(form->StatusLine);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->PanelCount(), 6);
    // Panel 0 is 200 wide, the width the progress bar over it must have.
    const int widths[] = {200, 400, 50, 50, 50, 50};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(line->PanelWidth(i), widths[i]);
        EXPECT_TRUE(form->PanelText(i).isEmpty());
    }
    // These hold right after constructing a first instance, before any show.
    EXPECT_EQ(form->BrowserCount, 0);
    EXPECT_FALSE(form->StartShown);
    EXPECT_FALSE(form->InstanceEnded());
}

TEST_P(StartStateTest, ShortcutsAreTheSameInBothPrograms)
{
    auto form = Make(GetParam());
    // An empty sequence means the action has no shortcut, since an empty QKeySequence prints as an
    // empty string.
    const std::pair<const char*, const char*> keys[] = {
        {"FileNewItem", "Ctrl+N"}, {"FileOpenItem", "Ctrl+O"}, {"FileSaveItem", "Ctrl+S"},
        {"FilePrintItem", "Ctrl+P"}, {"FileExitItem", "Ctrl+Q"}, {"EditUndoItem", "Ctrl+Z"},
        {"EditCutItem", "Ctrl+X"}, {"EditCopyItem", "Ctrl+C"}, {"EditPasteItem", "Ctrl+V"},
        {"ViewBrowser", "Ctrl+B"}, {"FileSaveAsItem", ""}, {"FileOutItem", ""},
    };
    for (const auto& [name, sequence] : keys) {
        SCOPED_TRACE(name);
        QAction* item = form->findChild<QAction*>(QString::fromLatin1(name));
        if (!item) continue; // New exists in Pellworth only
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(sequence));
    }
}

// The name generator turns each edition into a test-name suffix, so failures read .../Pellworth or
// .../enPellworth.
INSTANTIATE_TEST_SUITE_P(Editions, StartStateTest, ::testing::Values(Edition::Chinese, Edition::English),
                         [](const auto& p) { return std::string(EditionName(p.param)); });

// Collects objectNames in menu order; separators are actions too, so names such as File_line1
// appear in the list.
QStringList ActionNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions()) names << action->objectName();
    return names;
}

// Yields File_history1 through File_history10, the ten entries both programs place in the File
// menu.
QStringList HistoryNames()
{
    QStringList names;
    for (int i = 1; i <= 10; ++i) names << QStringLiteral("File_history%1").arg(i);
    return names;
}

TEST_F(MainFormTest, PellworthFileMenuPutsTheHistoryAfterPrintAndBeforeCompare)
{
    auto form = Make(Edition::Chinese);
    // The Chinese menu has no printer-setup item and no second separator, so the history follows
    // FilePrintItem directly and Compare comes after it.
    const QStringList expected = QStringList{"FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem",
                                             "FileClose", "File_line1", "FileOutItem", "FilePreview",
                                             "FilePrintItem"} +
                                 HistoryNames() + QStringList{"Compare", "File_line3", "FileExitItem"};
    EXPECT_EQ(ActionNames(form->FileMenu), expected);
    EXPECT_EQ(form->FileMenu->title(), QStringLiteral("檔案(&F)"));
    EXPECT_EQ(form->Compare->text(), QStringLiteral("案例比較"));
}

TEST_F(MainFormTest, EnPellworthFileMenuPutsTheHistoryAfterPrinterSetupAndItsSeparator)
{
    auto form = Make(Edition::English);
    // The English menu has no New and no Compare; the history sits between File_line2 and
    // File_line3.
    const QStringList expected = QStringList{"FileOpenItem", "FileSaveItem", "FileSaveAsItem", "FileClose",
                                             "File_line1", "FileOutItem", "FilePreview", "FilePrintItem",
                                             "FilePrintSetupItem", "File_line2"} +
                                 HistoryNames() + QStringList{"File_line3", "FileExitItem"};
    EXPECT_EQ(ActionNames(form->FileMenu), expected);
    EXPECT_EQ(form->FileMenu->title(), QStringLiteral("&File(&F)"));
    EXPECT_TRUE(form->File_line2->isSeparator());
}

TEST_F(MainFormTest, PrinterSetupDoesNothing)
{
    auto form = Make(Edition::English);
    // Triggering printer setup must open no box, ask for no file and add no window.
    form->FilePrintSetupItem->trigger();
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_TRUE(fakes_.dialogs.openRequests.empty());
    EXPECT_TRUE(form->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainFormTest, WindowMenuListsTheOpenWindowsOnlyInPellworth)
{
    for (Edition edition : {Edition::Chinese, Edition::English}) {
        SCOPED_TRACE(EditionName(edition));
        auto form = Make(edition);
        // Counted before any windows are added, so the checks below see only what showing the menu
        // adds.
        const int fixedItems = static_cast<int>(form->WindowMenu->actions().size());
        for (const char* title : {"WEAVING1", "WEAVING2"}) {
            auto* child = new QWidget;
            child->setWindowTitle(QString::fromLatin1(title));
            form->mdiArea()->addSubWindow(child)->show();
        }
        // Emitting aboutToShow directly runs the menu's fill-in without opening the popup.
        emit form->WindowMenu->aboutToShow();
        const QList<QAction*> items = form->WindowMenu->actions();
        if (edition == Edition::English) {
            EXPECT_EQ(items.size(), fixedItems);
            continue;
        }
        // Entries are numbered from &1 in the order the subwindows were added.
        ASSERT_EQ(items.size(), fixedItems + 3); // separator and two windows
        EXPECT_TRUE(items[fixedItems]->isSeparator());
        EXPECT_EQ(items[fixedItems + 1]->text(), QStringLiteral("&1 WEAVING1"));
        EXPECT_EQ(items[fixedItems + 2]->text(), QStringLiteral("&2 WEAVING2"));

        // Choosing an entry activates its window; the list is built afresh.
        items[fixedItems + 1]->trigger();
        EXPECT_EQ(form->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("WEAVING1"));
        // After showing again the count is fixedItems + 3, not + 5.
        emit form->WindowMenu->aboutToShow();
        EXPECT_EQ(form->WindowMenu->actions().size(), fixedItems + 3);
    }
}

// --- hints ----------------------------------------------------------------

TEST(HintSplit, ShortPartBeforeTheBarLongPartAfterIt)
{
    struct Case {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    };
    // The text splits at the first bar only. With no bar both parts are the whole hint, a leading
    // bar gives an empty short part, a second bar stays in the long part ("a|b|c" gives "a" and
    // "b|c"), and an empty hint gives two empty parts.
    const Case cases[] = {
        {"開新檔案|開啟一個新的分析專案", "開新檔案", "開啟一個新的分析專案"},
        {"Creative New File", "Creative New File", "Creative New File"},
        {"|列印分析專案結果", "", "列印分析專案結果"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(shell::ShortHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.shortPart));
        EXPECT_EQ(shell::LongHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.longPart));
    }
}

TEST_F(MainFormTest, ButtonHintsSplitIntoTooltipAndStatusText)
{
    auto chinese = Make(Edition::Chinese);
    // The Chinese hints carry a bar, so the tooltip and the status tip differ.
    EXPECT_EQ(chinese->sbtn_new->toolTip(), QStringLiteral("開新檔案"));
    EXPECT_EQ(chinese->sbtn_new->statusTip(), QStringLiteral("開啟一個新的分析專案"));
    EXPECT_EQ(chinese->FilePrintItem->statusTip(), QStringLiteral("列印分析專案結果"));
    // The exit hint is built at run time from a fixed text and shell::ProductTitle().
    EXPECT_EQ(chinese->FileExitItem->statusTip(), QStringLiteral("離開") + shell::ProductTitle());
    chinese.reset();

    auto english = Make(Edition::English);
    // The English hint has no bar, so the same text serves as tooltip and status tip.
    EXPECT_EQ(english->sbtn_new->toolTip(), QStringLiteral("Creative New File"));
    EXPECT_EQ(english->sbtn_new->statusTip(), QStringLiteral("Creative New File"));
    EXPECT_EQ(english->FileClose->statusTip(), QStringLiteral("Close File"));
}

TEST_F(MainFormTest, HoveringAButtonPutsItsLongHintIntoPanelZero)
{
    auto form = Make(Edition::Chinese);
    // Shown and exposed first, so the button is on screen when the synthetic enter event reaches
    // it.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // The same point for local, window and screen positions; only the event's arrival matters
    // here.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(form->sbtn_open, &enter);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("開啟已存檔的分析專案"));
    // Panel 0 lies under the progress bar, which shows its text.
    EXPECT_EQ(form->StatusProgress->text(), QStringLiteral("開啟已存檔的分析專案"));

    QEvent leave(QEvent::Leave);
    // Leaving the button clears panel 0 again.
    QApplication::sendEvent(form->sbtn_open, &leave);
    EXPECT_TRUE(form->PanelText(0).isEmpty());
}

TEST_F(MainFormTest, HighlightingAMenuItemPutsItsLongHintIntoPanelZero)
{
    auto form = Make(Edition::Chinese);
    // Drops the maximized state the constructor sets before the window is shown.
    form->setWindowState(Qt::WindowNoState);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();

    // Making FileMenu's menu action active on the menu bar opens the popup; qWaitFor polls until
    // it is visible.
    form->menuBar()->setActiveAction(form->FileMenu->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FileMenu->isVisible(); }));
    // Highlighting FileExitItem is what must write its long hint into panel 0.
    form->FileMenu->setActiveAction(form->FileExitItem);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("離開") + shell::ProductTitle());
    // Closed so the popup does not stay open when the form is destroyed.
    form->FileMenu->close();
}

TEST_F(MainFormTest, PercentSignsInPanelZeroShowAsTyped)
{
    auto form = Make(Edition::English);
    // QProgressBar builds its text from a format string in which % starts a placeholder, so a
    // percent-encoded address is the kind of text that must come through unchanged.
    form->SetPanelText(0, QStringLiteral("file:///tmp/a%20b.htm"));
    EXPECT_EQ(form->StatusProgress->text(), QStringLiteral("file:///tmp/a%20b.htm"));
    // Only panel 0 feeds the bar: writing panel 1 is stored, but the bar's text stays as it was.
    form->SetPanelText(1, QStringLiteral("loading"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("loading"));
    EXPECT_EQ(form->StatusProgress->text(), QStringLiteral("file:///tmp/a%20b.htm"));
}

TEST_F(MainFormTest, LongTextsInPanelZeroShowOnOneLineCutWithAnEllipsis)
{
    auto form = Make(Edition::Chinese);
    // Not maximized, so each text below is wider than the 200-pixel bar.
    form->setWindowState(Qt::WindowNoState);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QProgressBar* bar = form->StatusProgress;
    // A long address, a long hint without spaces, and a text with a line break.
    const QString texts[] = {
        QStringLiteral("file:///home/user/Documents/QRV projects/weaving segment north/report 2024 final.htm"),
        QStringLiteral("開啟已存檔的分析專案，並顯示其分析結果與報表，以便列印或輸出到檔案"),
        QStringLiteral("first line\nsecond line of a hint that is far longer than the panel is wide"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        form->SetPanelText(0, text);
        // PanelText keeps the full text; only the bar's display is shortened.
        EXPECT_EQ(form->PanelText(0), text);
        const QString shown = bar->text();
        EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
        // The shown text, measured with the bar's own font, must fit the bar's width less 6
        // pixels.
        EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown), bar->width() - 6);
        // U+2026 is the single-character horizontal ellipsis, so the cut is at the end; the next
        // line checks that the start survives.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_TRUE(text.startsWith(shown.left(5)));
    }
}

// --- progress bar ---------------------------------------------------------

TEST_F(MainFormTest, ProgressBarLiesExactlyOverPanelZeroAfterEveryResize)
{
    auto form = Make(Edition::Chinese);
    QProgressBar* bar = form->StatusProgress;
    ASSERT_NE(bar, nullptr);
    // Parented to the status line, so its geometry is in the status line's coordinates, like
    // PanelRect.
    EXPECT_EQ(bar->parentWidget(), form->StatusLine);
    // A range of 0 to 10, with value 0 at start.
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 0);

    form->setWindowState(Qt::WindowNoState);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* line = qobject_cast<shell::StatusLine*>(form->StatusLine);
    // Grows and then shrinks the window; each size must leave the bar on panel 0.
    for (const QSize size : {QSize(700, 500), QSize(1000, 700), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        // Gives the resize and the status line's layout time to be handled before the geometry is
        // read.
        QTest::qWait(20);
        QCoreApplication::processEvents();
        const QRect panel = line->PanelRect(0);
        // Same left, top and height as panel 0, and 200 wide, panel 0's width in the six-panel
        // test.
        EXPECT_EQ(bar->geometry(), QRect(panel.left(), panel.top(), 200, panel.height()));
        // The bar's bottom row is the status line's last pixel row, height − 1.
        EXPECT_EQ(bar->geometry().bottom(), line->height() - 1);
        EXPECT_TRUE(bar->isVisible());
    }
}

// --- first paint ------------------------------------------------------------

TEST_F(MainFormTest, FirstPaintHappensOnceAndLaterPaintsDoNothing)
{
    auto form = Make(Edition::Chinese);
    // Counts FirstPainted emissions for the whole test.
    QSignalSpy firstPaint(form.get(), &TMainForm::FirstPainted);
    EXPECT_FALSE(form->StartShown);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Waits up to 2000 ms for the first paint after the window is exposed.
    ASSERT_TRUE(firstPaint.wait(2000));
    EXPECT_TRUE(form->StartShown);
    // Repaints the MDI viewport and the frame, then waits 50 ms for any further signal; the count
    // must stay at one.
    form->mdiArea()->viewport()->repaint();
    form->repaint();
    QTest::qWait(50);
    EXPECT_EQ(firstPaint.count(), 1);
}

// --- paths -------------------------------------------------------------------

TEST_F(MainFormTest, AppDataPathAddsTheProgramFolder)
{
    auto form = Make(Edition::Chinese);
    // The form puts MXPL between the application-data root and the relative path:
    // appdata/MXPL/Img/QRV.gif.
    EXPECT_EQ(form->AppDataPath(QStringLiteral("Img/QRV.gif")), Dir("appdata") + QStringLiteral("/MXPL/Img/QRV.gif"));
}

TEST_F(MainFormTest, NothingInTheCurrentDirectoryLeavesEveryPathEmpty)
{
    // Pictures and tables elsewhere (the application-data folder, another
    // folder as on a search path) do not count.
    for (const char* name : {"MXPL/Img/QRV.gif", "MXPL/Img/qrv_logo_s.gif"}) Touch(Dir("appdata") + "/" + name);
    // Files with the names the current-directory lookups expect, placed in reports, so only their
    // folder differs.
    for (const char* name : {"WEAfw.ini", "WEApcu.ini", "WEAlang.ini", "QRV.gif"}) Touch(Dir("reports") + "/" + name);
    auto form = Make(Edition::Chinese);
    EXPECT_TRUE(form->WatermarkPath.isEmpty());
    EXPECT_TRUE(form->LogoPath.isEmpty());
    EXPECT_TRUE(form->FwIniPath.isEmpty());
    EXPECT_TRUE(form->PcuIniPath.isEmpty());
    EXPECT_TRUE(form->LangIniPath.isEmpty());
    // HistoryIniPath stays empty too; no history file exists anywhere.
    EXPECT_TRUE(form->HistoryIniPath.isEmpty());
}

TEST_F(MainFormTest, FilesInTheCurrentDirectoryAreFoundEachOnItsOwn)
{
    struct Case {
        const char* file;
        // Pointer to the TMainForm member the file should fill, so one loop can check every path.
        QString TMainForm::*path;
        const char* expected; // relative to the current dir, or to appdata for pictures
        bool picture;
    };
    const Case cases[] = {
        {"WEAfw.ini", &TMainForm::FwIniPath, "WEAfw.ini", false},
        {"WEApcu.ini", &TMainForm::PcuIniPath, "WEApcu.ini", false},
        {"WEAlang.ini", &TMainForm::LangIniPath, "WEAlang.ini", false},
        {"QRV.gif", &TMainForm::WatermarkPath, "MXPL/Img/QRV.gif", true},
        {"qrv_logo_s.gif", &TMainForm::LogoPath, "MXPL/Img/qrv_logo_s.gif", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied and remade each round, so the current directory holds only this case's file.
        QDir(CurrentDir()).removeRecursively();
        QDir().mkpath(CurrentDir());
        Touch(CurrentDir() + "/" + c.file);
        auto form = Make(Edition::English);
        // A picture found in the current directory still yields a path under appdata/MXPL/Img,
        // while a table yields its own path in the current directory.
        const QString expected = (c.picture ? Dir("appdata") : CurrentDir()) + "/" + c.expected;
        // Comparing addresses picks out this case's row: its member must hold the expected path
        // and every other member must be empty.
        for (const Case& other : cases)
            EXPECT_EQ((*form).*(other.path), &other == &c ? expected : QString()) << other.file;
    }
}

TEST_F(MainFormTest, TheShippedTablesAreFoundWhenStartedInTheDataFolder)
{
    // PELLWORTH_DATA_DIR is a string literal joined with "/" by literal concatenation; the copies
    // put the shipped tables into the current directory, and a failed copy stops the test.
    for (const char* name : {"WEAfw.ini", "WEApcu.ini", "WEAlang.ini"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELLWORTH_DATA_DIR "/") + name, CurrentDir() + "/" + name));
    auto form = Make(Edition::Chinese);
    EXPECT_EQ(form->FwIniPath, CurrentDir() + "/WEAfw.ini");
    EXPECT_EQ(form->PcuIniPath, CurrentDir() + "/WEApcu.ini");
    EXPECT_EQ(form->LangIniPath, CurrentDir() + "/WEAlang.ini");
}

// --- report folder --------------------------------------------------------

TEST_F(MainFormTest, FirstStartCreatesThePrivateReportFolder)
{
    // The fixture never creates the root, so this is the first start.
    ASSERT_FALSE(QFileInfo::exists(ReportRoot()));
    auto form = Make(Edition::Chinese);
    // Both the program's folder and the root above it are created.
    for (const QString& path : {ReportFolder(Edition::Chinese), ReportRoot()}) {
        const QFileInfo folder(path);
        ASSERT_TRUE(folder.isDir());
        // Every group and other permission bit must be clear, so only owner bits remain.
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
    }
    // reportFolder() is the edition folder, not the root passed in Options.
    EXPECT_EQ(form->reportFolder(), ReportFolder(Edition::Chinese));
}

TEST_F(MainFormTest, LaterStartEmptiesTheReportFolderButSparesFoldersAndLinks)
{
    const QString folder = ReportFolder(Edition::English);
    // A subfolder with a file, a file link pointing out of the folder and a folder link are
    // planted next to a plain report file.
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    Touch(folder + "/12345.htm");
    Touch(folder + "/sub/inner.htm");
    const QString outside = Dir("current") + "/precious.txt";
    Touch(outside);
    ASSERT_TRUE(QFile::link(outside, folder + "/link.htm"));
    ASSERT_TRUE(QFile::link(Dir("current"), folder + "/dirlink"));

    auto form = Make(Edition::English);
    // Only the plain file is removed; the subfolder, its file, both links and the linked-to file
    // remain.
    EXPECT_FALSE(QFileInfo::exists(folder + "/12345.htm"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/sub/inner.htm"));
    EXPECT_TRUE(QFileInfo(folder + "/link.htm").isSymLink());
    EXPECT_TRUE(QFileInfo(folder + "/dirlink").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// --- display check ----------------------------------------------------------

struct DisplayCase {
    const char* label;
    Edition edition;
    int width;
    int height;
    int answer; // 0: no question expected
    // Whether exactly one change to 1024 by 768 is expected.
    bool changed;
};

class DisplayCheckTest : public MainFormTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayCheckTest, AsksOnlyPellworthOnAnyOtherModeAndChangesOnlyOnYes)
{
    const DisplayCase& c = GetParam();
    // The display reports this mode during construction.
    fakes_.display.mode = {c.width, c.height};
    // The answer is queued before Make because the question is asked inside the constructor.
    if (c.answer) fakes_.dialogs.answers.push_back(c.answer);
    auto form = Make(c.edition);

    if (c.answer) {
        // Exactly one box, whose text, caption and flags are checked below.
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.boxes[0].text,
                  QStringLiteral("本軟體適用螢幕解析度為:1024*768，請問是否修改為適用螢幕解析度?"));
        EXPECT_EQ(fakes_.dialogs.boxes[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(fakes_.dialogs.boxes[0].flags, 36);
    } else {
        EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    }
    // A change is expected only after a Yes answer; No leaves the mode alone.
    if (c.changed) {
        ASSERT_EQ(fakes_.display.changes.size(), 1u);
        EXPECT_EQ(fakes_.display.changes[0].width, 1024);
        EXPECT_EQ(fakes_.display.changes[0].height, 768);
    } else {
        EXPECT_TRUE(fakes_.display.changes.empty());
    }
    // The start-up goes on either way.
    EXPECT_TRUE(QFileInfo(ReportFolder(c.edition)).isDir());
}

// The exact 1024 by 768 mode asks nothing. A wider or lower mode asks the Chinese program and
// changes the mode only on Yes. The English program never asks, even at 1280 by 768.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayCheckTest,
    ::testing::Values(DisplayCase{"Exact", Edition::Chinese, 1024, 768, 0, false},
                      DisplayCase{"WiderYes", Edition::Chinese, 1280, 768, platform::IDYES, true},
                      DisplayCase{"WiderNo", Edition::Chinese, 1280, 768, platform::IDNO, false},
                      DisplayCase{"LowerYes", Edition::Chinese, 1024, 600, platform::IDYES, true},
                      DisplayCase{"EnglishWider", Edition::English, 1280, 768, 0, false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(MainFormTest, FailingDisplayChangeLetsTheStartGoOn)
{
    fakes_.display.mode = {1280, 1024};
    // The display refuses the change; the form still tries it once.
    fakes_.display.changeable = false;
    fakes_.dialogs.answers.push_back(platform::IDYES);
    auto form = Make(Edition::Chinese);
    EXPECT_EQ(fakes_.display.changes.size(), 1u);
    // Not ended and with a progress bar, so the start-up ran on past the failed change.
    EXPECT_FALSE(form->InstanceEnded());
    EXPECT_NE(form->StatusProgress, nullptr);
}

// --- single instance ----------------------------------------------------------

TEST_F(MainFormTest, SecondInstanceEndsWithoutTouchingTheReportFolder)
{
    auto first = Make(Edition::Chinese);
    ASSERT_FALSE(first->InstanceEnded());
    // Minimized so the test can see the second start bring it back.
    first->setWindowState(Qt::WindowMinimized);
    const QString planted = ReportFolder(Edition::Chinese) + "/4321.htm";
    Touch(planted);

    // Same edition as the running form, so this start is a second instance.
    auto second = Make(Edition::Chinese);
    EXPECT_TRUE(second->InstanceEnded());
    EXPECT_TRUE(QFileInfo::exists(planted));
    // No progress bar: the second form ends its start-up before building the status line and
    // before emptying the report folder, as the surviving planted file shows.
    EXPECT_EQ(second->StatusProgress, nullptr);

    // The running instance comes forward, restored from its minimized state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible() && !first->isMinimized(); }, 3000));

    // The other program is an instance of its own; it empties its own
    // report folder, never the running program's.
    const QString stale = ReportFolder(Edition::English) + "/1234.htm";
    Touch(stale);
    // The English edition is its own instance with its own folder.
    auto english = Make(Edition::English);
    EXPECT_FALSE(english->InstanceEnded());
    EXPECT_TRUE(QFileInfo::exists(planted));
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST_F(MainFormTest, AStartAfterTheFirstInstanceEndedIsAFirstInstanceAgain)
{
    // The temporary form is destroyed on the same line, so no first instance is running when the
    // next one starts.
    Make(Edition::Chinese).reset();
    auto again = Make(Edition::Chinese);
    EXPECT_FALSE(again->InstanceEnded());
}

} // namespace
