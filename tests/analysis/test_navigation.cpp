// Moving about the data area: the quick menu's scroll and highlight, the
// wheel, hiding and showing the basic data, and the reference table.

#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using weave::Edition;

namespace {

// The window palette colour that marks a section chosen from the quick menu; Highlighted compares
// each section's Window role against it.
const QColor kHighlight(0xC0, 0xDC, 0xC0);

class NavigationTest : public WindowTest {
protected:
    // Processing the queued events before returning lets deferred work, such as layout, finish, so
    // the tests read settled positions and scroll ranges.
    TChiForm* Open()
    {
        TChiForm* w = NewWindow();
        QCoreApplication::processEvents();
        return w;
    }

    // Gives one flag per section, in the order Sections() returns them. The tests index the result
    // with quick-menu item numbers 0 to 5, so that order must match the menu's order.
    static std::vector<bool> Highlighted(const TChiForm& w)
    {
        std::vector<bool> on;
        for (QWidget* section : w.Sections())
            on.push_back(section->palette().color(QPalette::Window) == kHighlight);
        return on;
    }

    // The order is geometric design, flow data, percent, PCU, the btn_com button, then results.
    // The tests compare the result with fixed pixel lists in that same order.
    static std::vector<int> Tops(const TChiForm& w)
    {
        return {w.gbox_geo->y(), w.gbox_flowdata->y(), w.gbox_percent->y(),
                w.gbox_pcu->y(), w.btn_com->y(),       w.gbox_result->y()};
    }
};

TEST_P(NavigationTest, QuickMenuListsTheSectionsAndStartsOnTop)
{
    TChiForm* w = Open();
    QStringList items;
    for (int i = 0; i < w->cbo_fast->count(); ++i)
        items << w->cbo_fast->itemText(i);
    const QStringList expected =
        chinese() ? QStringList{"基本資料設定", "幾何設計", "需求流率", "車種比例", "車種小客車當量值及車種調整因素",
                                "分析結果", "返回主頁"}
                  : QStringList{"Basic Data",        "Geometric Design", "Demand Flow Rate", "% of Vehicle Type",
                                "PCE&&Fhv",          "RESULTS",          "Top"};
    EXPECT_EQ(items, expected);
    // Item 6 is the last entry ("Top"), so a new window starts on it, with no section highlighted.
    EXPECT_EQ(w->cbo_fast->currentIndex(), 6);
    EXPECT_FALSE(w->cbo_fast->isEditable());
    EXPECT_EQ(w->cbo_fast->pos(), QPoint(96, 4));
    EXPECT_EQ(w->cbo_fast->width(), chinese() ? 215 : 145);
    EXPECT_EQ(Highlighted(*w), std::vector<bool>(6, false));
}

TEST_P(NavigationTest, ChoosingASectionScrollsItToTheTopAndHighlightsItAlone)
{
    TChiForm* w = Open();
    QScrollBar* bar = w->sbox_data->verticalScrollBar();
    // Without a scroll range, every scroll value would be 0 and the checks below would pass
    // trivially.
    ASSERT_GT(bar->maximum(), 0);
    for (int item : {4, 1, 5, 0, 2, 3}) {
        SCOPED_TRACE(item);
        // Odd items start from the bottom and even ones from the top, so the result cannot depend
        // on the starting position.
        bar->setValue(item % 2 ? bar->maximum() : 0); // wherever the view was
        w->cbo_fast->setCurrentIndex(item);
        QWidget* section = w->Sections()[static_cast<size_t>(item)];
        // A section that lies lower than the scroll range allows can only reach the maximum. For
        // example, a section at y 725 with a maximum of 600 leaves the bar at 600.
        EXPECT_EQ(bar->value(), std::min(section->y(), bar->maximum()));
        std::vector<bool> expected(6, false);
        expected[static_cast<size_t>(item)] = true;
        EXPECT_EQ(Highlighted(*w), expected);
    }
    // Choosing "Top" returns to 0 and clears every highlight.
    w->cbo_fast->setCurrentIndex(6);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Highlighted(*w), std::vector<bool>(6, false));
}

TEST_P(NavigationTest, ChoosingTheShownSectionAgainScrollsBackToIt)
{
    TChiForm* w = Open();
    QScrollBar* bar = w->sbox_data->verticalScrollBar();
    w->cbo_fast->setCurrentIndex(3);
    const int top = bar->value();
    ASSERT_GT(top, 0);
    bar->setValue(0); // the user scrolled away
    // Setting the same index again would not emit a change, so the test emits activated, as a user
    // re-picking the shown item would.
    emit w->cbo_fast->activated(3);
    EXPECT_EQ(bar->value(), top);
}

TEST_P(NavigationTest, HideAndShowRestackTheSections)
{
    TChiForm* w = Open();
    // With the basic data panel shown. Geometric design and flow data differ by 2 pixels here but
    // share a top after hiding.
    const std::vector<int> initial{198, 200, 366, 536, 698, 725};
    EXPECT_EQ(Tops(*w), initial);

    w->btn_hide->click();
    EXPECT_FALSE(w->panel_basdata->isVisibleTo(w));
    EXPECT_TRUE(w->btn_openfile->isVisibleTo(w));
    EXPECT_EQ(w->btn_openfile->y(), 13);
    // Every section rises by 155 or more, and btn_openfile takes the place of the hidden panel.
    EXPECT_EQ(Tops(*w), (std::vector<int>{43, 43, 209, 379, 540, 570}));

    w->btn_openfile->click();
    EXPECT_TRUE(w->panel_basdata->isVisibleTo(w));
    EXPECT_FALSE(w->btn_openfile->isVisibleTo(w));
    // Showing the panel again does not reproduce the first layout, and the result differs by
    // edition.
    const std::vector<int> shown = chinese() ? std::vector<int>{198, 198, 364, 534, 695, 725}
                                             : std::vector<int>{195, 195, 361, 531, 692, 722};
    EXPECT_EQ(Tops(*w), shown);
    // Only the tops move.
    EXPECT_EQ(w->gbox_flowdata->x(), 259);
    EXPECT_EQ(w->gbox_pcu->x(), 257);
}

// New window, Hide, then clicks on fields: no field the user left alone is
// checked, the window stays unchanged, and the focus never rests on a hidden
// control or one out of view.
TEST_P(NavigationTest, HideShowAndClicksLeaveAnUntouchedWindowUnchanged)
{
    TChiForm* w = Open();
    TMainForm& main = Main();
    // Each of these save and undo controls must still be disabled at the end, which proves nothing
    // was recorded as an edit.
    auto saveOrUndo = [&main] {
        return main.FileSaveItem->isEnabled() || main.sbtn_save->isEnabled() || main.EditUndoItem->isEnabled() ||
               main.sbtn_undo->isEnabled();
    };
    // Widgets outside the data viewport count as in view. Inside it, the whole widget rectangle
    // must fit within the viewport.
    auto focusInView = [w] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !focused->isVisible()) return false;
        QWidget* view = w->sbox_data->viewport();
        if (!view->isAncestorOf(focused)) return true;
        return view->rect().contains(QRect(focused->mapTo(view, QPoint(0, 0)), focused->size()));
    };
    auto click = [](QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    ASSERT_FALSE(saveOrUndo());

    click(w->btn_hide);
    EXPECT_EQ(QApplication::focusWidget(), w->btn_openfile);
    EXPECT_TRUE(focusInView());
    // These are clicks only, with no typing, so none of them may mark the window as changed or
    // raise a check.
    for (QWidget* field : std::initializer_list<QWidget*>{w->edt_flow[0], w->edt_nlan, w->cbo_limit->lineEdit(),
                                                          w->edt_wvlen, w->edt_percent[1][2]})
        click(field);
    click(w->btn_openfile);
    EXPECT_EQ(QApplication::focusWidget(), w->btn_hide);
    EXPECT_TRUE(focusInView());
    click(w->edt_anaman);

    // The untouched default text, a zero tag, no changed inputs, and no message boxes or beeps
    // recorded by the fakes together show the window is unchanged.
    EXPECT_EQ(w->edt_fw->text(), QStringLiteral("1.0"));
    EXPECT_EQ(w->Tag(), 0);
    EXPECT_FALSE(w->InputsChanged());
    EXPECT_FALSE(saveOrUndo());
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_TRUE(fakes_.dialogs.beeps.empty());
}

TEST_P(NavigationTest, HighlightStaysAcrossHideAndShow)
{
    TChiForm* w = Open();
    w->cbo_fast->setCurrentIndex(0);
    w->btn_hide->click();
    // The highlight is kept in the section's palette and survives both restacks.
    EXPECT_EQ(Highlighted(*w)[0], true);
    w->btn_openfile->click();
    EXPECT_EQ(Highlighted(*w)[0], true);
}

TEST_P(NavigationTest, WheelScrollsTheDataAreaOnlyWhileItHasTheFocus)
{
    TChiForm* w = Open();
    QScrollBar* bar = w->sbox_data->verticalScrollBar();
    // The data-area steps below go up to 270, and this makes sure they are not clamped.
    ASSERT_GE(bar->maximum(), 270);
    // A wheel over the data area reaches its viewport (a sent event is not
    // passed on to the parents, so it is sent there).
    auto wheel = [w](int delta) {
        QWidget* target = w->sbox_data->viewport();
        const QPointF pos(10, 10);
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    };

    // Focus in an edit of the data area: the wheel does nothing.
    w->edt_flow[0]->setFocus();
    bar->setValue(150);
    wheel(-120);
    EXPECT_EQ(bar->value(), 150);

    // A click on a section's frame gives the data area the focus.
    QTest::mouseClick(w->gbox_percent, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(w->sbox_data->hasFocus());
    bar->setValue(150);
    wheel(-120);
    // One notch down (-120) moves the bar 120 pixels, from 150 to 270. Then +240 moves it up 240
    // pixels, to 30.
    EXPECT_EQ(bar->value(), 270);
    wheel(240);
    EXPECT_EQ(bar->value(), 30);

    // Over a list box without the focus the wheel scrolls the data area and
    // leaves the choice alone.
    QWheelEvent overCombo(QPointF(5, 5), w->cbo_obs->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->cbo_obs, &overCombo);
    EXPECT_EQ(w->cbo_obs->currentIndex(), 0);
    // The wheel over the list box moved the data area 120 pixels down, from 30 to 150, while the
    // choice stayed at 0.
    EXPECT_EQ(bar->value(), 150);
}

TEST_P(NavigationTest, ReferenceTableHidesOnDoubleClickAndReturnsFromTheFreeArea)
{
    TChiForm* w = Open();
    QList<QLabel*> labels = w->gbox_seplos->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // The table's cells are the group box's direct QLabel children, and the test double-clicks the
    // last of them.
    ASSERT_EQ(labels.size(), 21);

    QTest::mouseDClick(labels.last(), Qt::LeftButton);
    EXPECT_FALSE(w->page_los->isVisibleTo(w));

    QWidget* free = w->sbox_main->widget();
    // This point, 4 pixels below the file panel in the main scroll area's content, belongs to the
    // free area.
    QTest::mouseDClick(free, Qt::LeftButton, {}, QPoint(150, w->panel_file->geometry().bottom() + 4));
    EXPECT_TRUE(w->page_los->isVisibleTo(w));

    // A double-click on the group box frame near its bottom edge hides the table, like a
    // double-click on a cell.
    QTest::mouseDClick(w->gbox_seplos, Qt::LeftButton, {}, QPoint(5, w->gbox_seplos->height() - 5));
    EXPECT_FALSE(w->page_los->isVisibleTo(w));
    // Calling the handler directly shows the table again before the next check.
    w->sbox_mainDblClick();

    // The note under the table is not part of it.
    QLabel* note = w->findChild<QLabel*>(QStringLiteral("lab_losnote"));
    ASSERT_NE(note, nullptr);
    QTest::mouseDClick(note, Qt::LeftButton);
    EXPECT_TRUE(w->page_los->isVisibleTo(w));
    // Nor is the data area part of the free area.
    w->gbox_seplosDblClick();
    QTest::mouseDClick(w->sbox_data->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(w->page_los->isVisibleTo(w));
}

// Each test runs once per edition, and chinese() picks the matching texts and pixel values.
INSTANTIATE_TEST_SUITE_P(Editions, NavigationTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
