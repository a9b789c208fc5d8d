// Where the keyboard goes when the Window commands switch or arrange the
// analysis windows: back into the field it was in, in the window then in
// front, as a click on that window gives it back. Driven by key presses
// through the menu bar and by clicks on the speed buttons.

#include "window_fixture.h"

#include "weave/EditionProfile.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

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

INSTANTIATE_TEST_SUITE_P(Editions, WindowKeyboardTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
