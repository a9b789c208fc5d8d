// The start dialog in both programs: its form, its list of recent files read
// from WEAfile.ini, the choices with which it ends, and its runs until the
// main window has carried out a choice.

#include "platform/core/Codepage.h"
#include "platform/testing/FakeServices.h"
#include "shell/SttForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using platform::testing::FakeServices;
using weave::Edition;
using Choice = TStartForm::Choice;

// Placed in QString's namespace so gtest's argument-dependent lookup finds it, and failures print
// QString values as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Fixture with one temporary folder for WEAfile.ini and one FakeServices shared by every dialog a
// test builds.
class StartFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The file is not created until WriteHistory runs, so a dialog made before that reads no
    // history.
    QString HistoryFile() const { return QDir(dir_.path()).filePath(QStringLiteral("WEAfile.ini")); }

    // Writes WEAfile.ini with the given paths (UTF-8), as the program writes it.
    void WriteHistory(const std::vector<std::string>& paths)
    {
        std::string bytes;
        for (size_t i = 0; i < paths.size(); ++i)
            bytes += (i ? "\r\n" : "") + platform::ToAnsi(paths[i]) + (i + 1 == paths.size() ? "??" : "?");
        QFile file(HistoryFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // The dialog reads the history file named here when it is built.
    std::unique_ptr<TStartForm> Make(Edition edition)
    {
        return std::make_unique<TStartForm>(edition, fakes_.services(), HistoryFile());
    }

    // Shows the dialog without a modal run, so handlers can be called one by one.
    std::unique_ptr<TStartForm> Shown(Edition edition)
    {
        auto form = Make(edition);
        form->show();
        // activateWindow lets key clicks reach the dialog; EXPECT is used because ASSERT cannot
        // appear in a function that returns a value.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Clicking the second radio button chooses opening a file.
    static void ChooseOpen(TStartForm& form) { QTest::mouseClick(form.radgro_open_item1, Qt::LeftButton); }
    static void ClickRow(TStartForm& form, int row)
    {
        // Clicks go to the viewport, which receives the list's mouse events, at the centre of the
        // row.
        const QRect rect = form.lit_files->visualItemRect(form.lit_files->item(row));
        QTest::mouseClick(form.lit_files->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static void DoubleClickRow(TStartForm& form, int row)
    {
        const QRect rect = form.lit_files->visualItemRect(form.lit_files->item(row));
        // As the system sends it: a click, then the double click.
        QTest::mouseClick(form.lit_files->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mousePress(form.lit_files->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(form.lit_files->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Texts of all rows in order; row 0 is the browse entry.
    std::vector<QString> ListTexts(const TStartForm& form) const
    {
        std::vector<QString> texts;
        for (int i = 0; i < form.lit_files->count(); ++i) texts.push_back(form.lit_files->item(i)->text());
        return texts;
    }

    QTemporaryDir dir_;
    FakeServices fakes_;
};

// Program name for traces.
const char* Name(Edition edition) { return edition == Edition::Chinese ? "Pellworth" : "enPellworth"; }

} // namespace

TEST_F(StartFormTest, FormTextsAndTabOrderPerEdition)
{
    struct Expected {
        Edition edition;
        const char* caption;
        const char* newItem;
        const char* openItem;
        const char* browse;
        const char* ok;
        const char* cancel;
        std::vector<const char*> tabOrder;
    };
    const Expected cases[] = {
        {Edition::Chinese, "高速公路交織區容量分析", "開啟新專案", "開啟舊專案", "瀏覽檔案...", "確定", "放棄",
         {"bbtn_ok", "bbtn_cancel", "radgro_open_item0", "radgro_open_item1", "lit_files"}},
        {Edition::English, "Freeway Weaving Analysis", "Creative New Project", "Open Project", "File...", "OK",
         "Cancel", {"bbtn_ok", "bbtn_cancel", "lit_files", "radgro_open_item0", "radgro_open_item1"}},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(Name(e.edition));
        auto form = Make(e.edition);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(e.caption));
        EXPECT_EQ(form->size(), QSize(368, 220));
        // Equal minimum and maximum sizes keep the 368 by 220 dialog from being resized.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_EQ(form->radgro_open->geometry(), QRect(8, 8, 353, 105));
        EXPECT_EQ(form->lit_files->geometry(), QRect(8, 120, 353, 65));
        EXPECT_EQ(form->bbtn_ok->geometry(), QRect(176, 192, 89, 25));
        EXPECT_EQ(form->bbtn_cancel->geometry(), QRect(272, 192, 89, 25));
        EXPECT_EQ(form->radgro_open->title(), QString());
        EXPECT_EQ(form->radgro_open_item0->text(), QString::fromUtf8(e.newItem));
        EXPECT_EQ(form->radgro_open_item1->text(), QString::fromUtf8(e.openItem));
        EXPECT_EQ(form->bbtn_ok->text(), QString::fromUtf8(e.ok));
        EXPECT_EQ(form->bbtn_cancel->text(), QString::fromUtf8(e.cancel));
        EXPECT_EQ(ListTexts(*form), std::vector<QString>{QString::fromUtf8(e.browse)});
        EXPECT_FALSE(form->lit_files->isEnabled());
        // The list draws its text in a fixed colour, red 0x80 with no green or blue.
        EXPECT_EQ(form->lit_files->palette().color(QPalette::Active, QPalette::Text), QColor(0x80, 0x00, 0x00));
        EXPECT_TRUE(form->radgro_open_item0->isChecked());
        EXPECT_EQ(form->OpenChoice, 0);
        // Neither a minimize nor a maximize button.
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

        std::vector<QString> order;
        QWidget* w = form->bbtn_ok;
        // Follows the focus chain from bbtn_ok for at most 40 steps and records only the named
        // widgets, so other widgets in the chain are skipped; the English dialog puts the list
        // before the radio buttons.
        for (int i = 0; i < 40 && order.size() < e.tabOrder.size(); ++i, w = w->nextInFocusChain()) {
            for (const char* name : e.tabOrder)
                if (w->objectName() == QLatin1String(name)) order.push_back(w->objectName());
        }
        std::vector<QString> expected;
        for (const char* name : e.tabOrder) expected.push_back(QString::fromLatin1(name));
        EXPECT_EQ(order, expected);
    }
}

TEST_F(StartFormTest, ListsTheRecentFilesOfItsOwnCopyOfTheHistory)
{
    WriteHistory({"/home/u/a.WEA", "/home/u/my case.WEA", "/home/u/交織.WEA"});
    auto form = Make(Edition::Chinese);
    // Row 0 is the browse entry, followed by the paths in file order, with spaces and non-ASCII
    // characters intact.
    EXPECT_EQ(ListTexts(*form), (std::vector<QString>{QStringLiteral("瀏覽檔案..."), QStringLiteral("/home/u/a.WEA"),
                                                      QStringLiteral("/home/u/my case.WEA"),
                                                      QStringLiteral("/home/u/交織.WEA")}));
    // FileHistory is zero-based, so index 2 is the third path and index 3 is empty.
    EXPECT_EQ(form->FileHistory[2], QStringLiteral("/home/u/交織.WEA"));
    EXPECT_TRUE(form->FileHistory[3].isEmpty());
    // The copy is the dialog's own: a later change of the file is not seen.
    WriteHistory({"/home/u/other.WEA"});
    EXPECT_EQ(form->lit_files->count(), 4);
}

TEST_F(StartFormTest, ChoosingOpenAndListPositionsSetTheChoice)
{
    WriteHistory({"/h/A.WEA", "/h/B.WEA", "/h/C.WEA"});
    auto form = Shown(Edition::English);
    ChooseOpen(*form);
    // Choosing open enables the list with row 0 selected and gives it focus, so OpenChoice is 1.
    EXPECT_TRUE(form->lit_files->isEnabled());
    EXPECT_EQ(form->lit_files->currentRow(), 0);
    EXPECT_TRUE(form->lit_files->hasFocus());
    EXPECT_EQ(form->OpenChoice, 1);
    // OpenChoice is the selected row plus one: row 2 gives 3, row 0 gives 1.
    ClickRow(*form, 2);
    EXPECT_EQ(form->OpenChoice, 3);
    ClickRow(*form, 0);
    EXPECT_EQ(form->OpenChoice, 1);
    // Back on the new item, the list is disabled and OpenChoice goes to 0.
    QTest::mouseClick(form->radgro_open_item0, Qt::LeftButton);
    EXPECT_FALSE(form->lit_files->isEnabled());
    EXPECT_EQ(form->OpenChoice, 0);
    EXPECT_TRUE(form->isVisible()); // choosing ends nothing
}

// The keys choose a position as a click does: the arrows, Home, End and the
// first letters of an entry; Enter then opens the highlighted entry.
TEST_F(StartFormTest, KeysChooseThePositionThatEnterOpens)
{
    WriteHistory({"/h/A.WEA", "/h/B.WEA", "/h/C.WEA"});
    struct Case {
        const char* name;
        int clicked; // the row clicked first
        std::function<void(QWidget*)> keys;
        int openChoice;
        Choice::Kind kind;
        QString path;
    };
    // Rows are 0 browse, 1 A, 2 B and 3 C, and OpenChoice is row + 1. Down from row 1 reaches row
    // 2 (3, B); two Downs from row 0 also reach row 2; End reaches row 3 (4, C); Up from row 1 and
    // Home from row 3 reach row 0 (1, browse); typing "/h/C" selects the row that starts with it.
    const Case cases[] = {
        {"down", 1, [](QWidget* l) { QTest::keyClick(l, Qt::Key_Down); }, 3, Choice::OpenFile,
         QStringLiteral("/h/B.WEA")},
        {"down twice from the browse item", -1,
         [](QWidget* l) {
             QTest::keyClick(l, Qt::Key_Down);
             QTest::keyClick(l, Qt::Key_Down);
         },
         3, Choice::OpenFile, QStringLiteral("/h/B.WEA")},
        {"end", 1, [](QWidget* l) { QTest::keyClick(l, Qt::Key_End); }, 4, Choice::OpenFile,
         QStringLiteral("/h/C.WEA")},
        {"up to the browse item", 1, [](QWidget* l) { QTest::keyClick(l, Qt::Key_Up); }, 1, Choice::Browse, {}},
        {"home", 3, [](QWidget* l) { QTest::keyClick(l, Qt::Key_Home); }, 1, Choice::Browse, {}},
        {"first letters", 0, [](QWidget* l) { QTest::keyClicks(l, QStringLiteral("/h/C")); }, 4, Choice::OpenFile,
         QStringLiteral("/h/C.WEA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = Shown(Edition::Chinese);
        ChooseOpen(*form);
        // -1 leaves row 0 selected, as choosing open left it.
        if (c.clicked >= 0) ClickRow(*form, c.clicked);
        // The list must hold the keyboard, or the keys below would go elsewhere.
        ASSERT_TRUE(form->lit_files->hasFocus());
        c.keys(form->lit_files);
        EXPECT_EQ(form->OpenChoice, c.openChoice);
        // Return ends the dialog with the highlighted row as its choice.
        QTest::keyClick(form->lit_files, Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->LastChoice().kind, c.kind);
        EXPECT_EQ(form->LastChoice().path, c.path);
    }

    // A double click after the keys opens the position it hits.
    auto form = Shown(Edition::English);
    ChooseOpen(*form);
    QTest::keyClick(form->lit_files, Qt::Key_End);
    // End selected row 3, but the double click on row 2 decides.
    DoubleClickRow(*form, 2);
    EXPECT_EQ(form->LastChoice().path, QStringLiteral("/h/B.WEA"));
}

// Choosing the open item by the keys does what a click does: the list is
// enabled with the browse item selected and takes the keyboard, so the next
// Down goes on to the first recent case and Enter opens it.
TEST_F(StartFormTest, KeysOnTheRadioGroupChooseOpenAndGiveTheListTheKeyboard)
{
    WriteHistory({"/h/one.WEA"});
    for (const Edition edition : {Edition::Chinese, Edition::English}) {
        SCOPED_TRACE(Name(edition));
        auto form = Shown(edition);
        // Keys as the keyboard sends them, to the control that has it.
        const auto press = [&form](Qt::Key key) { QTest::keyClick(form->focusWidget(), key); };
        // Two Tabs from the first focus reach the new item; the ASSERT stops the round if the tab
        // order changes.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(form->focusWidget(), form->radgro_open_item0);
        // Down moves the check from the new item to the open item.
        press(Qt::Key_Down);
        EXPECT_TRUE(form->radgro_open_item1->isChecked());
        EXPECT_TRUE(form->lit_files->isEnabled());
        EXPECT_EQ(form->lit_files->currentRow(), 0);
        EXPECT_EQ(form->OpenChoice, 1);
        EXPECT_EQ(form->focusWidget(), form->lit_files);
        // Down in the list goes from row 0 to row 1, the only recent file.
        press(Qt::Key_Down);
        EXPECT_EQ(form->OpenChoice, 2);
        press(Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->LastChoice().kind, Choice::OpenFile);
        EXPECT_EQ(form->LastChoice().path, QStringLiteral("/h/one.WEA"));
    }
}

TEST_F(StartFormTest, OkEndsWithTheChoice)
{
    // B.wea differs from the others only by its lower-case extension.
    WriteHistory({"/h/A.WEA", "/h/B.wea", "/h/C.WEA"});
    struct Case {
        const char* name;
        std::function<void(TStartForm&)> choose;
        bool ends;
        Choice::Kind kind;
        QString path;
    };
    // "recent file" clicks row 3, /h/C.WEA, and ends. Row 2, /h/B.wea, is refused with a box and
    // one beep while the dialog stays open. None of these paths exists on disk, so the refusal
    // comes from the extension's case alone.
    const Case cases[] = {
        {"new analysis", [](TStartForm&) {}, true, Choice::NewAnalysis, {}},
        {"browse", [](TStartForm& f) { ChooseOpen(f); }, true, Choice::Browse, {}},
        {"recent file", [](TStartForm& f) { ChooseOpen(f); ClickRow(f, 3); }, true, Choice::OpenFile,
         QStringLiteral("/h/C.WEA")},
        {"recent file with another extension", [](TStartForm& f) { ChooseOpen(f); ClickRow(f, 2); }, false,
         Choice::Cancel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fakes_ is shared by the rounds, so its records are cleared before each one.
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.beeps.clear();
        auto form = Shown(Edition::Chinese);
        c.choose(*form);
        QTest::mouseClick(form->bbtn_ok, Qt::LeftButton);
        EXPECT_EQ(form->isVisible(), !c.ends);
        EXPECT_EQ(form->LastChoice().kind, c.kind);
        EXPECT_EQ(form->LastChoice().path, c.path);
        if (c.ends) {
            EXPECT_TRUE(fakes_.dialogs.boxes.empty());
        } else {
            ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
            EXPECT_EQ(fakes_.dialogs.boxes[0].text, QStringLiteral("檔案格式錯誤或找不到檔案，無法開啟"));
            EXPECT_EQ(fakes_.dialogs.boxes[0].caption, QStringLiteral("錯誤訊息視窗"));
            EXPECT_EQ(fakes_.dialogs.boxes[0].flags, 16);
            EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{16});
        }
    }
}

TEST_F(StartFormTest, DoubleClickEndsWithThePosition)
{
    WriteHistory({"/h/A.WEA", "/h/B.txt"});
    auto form = Shown(Edition::English);
    ChooseOpen(*form);
    // Row 0, the browse entry, ends with Browse.
    DoubleClickRow(*form, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->LastChoice().kind, Choice::Browse);

    form = Shown(Edition::English);
    ChooseOpen(*form);
    DoubleClickRow(*form, 1);
    EXPECT_EQ(form->LastChoice().kind, Choice::OpenFile);
    EXPECT_EQ(form->LastChoice().path, QStringLiteral("/h/A.WEA"));

    form = Shown(Edition::English);
    ChooseOpen(*form);
    // Row 2, /h/B.txt, is refused with the English error box, and the dialog stays shown.
    DoubleClickRow(*form, 2);
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, QStringLiteral("Can't find file or File is unknown type!"));
    EXPECT_EQ(fakes_.dialogs.boxes[0].caption, QStringLiteral("ERROR"));

    // Nothing selected: nothing happens.
    form->lit_files->clearSelection();
    // The handler is called directly; with no row selected the dialog stays shown.
    form->lit_filesDblClick();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StartFormTest, CancelEscAndTheCloseBox)
{
    const std::pair<const char*, std::function<void(TStartForm&)>> ways[] = {
        {"cancel", [](TStartForm& f) { QTest::mouseClick(f.bbtn_cancel, Qt::LeftButton); }},
        {"esc", [](TStartForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](TStartForm& f) { f.close(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        auto form = Make(Edition::Chinese);
        // The timer fires once Run's modal loop is running, so each way of cancelling acts inside
        // the run. cancel is captured through an init-capture because a C++17 lambda cannot
        // capture a structured binding.
        QTimer::singleShot(0, form.get(), [&form, &cancel = cancel] { cancel(*form); });
        // Run returns Cancel for all three ways.
        const Choice choice = form->Run();
        EXPECT_EQ(choice.kind, Choice::Cancel);
        EXPECT_FALSE(form->isVisible());
    }
}

// The main window carries out each choice; a failed one brings the dialog
// back as it was, until a choice succeeds or the user cancels.
TEST_F(StartFormTest, RunsUntilAChoiceIsCarriedOut)
{
    // /h/gone.WEA is the path the callback below refuses; /h/B.WEA is the one it accepts.
    WriteHistory({"/h/gone.WEA", "/h/B.WEA"});
    auto form = Make(Edition::Chinese);

    // The user's steps, one per showing of the dialog.
    std::deque<std::function<void(TStartForm&)>> steps = {
        [](TStartForm& f) { ChooseOpen(f); QTest::mouseClick(f.bbtn_ok, Qt::LeftButton); },  // browse: cancelled
        [](TStartForm& f) {
            // Shown again as it was left.
            EXPECT_EQ(f.OpenChoice, 1);
            EXPECT_TRUE(f.lit_files->isEnabled());
            EXPECT_TRUE(f.radgro_open_item1->isChecked());
            ClickRow(f, 1);
            QTest::mouseClick(f.bbtn_ok, Qt::LeftButton); // a recent file the reader refuses
        },
        [](TStartForm& f) { DoubleClickRow(f, 2); }, // opens
    };
    // Hands each showing of the dialog the next step; the step is deferred with a zero-delay
    // timer, so it runs after the show event is handled, inside the modal run.
    struct Showing : QObject {
        TStartForm* form;
        std::deque<std::function<void(TStartForm&)>>* steps;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show && !steps->empty()) {
                auto step = steps->front();
                steps->pop_front();
                QTimer::singleShot(0, form, [f = form, step] { step(*f); });
            }
            // Returning false lets the dialog handle the show event as usual.
            return false;
        }
    } showing;
    showing.form = form.get();
    showing.steps = &steps;
    form->installEventFilter(&showing);

    // A step that fails to end a run must not hang the test.
    QTimer watchdog;
    // After 20 s the steps are dropped and the dialog is rejected, which ends the run with Cancel.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, form.get(), [&form, &steps] {
        steps.clear();
        form->reject();
    });
    watchdog.start(20000);

    std::vector<std::pair<Choice::Kind, QString>> carried;
    // The callback records each choice and reports success only for /h/B.WEA, so Browse and
    // /h/gone.WEA bring the dialog back and the third choice ends the run.
    const Choice last = form->RunUntilDone([&carried](const Choice& c) {
        carried.emplace_back(c.kind, c.path);
        return c.path == QStringLiteral("/h/B.WEA");
    });
    EXPECT_EQ(last.kind, Choice::OpenFile);
    EXPECT_EQ(carried, (std::vector<std::pair<Choice::Kind, QString>>{
                           {Choice::Browse, {}},
                           {Choice::OpenFile, QStringLiteral("/h/gone.WEA")},
                           {Choice::OpenFile, QStringLiteral("/h/B.WEA")}}));
    EXPECT_FALSE(form->FileOpened);
    // Every step was used, so the dialog was shown exactly three times.
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(form->isVisible());

    // New: carried out once, and a cancel carries out nothing.
    auto fresh = Make(Edition::English);
    int calls = 0;
    QTimer::singleShot(0, fresh.get(), [&fresh] { QTest::mouseClick(fresh->bbtn_ok, Qt::LeftButton); });
    // The first callback returns true, so New ends the run after one call.
    EXPECT_EQ(fresh->RunUntilDone([&calls](const Choice&) { return ++calls > 0; }).kind, Choice::NewAnalysis);
    QTimer::singleShot(0, fresh.get(), [&fresh] { fresh->reject(); });
    // A rejected run returns Cancel without calling the callback, leaving calls at 1.
    EXPECT_EQ(fresh->RunUntilDone([&calls](const Choice&) { return ++calls > 0; }).kind, Choice::Cancel);
    EXPECT_EQ(calls, 1);
}

TEST_F(StartFormTest, HintForPathsOfFortyFiveBytes)
{
    const std::string a39(39, 'a');
    // p44 is 1 + 39 + 4 bytes. The two Chinese characters count 2 bytes each in Big5 and 3 each in
    // UTF-8, which gives the figures on the lines below.
    const std::string p44 = "/" + a39 + ".WEA";                          // 44 bytes
    const std::string p45 = "/" + a39 + "a.WEA";                         // 45 bytes
    const std::string zh44 = "/交織" + std::string(35, 'a') + ".WEA";  // 44 bytes in Big5, 46 in UTF-8
    const std::string zh45 = "/交織" + std::string(36, 'a') + ".WEA";  // 45 bytes in Big5, 43 characters
    WriteHistory({p44, p45, zh44, zh45});
    auto form = Shown(Edition::Chinese);
    ChooseOpen(*form);
    // Rows 2 and 4 reach 45 bytes and get the path as hint; rows 1 and 3 stay at 44 and get an
    // empty hint. Row 3 is 46 bytes in UTF-8, so the length counted is the Big5 one, not UTF-8
    // bytes or characters.
    const std::pair<int, QString> cases[] = {
        {1, QString()}, {2, QString::fromStdString(p45)}, {3, QString()}, {4, QString::fromStdString(zh45)}};
    for (const auto& [row, hint] : cases) {
        SCOPED_TRACE(row);
        // A value every click must replace, so an unchanged tooltip shows up as a failure.
        form->lit_files->setToolTip(QStringLiteral("old"));
        ClickRow(*form, row);
        // Anywhere over the list: the hint is the selected position's.
        QTest::mouseMove(form->lit_files->viewport(), QPoint(5 + row, 5));
        EXPECT_EQ(form->lit_files->toolTip(), hint);
    }
    // Moves are over the selected position only: no selection, no change.
    form->lit_files->clearSelection();
    form->lit_files->setToolTip(QStringLiteral("kept"));
    // The move handler is called directly; with nothing selected it leaves the tooltip as it was.
    form->lit_filesMouseMove();
    EXPECT_EQ(form->lit_files->toolTip(), QStringLiteral("kept"));
}
