// Where the keyboard goes when the Window commands switch or arrange the
// analysis windows: back into the field it was in, in the window then in
// front, as a click on that window gives it back. Driven by key presses
// through the menu bar and by clicks on the speed buttons.

#include "window_fixture.h"

#include "platform/HtmlView.h"
#include "shell/SttForm.h"
#include "weave/EditionProfile.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using weave::Edition;

namespace {

using Keys = std::vector<QKeyCombination>;

struct Switch {
    const char* name;
    bool needsWindowList;
    Keys keys;                       // pressed, else
    QToolButton* TMainForm::*button; // this speed button clicked
    Keys back;                       // the Window list's way back to the second window
    bool arranges;                   // the windows come out of their maximized state
};

const Switch kSwitches[] = {
    {"Window list", true, {Qt::ALT | Qt::Key_W, Qt::Key_1}, nullptr, {Qt::ALT | Qt::Key_W, Qt::Key_2}, false},
    // The menu opens on its first item, the tile submenu.
    {"Tile horizontally", false, {Qt::ALT | Qt::Key_W, Qt::Key_Right, Qt::Key_Return}, nullptr, {}, true},
    {"Tile vertically", false, {Qt::ALT | Qt::Key_W, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, nullptr, {}, true},
    {"Cascade", false, {Qt::ALT | Qt::Key_W, Qt::Key_Down, Qt::Key_Return}, nullptr, {}, true},
    {"Tile button", false, {}, &TMainForm::sbtn_title, {}, true},
    {"Cascade button", false, {}, &TMainForm::sbtn_caste, {}, true},
};

// Keys as the keyboard sends them: to the open menu, else to the control
// that holds the keyboard (the menu bar takes its own on the way).
void Press(const Keys& keys)
{
    for (const QKeyCombination key : keys) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing holds the keyboard";
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    }
    Settle();
}

// Letters, typed as their keys (which type them in lower case).
void TypeKeys(const char* letters)
{
    Keys keys;
    for (const char* c = letters; *c; ++c)
        keys.push_back(QKeyCombination(static_cast<Qt::Key>(Qt::Key_A + (*c - 'a'))));
    Press(keys);
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
    Settle();
}

using WindowKeyboardTest = WindowTest;

TEST_P(WindowKeyboardTest, SwitchingOrArrangingGivesTheKeyboardBackWhereItWas)
{
    const bool windowList = weave::Profile(edition()).windowList;
    for (const Switch& command : kSwitches) {
        if (command.needsWindowList && !windowList) continue;
        SCOPED_TRACE(command.name);
        MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
        TChiForm* first = NewWindow();
        Settle();
        Click(first->edt_jurisdict);
        TypeKeys("x");
        TChiForm* second = NewWindow();
        Settle();
        Click(second->edt_anaman);
        TypeKeys("ab");

        if (command.button) {
            Click(Main().*command.button);
        } else {
            Press(command.keys);
        }
        if (!command.back.empty()) {
            EXPECT_EQ(Main().mdiArea()->activeSubWindow(), first->subWindow());
            EXPECT_TRUE(first->edt_jurisdict->hasFocus());
            Press(command.back);
        }
        EXPECT_EQ(second->subWindow()->isMaximized(), !command.arranges);
        EXPECT_EQ(Main().mdiArea()->activeSubWindow(), second->subWindow());
        TypeKeys("cd");
        EXPECT_EQ(second->edt_anaman->text(), QStringLiteral("abcd"));
        EXPECT_EQ(second->edt_compan->text(), QString());
        EXPECT_EQ(first->edt_jurisdict->text(), QStringLiteral("x"));
    }
}

// A new window, however it was asked for, has the keyboard in its first
// field, 分析人員, as an opened case has, so typing goes there at once; Tab
// then goes round the window's own controls and never to the speed bar.
TEST_P(WindowKeyboardTest, ANewWindowHasTheKeyboardInItsFirstField)
{
    struct Way {
        const char* name;
        bool needsNewItem; // enPellworth's File menu has no New
        std::function<void()> ask;
    };
    const Way ways[] = {
        {"the start dialog's OK", false,
         [this] {
             auto* start =
                 new TStartForm(edition(), fakes_.services(), TempPath(QStringLiteral("WEAfile.ini")), &Main());
             Main().SetStartForm(start);
             // The dialog comes at the main window's first paint; Enter is its OK.
             QTimer pressOk;
             QObject::connect(&pressOk, &QTimer::timeout, start, [start] {
                 if (QApplication::activeModalWidget() == start) QTest::keyClick(start->focusWidget(), Qt::Key_Return);
             });
             pressOk.start(20);
             EXPECT_TRUE(QTest::qWaitFor([this] { return ChildCount() == 1; }));
         }},
        {"the File menu's New", true,
         [] {
             Press({Qt::ALT | Qt::Key_F, Qt::Key_N});
         }},
        {"Ctrl+N", true,
         [this] {
             QWidget* focused = QApplication::focusWidget();
             QTest::keyClick(focused ? focused : &Main(), Qt::Key_N, Qt::ControlModifier);
         }},
        {"the New button", false, [this] { Click(Main().sbtn_new); }},
    };
    for (const Way& way : ways) {
        if (way.needsNewItem && !Main().FileNewItem) continue;
        SCOPED_TRACE(way.name);
        MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
        way.ask();
        Settle();
        TChiForm* w = Current();
        ASSERT_NE(w, nullptr);
        TypeKeys("ab");
        EXPECT_EQ(w->edt_anaman->text(), QStringLiteral("ab"));

        // Tab and Shift+Tab from the first field round to the report, which
        // keeps the keys for its page.
        std::vector<std::string> outside;
        const auto step = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QWidget* from = QApplication::focusWidget();
            if (!from) return false;
            QTest::keyClick(from, key, modifiers);
            QCoreApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            if (now && !w->isAncestorOf(now)) outside.push_back(now->objectName().toStdString());
            return now && now != w->edt_anaman && !w->CppWeb->isAncestorOf(now) && w->isAncestorOf(now);
        };
        for (const auto& [key, modifiers] :
             {std::pair(Qt::Key_Tab, Qt::NoModifier), std::pair(Qt::Key_Backtab, Qt::ShiftModifier)}) {
            w->edt_anaman->setFocus(Qt::OtherFocusReason);
            for (int stop = 0; stop < 100 && step(key, modifiers); ++stop) {
            }
            EXPECT_TRUE(w->CppWeb->isAncestorOf(QApplication::focusWidget()));
        }
        EXPECT_EQ(outside, std::vector<std::string>{});
    }
}

// Moving to another window is no leaving of a field: a number typed but not
// entered stays as typed, unchecked, until the user enters it or leaves the
// field in its own window. Before, the switch made the hidden window check
// it and its message came up over the other window.
TEST_P(WindowKeyboardTest, SwitchingWindowsChecksNoFieldOfTheWindowLeft)
{
    struct Row {
        const char* name;
        bool needsWindowList;
        Keys keys;
        QToolButton* TMainForm::*button;
    };
    const Row rows[] = {
        {"New", false, {}, &TMainForm::sbtn_new},
        {"Window list", true, {Qt::ALT | Qt::Key_W, Qt::Key_1}, nullptr},
        {"Tile horizontally", false, {Qt::ALT | Qt::Key_W, Qt::Key_Right, Qt::Key_Return}, nullptr},
        {"Cascade button", false, {}, &TMainForm::sbtn_caste},
    };
    const bool windowList = weave::Profile(edition()).windowList;
    for (const Row& row : rows) {
        if (row.needsWindowList && !windowList) continue;
        SCOPED_TRACE(row.name);
        MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
        NewWindow();
        Settle();
        TChiForm* typed = NewWindow();
        Settle();
        Click(typed->edt_nlan);
        typed->edt_nlan->selectAll();
        Press({Qt::Key_9});
        fakes_.dialogs.boxes.clear();

        if (row.button)
            Click(Main().*row.button);
        else
            Press(row.keys);
        Settle();
        EXPECT_TRUE(fakes_.dialogs.boxes.empty());
        EXPECT_EQ(typed->edt_nlan->text(), QStringLiteral("9"));

        // Back in its window, Enter checks what was typed.
        Main().mdiArea()->setActiveSubWindow(typed->subWindow());
        Settle();
        ASSERT_TRUE(typed->edt_nlan->hasFocus());
        Press({Qt::Key_Return});
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        EXPECT_EQ(typed->edt_nlan->text(), QStringLiteral("2"));
    }
}

// Closing a window is no leaving of a field of the window that comes
// forward: the keyboard goes back into the field it was in there, with what
// was typed and not entered left as it is, whatever the closing window's
// question was answered.
TEST_P(WindowKeyboardTest, ClosingAWindowGivesTheOneBehindItsKeyboardBack)
{
    struct Field {
        const char* name;
        QLineEdit* (*edit)(const TChiForm&);
        Keys typed; // after selecting the field's text
        Keys then;  // once the other window has closed
        const char* text;
    };
    const Field fields[] = {
        {"analyst",
         [](const TChiForm& w) { return w.edt_anaman; },
         {Qt::Key_A, Qt::Key_B},
         {Qt::Key_C, Qt::Key_D},
         "abcd"},
        {"lanes", [](const TChiForm& w) { return w.edt_nlan; }, {Qt::Key_3}, {Qt::Key_Backspace, Qt::Key_4}, "4"},
        {"lane width", [](const TChiForm& w) { return w.edt_width; }, {Qt::Key_4}, {Qt::Key_Period, Qt::Key_5}, "4.5"},
        {"PHF",
         [](const TChiForm& w) { return w.edt_PHF[0]; },
         {Qt::Key_5},
         {Qt::Key_Backspace, Qt::Key_0, Qt::Key_Period, Qt::Key_8},
         "0.8"},
    };
    const std::pair<const char*, int> answers[] = {{"No", platform::IDNO}, {"Yes", platform::IDYES}};
    for (const Field& field : fields) {
        for (const auto& [answerName, answer] : answers) {
            SCOPED_TRACE(std::string(field.name) + ", answered " + answerName);
            MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
            // The question and the file dialog take the keyboard as they do.
            fakes_.dialogs.onMessageBox = [](const platform::testing::FakeDialogs::Box&) { ModalComesAndGoes(); };
            fakes_.dialogs.onFileDialog = ModalComesAndGoes;
            TChiForm* first = NewWindow();
            Settle();
            QLineEdit* edit = field.edit(*first);
            Click(edit);
            edit->selectAll();
            Press(field.typed);
            const QString typed = edit->text();
            QPointer<TChiForm> second = NewWindow();
            Settle();
            Click(second->edt_wvlen);
            second->edt_wvlen->selectAll();
            Press({Qt::Key_6, Qt::Key_0, Qt::Key_0, Qt::Key_Return});
            ASSERT_EQ(second->edt_wvlen->text(), QStringLiteral("600"));
            fakes_.dialogs.boxes.clear();
            fakes_.dialogs.answers = {answer};
            fakes_.dialogs.saveNames = {TempPath(QStringLiteral("closed.WEA"))};

            Press({Qt::ALT | Qt::Key_F, Qt::Key_C});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Settle();

            ASSERT_TRUE(second.isNull());
            EXPECT_EQ(fakes_.dialogs.boxes.size(), 1u); // the closing window's question only
            EXPECT_EQ(Main().mdiArea()->activeSubWindow(), first->subWindow());
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_EQ(edit->text(), typed);
            Press(field.then);
            EXPECT_EQ(edit->text(), QString::fromLatin1(field.text));
            EXPECT_EQ(first->edt_compan->text(), QString());
            fakes_.dialogs.onMessageBox = nullptr;
            fakes_.dialogs.onFileDialog = nullptr;
        }
    }
}

// Exit closes the windows one by one: the first window's PHF, typed and not
// entered, is checked by that window's own close, before its question, not
// as the second window goes; a Cancel leaves the keyboard in it.
TEST_P(WindowKeyboardTest, ExitChecksATypedFieldInItsOwnWindowsClose)
{
    TChiForm* first = NewWindow();
    Settle();
    QLineEdit* phf = first->edt_PHF[0];
    Click(phf);
    phf->selectAll();
    Press({Qt::Key_5});
    NewWindow();
    Settle();
    Click(Current()->edt_anaman);
    Press({Qt::Key_X, Qt::Key_Return});
    fakes_.dialogs.boxes.clear();

    // The first window's close under way, and its PHF, as each box came up.
    struct CloseSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close) seen = true;
            return false;
        }
    } firstClosing;
    first->subWindow()->installEventFilter(&firstClosing);
    std::vector<std::pair<bool, QString>> seen;
    fakes_.dialogs.onMessageBox = [&](const platform::testing::FakeDialogs::Box&) {
        seen.emplace_back(firstClosing.seen, phf->text());
        ModalComesAndGoes();
    };
    // No for the second window, OK for the range message, Cancel for the first.
    fakes_.dialogs.answers = {platform::IDNO, platform::IDOK, platform::IDCANCEL};

    Press({Qt::ALT | Qt::Key_F, Qt::Key_E});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    fakes_.dialogs.onMessageBox = nullptr;

    ASSERT_EQ(fakes_.dialogs.boxes.size(), 3u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_YESNOCANCEL);
    EXPECT_EQ(seen[0], std::make_pair(false, QStringLiteral("5")));
    EXPECT_TRUE(fakes_.dialogs.boxes[1].text.startsWith(chinese() ? QStringLiteral("尖峰小時係數範圍")
                                                                  : QStringLiteral("Peak Hour Factor Range")));
    EXPECT_EQ(seen[1], std::make_pair(true, QStringLiteral("5")));
    EXPECT_EQ(fakes_.dialogs.boxes[2].flags, platform::MB_YESNOCANCEL);
    EXPECT_EQ(seen[2], std::make_pair(true, QStringLiteral("0.9")));
    ASSERT_EQ(ChildCount(), 1);
    // The desktop gives the keyboard back to the main window once the last
    // box has gone.
    QApplication::setActiveWindow(&Main());
    Settle();
    EXPECT_TRUE(phf->hasFocus());
    Press({Qt::Key_Backspace, Qt::Key_8});
    EXPECT_EQ(phf->text(), QStringLiteral("0.8"));
}

// After a close, the window the user was in before comes forward, with the
// keyboard where it was, not the first window made; the Window list keeps
// the order the windows were made in.
TEST_P(WindowKeyboardTest, ClosingAWindowBringsBackTheOneActiveBeforeIt)
{
    const bool windowList = weave::Profile(edition()).windowList;
    NewWindow();
    Settle();
    TChiForm* second = NewWindow();
    Settle();
    Click(second->edt_anaman);
    TypeKeys("b");
    Click(NewWindow()->edt_compan);
    if (windowList) {
        Press({Qt::ALT | Qt::Key_W, Qt::Key_2});
    } else {
        Main().mdiArea()->setActiveSubWindow(second->subWindow());
        Settle();
    }
    ASSERT_EQ(Main().mdiArea()->activeSubWindow(), second->subWindow());
    QPointer<TChiForm> fourth = NewWindow();
    Settle();
    Click(fourth->edt_compan);

    Press({Qt::ALT | Qt::Key_F, Qt::Key_C});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();

    ASSERT_TRUE(fourth.isNull());
    EXPECT_EQ(Main().mdiArea()->activeSubWindow(), second->subWindow());
    EXPECT_TRUE(second->subWindow()->isMaximized());
    TypeKeys("c");
    EXPECT_EQ(second->edt_anaman->text(), QStringLiteral("bc"));
    QStringList titles;
    for (const QMdiSubWindow* window : Main().mdiArea()->subWindowList())
        titles << window->windowTitle();
    EXPECT_EQ(titles, QStringList({"WEAVING1", "WEAVING2", "WEAVING3"}));
    if (windowList) {
        // The list's second item is still the second window.
        Press({Qt::ALT | Qt::Key_W, Qt::Key_1});
        Press({Qt::ALT | Qt::Key_W, Qt::Key_2});
        EXPECT_EQ(Main().mdiArea()->activeSubWindow(), second->subWindow());
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, WindowKeyboardTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
