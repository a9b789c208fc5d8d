// The Window commands on the main window's children (tile in columns from
// the menu and sbtn_title, in rows from the menu only, cascade, arrange) and
// the View switches of the speed bar and the status bar.

#include "shell_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

using weave::Edition;

namespace {

// Fixture for the Window commands. Each test calls Make first, because the helpers below reach the
// form through main_ and Area().
class WindowCommandsTest : public ShellTest {
protected:
    // Three maximized children and the document commands on, as a child's
    // creation sets them.
    std::vector<QMdiSubWindow*> ThreeChildren()
    {
        // Each child is created maximized, so every command in these tests starts from full-size
        // windows.
        std::vector<QMdiSubWindow*> windows;
        for (const char* title : {"WEAVING1", "WEAVING2", "WEAVING3"})
            windows.push_back(AddChild(title));
        // The speed buttons start disabled, as the last test checks, and a click on a disabled
        // button does nothing. This call turns them on so the clicks take effect.
        main_->EnableDocumentCommands();
        return windows;
    }

    // As the user does it: the window's own minimize button, on the active
    // window.
    void Minimize(QMdiSubWindow* window)
    {
        // The window is activated first, because the window's own minimize button only acts on the
        // active window.
        Area().setActiveSubWindow(window);
        window->showMinimized();
        // A fatal failure here returns only from this helper, and the calling test goes on.
        ASSERT_TRUE(window->isMinimized());
    }
};

TEST_F(WindowCommandsTest, TileVerticallyPutsTheWindowsSideBySideInColumns)
{
    Make(Edition::Chinese);
    const std::vector<QMdiSubWindow*> windows = ThreeChildren();
    // The button tiles vertically, like the menu item.
    const std::vector<std::function<void()>> commands = {[&] { main_->sbtn_title->click(); },
                                                         [&] { main_->WindowTitleVer->trigger(); }};
    for (const auto& command : commands) {
        // The windows are maximized again before each command, so the second command starts from
        // the same state as the first.
        for (QMdiSubWindow* window : windows)
            window->showMaximized();
        command();
        std::vector<QRect> boxes;
        for (QMdiSubWindow* window : windows) {
            EXPECT_FALSE(window->isMaximized());
            EXPECT_EQ(window->y(), 0);
            EXPECT_EQ(window->height(), Client().height());
            boxes.push_back(window->geometry());
        }
        // The order in which the tiling places the windows is not fixed, so the boxes are ranked
        // left to right before their edges are compared.
        std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        EXPECT_EQ(boxes[0].left(), 0);
        // QRect::right() is left + width - 1, so touching columns differ by one. For a client
        // width of 600 the columns span 0–199, 200–399 and 400–599.
        EXPECT_EQ(boxes[1].left(), boxes[0].right() + 1);
        EXPECT_EQ(boxes[2].left(), boxes[1].right() + 1);
        EXPECT_EQ(boxes[2].right(), Client().width() - 1);
        // When the width is not divisible by three, the columns may differ by one pixel. For
        // example, 601 gives 200, 200 and 201.
        EXPECT_LE(std::abs(boxes[0].width() - boxes[2].width()), 1);
    }
}

TEST_F(WindowCommandsTest, TileHorizontallyStacksTheWindowsInRows)
{
    Make(Edition::English);
    const std::vector<QMdiSubWindow*> windows = ThreeChildren();
    main_->WindowTiltleHor->trigger();
    std::vector<QRect> boxes;
    for (QMdiSubWindow* window : windows) {
        EXPECT_EQ(window->x(), 0);
        EXPECT_EQ(window->width(), Client().width());
        boxes.push_back(window->geometry());
    }
    // The boxes are ranked top to bottom, for the same reason as the columns above.
    std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
    EXPECT_EQ(boxes[0].top(), 0);
    EXPECT_EQ(boxes[1].top(), boxes[0].bottom() + 1);
    EXPECT_EQ(boxes[2].top(), boxes[1].bottom() + 1);
    EXPECT_EQ(boxes[2].bottom(), Client().height() - 1);
}

TEST_F(WindowCommandsTest, TilingSkipsMinimizedWindowsAndLeavesTheirRowFree)
{
    Make(Edition::Chinese);
    const std::vector<QMdiSubWindow*> windows = ThreeChildren();
    Minimize(windows[1]);
    // The icon's size is taken before tiling, to check that tiling leaves the icon untouched.
    const QSize iconSize = windows[1]->size();
    main_->WindowTitleVer->trigger();

    EXPECT_TRUE(windows[1]->isMinimized());
    EXPECT_EQ(windows[1]->size(), iconSize);
    // The icon sits in the bottom-left corner, so its top edge marks where the free rows end.
    EXPECT_EQ(windows[1]->geometry().bottomLeft(), QPoint(0, Client().height() - 1));
    // The tiled columns must fill exactly rows 0 to above - 1 and leave the icon's row free.
    const int above = windows[1]->y();
    // Two columns over the area above the icon.
    for (QMdiSubWindow* window : {windows[0], windows[2]}) {
        EXPECT_EQ(window->y(), 0);
        EXPECT_EQ(window->height(), above);
        EXPECT_EQ(window->width(), Client().width() / 2);
    }
    EXPECT_NE(windows[0]->x(), windows[2]->x());
}

TEST_F(WindowCommandsTest, CascadeStepsTheWindowsInsideTheAreaWithTheActiveInFront)
{
    Make(Edition::Chinese);
    std::vector<QMdiSubWindow*> windows = ThreeChildren();
    // WEAVING1 is made the active window before the command, so the checks below can find where it
    // lands.
    Area().setActiveSubWindow(windows[0]);
    main_->sbtn_caste->click();

    const QRect client(QPoint(0, 0), Client());
    // Ranking the windows by x gives the cascade order, from back-left to front-right.
    std::sort(windows.begin(), windows.end(),
              [](const QMdiSubWindow* a, const QMdiSubWindow* b) { return a->x() < b->x(); });
    // The offset between the first two windows is the step that every later window must repeat on
    // both axes.
    const int step = windows[1]->x() - windows[0]->x();
    EXPECT_GT(step, 0);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(windows[i]->isMaximized());
        EXPECT_TRUE(client.contains(windows[i]->geometry())) << ::testing::PrintToString(windows[i]->geometry());
        // Window i sits at (i·step, i·step). With step 20, the third window is at (40, 40).
        EXPECT_EQ(windows[i]->pos(), QPoint(int(i) * step, int(i) * step));
        EXPECT_EQ(windows[i]->size(), windows[0]->size());
    }
    // The front window reaches the area's bottom-right corner, so the shared size is the client
    // size minus two steps.
    EXPECT_EQ(windows[2]->geometry().bottomRight(), QPoint(Client().width() - 1, Client().height() - 1));
    // The window that was active stays active and lies in front.
    EXPECT_EQ(Area().activeSubWindow()->widget()->windowTitle(), QStringLiteral("WEAVING1"));
    // The window that was active ends up with the largest offset.
    EXPECT_EQ(windows[2]->widget()->windowTitle(), QStringLiteral("WEAVING1"));
    // The last entry in StackingOrder is the window drawn on top.
    EXPECT_EQ(Area().subWindowList(QMdiArea::StackingOrder).last(), windows[2]);

    // The menu item cascades the same way.
    for (QMdiSubWindow* window : windows)
        window->showMaximized();
    main_->WindowCascadeItem->trigger();
    // A second cascade, this time from maximized windows, reproduces the same step.
    EXPECT_EQ(windows[2]->pos(), QPoint(2 * step, 2 * step));
}

TEST_F(WindowCommandsTest, ArrangePutsTheMinimizedWindowsInARowAtTheBottomOnly)
{
    Make(Edition::English);
    const std::vector<QMdiSubWindow*> windows = ThreeChildren();
    for (QMdiSubWindow* icon : {windows[1], windows[2]}) {
        Minimize(icon);
        // The icons are moved away from the bottom, so arranging has real work to do.
        icon->move(200, 100);
    }
    windows[0]->showNormal();
    // The restored window gets a known geometry, to show that arranging moves only the icons.
    windows[0]->setGeometry(40, 30, 300, 200);
    for (const auto& command : std::vector<std::function<void()>>{[&] { main_->sbtn_arrange->click(); },
                                                                  [&] { main_->WindowArrangeItem->trigger(); }}) {
        command();
        EXPECT_EQ(windows[0]->geometry(), QRect(40, 30, 300, 200));
        // The older icon leftmost, the next right beside it.
        EXPECT_EQ(windows[1]->geometry().bottomLeft(), QPoint(0, Client().height() - 1));
        // The second icon starts right where the first icon's width ends.
        EXPECT_EQ(windows[2]->geometry().bottomLeft(), QPoint(windows[1]->width(), Client().height() - 1));
        EXPECT_TRUE(windows[1]->isMinimized());
        EXPECT_TRUE(windows[2]->isMinimized());
        // One icon is moved off its place before the menu command runs, so the second pass cannot
        // succeed by doing nothing.
        windows[1]->move(10, 10);
    }
}

TEST_F(WindowCommandsTest, PickingAMinimizedWindowFromTheListRestoresIt)
{
    Make(Edition::Chinese);
    const std::vector<QMdiSubWindow*> windows = ThreeChildren();
    Minimize(windows[1]);
    Area().setActiveSubWindow(windows[0]);
    // The menu fills its window list when it is about to show, so the signal is raised by hand
    // before the actions are read.
    emit main_->WindowMenu->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* item : main_->WindowMenu->actions())
        if (item->text() == QStringLiteral("&2 WEAVING2")) entry = item;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_FALSE(windows[1]->isMinimized());
    EXPECT_EQ(Area().activeSubWindow(), windows[1]);
    // Maximized before it was minimized, maximized again.
    EXPECT_TRUE(windows[1]->isMaximized());
    // The window was maximized when it was minimized, so it comes back at the full client size.
    EXPECT_EQ(windows[1]->size(), Client());
}

TEST_F(WindowCommandsTest, WithoutChildrenTheCommandsAreOffAndDoNothing)
{
    Make(Edition::Chinese);
    EXPECT_FALSE(main_->sbtn_title->isEnabled());
    EXPECT_FALSE(main_->sbtn_caste->isEnabled());
    EXPECT_FALSE(main_->sbtn_arrange->isEnabled());
    EXPECT_FALSE(main_->WindowMenu->menuAction()->isVisible());
    // The slots are called directly, bypassing the disabled buttons, to check that with no
    // children they create nothing.
    main_->WindowTiltleHorClick();
    main_->WindowTitleVerClick();
    main_->WindowCascade();
    main_->WindowArrange();
    EXPECT_TRUE(Area().subWindowList().isEmpty());
}

// --- view switches ------------------------------------------------------------

struct ViewSwitch {
    // The name is used only to name each test instance.
    const char* name;
    // Pointers to members let a single test body reach either action or bar on any form.
    QAction* TMainForm::*item;
    QWidget* TMainForm::*bar;
};

class ViewSwitchTest : public ShellTest, public ::testing::WithParamInterface<ViewSwitch> {};

TEST_P(ViewSwitchTest, TheBarIsShownExactlyWhileItsItemIsChecked)
{
    TMainForm& form = Make(Edition::English);
    QAction* item = form.*(GetParam().item);
    QWidget* bar = form.*(GetParam().bar);
    // The area's height is taken while the bar is shown, so the height after hiding it can be
    // compared.
    const int areaHeight = form.mdiArea()->height();
    ASSERT_TRUE(item->isChecked());
    ASSERT_TRUE(bar->isVisible());

    // As the menu does it: the item flips its mark, then reports.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
    // Layout runs from the event loop, so events are processed briefly before the area is
    // measured.
    QTest::qWait(20);
    EXPECT_GT(form.mdiArea()->height(), areaHeight); // the children get the room

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    // The bar's own controls come back as they were: the browser bar stays
    // hidden and disabled without a browser window, the rest as at start.
    EXPECT_TRUE(form.sbtn_open->isEnabled());
    EXPECT_FALSE(form.sbtn_save->isEnabled());
    EXPECT_TRUE(form.cbo_url->isHidden());
    EXPECT_FALSE(form.cbo_url->isEnabled());
}

// The generator turns each parameter's name into its test's suffix, such as SpeedBar.
INSTANTIATE_TEST_SUITE_P(Bars, ViewSwitchTest,
                         ::testing::Values(ViewSwitch{"SpeedBar", &TMainForm::ViewToolbar, &TMainForm::SpeedBar},
                                           ViewSwitch{"StatusLine", &TMainForm::ViewStatusbar, &TMainForm::StatusLine}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
