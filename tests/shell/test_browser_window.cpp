// The browser window's life (opening by Ctrl+B and sbtn_vbw, activation,
// navigation, close) and the browser bar, which serves the active browser
// window only.

#include "shell_fixture.h"

#include "platform/HtmlView.h"
#include "platform/MdiChild.h"
#include "shell/WebForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <initializer_list>

using weave::Edition;

namespace {

QString Home() { return QUrl::fromLocalFile(QDir::homePath() + QLatin1Char('/')).toString(); }
QString Tmp() { return QStringLiteral("file:///tmp/"); }

class BrowserWindowTest : public ShellTest {
protected:
    TWebshow* Current() const
    {
        QMdiSubWindow* window = Area().currentSubWindow();
        return window ? qobject_cast<TWebshow*>(window->widget()) : nullptr;
    }

    // Opens a browser window and waits until it shows the home folder.
    TWebshow* Open()
    {
        main_->ViewBrowserClick();
        TWebshow* browser = Current();
        EXPECT_NE(browser, nullptr);
        // The first page comes later, through the event loop.
        if (browser) {
            EXPECT_TRUE(Arrives(browser, Home()));
        }
        return browser;
    }

    // Runs action and waits until browser reports the completed navigation
    // to url.
    static bool Loads(TWebshow* browser, const std::function<void()>& action, const QString& url)
    {
        QSignalSpy spy(browser->CWebbrow, &platform::HtmlView::NavigateComplete2);
        action();
        return Arrives(spy, url);
    }

    static bool Arrives(TWebshow* browser, const QString& url)
    {
        QSignalSpy spy(browser->CWebbrow, &platform::HtmlView::NavigateComplete2);
        return Arrives(spy, url);
    }

    static bool Arrives(QSignalSpy& spy, const QString& url)
    {
        for (qsizetype seen = 0;; ++seen) {
            if (spy.size() <= seen && !spy.wait(15000)) return false;
            if (spy.at(seen).at(0).toString() == url) return true;
        }
    }

    // Closes the current child as the Close command does and waits until it
    // is gone.
    void CloseCurrent()
    {
        const qsizetype before = Area().subWindowList().size();
        main_->FileCloseClick();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Area().subWindowList().size() < before; }, 5000));
    }

    bool BarShown() const
    {
        for (QWidget* control : main_->BrowserBar())
            if (control->isHidden() || !control->isEnabled()) return false;
        return true;
    }
    bool BarHidden() const
    {
        for (QWidget* control : main_->BrowserBar())
            if (!control->isHidden() || control->isEnabled()) return false;
        return true;
    }

    QStringList AddressList() const
    {
        QStringList items;
        for (int i = 0; i < main_->cbo_url->count(); ++i)
            items << main_->cbo_url->itemText(i);
        return items;
    }

    // As the user types: the combo box has the keyboard for its edit part.
    void TypeAddress(const QString& text)
    {
        QComboBox* box = main_->cbo_url;
        box->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

struct OpenCase {
    const char* label;
    Edition edition;
    bool shortcut; // Ctrl+B, else the speed button
};

class OpenBrowserTest : public BrowserWindowTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenBrowserTest, OpensAtTheHomeFolderWithTheBarAndTheDocumentCommands)
{
    const OpenCase& c = GetParam();
    TMainForm& form = Make(c.edition);
    if (c.shortcut) {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    } else {
        form.sbtn_vbw->click();
    }

    ASSERT_EQ(Area().subWindowList().size(), 1);
    TWebshow* browser = Current();
    ASSERT_NE(browser, nullptr);
    QSignalSpy loaded(browser->CWebbrow, &platform::HtmlView::NavigateComplete2);
    EXPECT_EQ(browser->Kind(), platform::ChildKind::Browser);
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("C:\\"));
    EXPECT_TRUE(browser->SubWindow()->isMaximized());
    EXPECT_EQ(form.BrowserCount, 1);
    EXPECT_TRUE(BarShown());

    for (QAction* item : {form.FileSaveItem, form.FileSaveAsItem, form.FileClose, form.FilePrintItem,
                          form.EditMenu->menuAction(), form.WindowMenu->menuAction()}) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
    }
    // Preview is the analysis window's.
    EXPECT_FALSE(form.FilePreview->isVisible());
    for (QToolButton* button : {form.sbtn_save, form.sbtn_print, form.sbtn_title, form.sbtn_caste, form.sbtn_arrange})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    for (QToolButton* button : {form.sbtn_undo, form.sbtn_cut, form.sbtn_copy})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(form.EditCutItem->isEnabled());

    // "C:\" is the home folder; the caption stays.
    ASSERT_TRUE(Arrives(loaded, Home()));
    EXPECT_EQ(form.cbo_url->currentText(), Home());
    EXPECT_EQ(form.PanelText(0), Home());
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("C:\\"));
}

INSTANTIATE_TEST_SUITE_P(Openers, OpenBrowserTest,
                         ::testing::Values(OpenCase{"PellworthCtrlB", Edition::Chinese, true},
                                           OpenCase{"enPellworthCtrlB", Edition::English, true},
                                           OpenCase{"PellworthButton", Edition::Chinese, false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(BrowserWindowTest, TheBarStaysUntilTheLastBrowserWindowCloses)
{
    TMainForm& form = Make(Edition::Chinese);
    // An analysis window had shown Preview before.
    form.EnableDocumentCommands();
    TWebshow* first = Open();
    TWebshow* second = Open();
    ASSERT_TRUE(first && second);
    form.OpenChildCount = 2; // as the main window's close counts
    ASSERT_EQ(form.BrowserCount, 2);

    ASSERT_TRUE(first->CWebbrow->LocationURL() == Home());
    ASSERT_TRUE(Loads(
        first, [&] { first->CWebbrow->Navigate(QStringLiteral("/tmp")); }, Tmp()));

    CloseCurrent(); // the second
    EXPECT_EQ(form.BrowserCount, 1);
    EXPECT_EQ(form.OpenChildCount, 1);
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(form.FileClose->isVisible());
    // The remaining window's address comes back with it.
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(form.cbo_url->currentText(), Tmp());
    EXPECT_EQ(form.PanelText(0), Tmp());

    CloseCurrent();
    EXPECT_EQ(form.BrowserCount, 0);
    EXPECT_EQ(form.OpenChildCount, 0);
    EXPECT_TRUE(BarHidden());
    for (QAction* item : {form.FileSaveItem, form.FileSaveAsItem, form.FileClose, form.FilePreview, form.FilePrintItem,
                          form.EditMenu->menuAction(), form.WindowMenu->menuAction()})
        EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
    for (QToolButton* button :
         {form.sbtn_save, form.sbtn_print, form.sbtn_paste, form.sbtn_title, form.sbtn_caste, form.sbtn_arrange})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(BrowserWindowTest, ABackgroundWindowsNavigationLeavesTheActiveAddressAlone)
{
    TMainForm& form = Make(Edition::English);
    TWebshow* background = Open();
    TWebshow* active = Open();
    ASSERT_TRUE(background && active);
    ASSERT_EQ(Current(), active);
    ASSERT_EQ(form.cbo_url->currentText(), Home());

    ASSERT_TRUE(Loads(
        background, [&] { background->CWebbrow->Navigate(QStringLiteral("/tmp")); }, Tmp()));
    EXPECT_EQ(form.cbo_url->currentText(), Home());
    EXPECT_EQ(form.PanelText(0), Home());

    Area().setActiveSubWindow(background->SubWindow());
    EXPECT_EQ(form.cbo_url->currentText(), Tmp());
    EXPECT_EQ(form.PanelText(0), Tmp());
}

TEST_F(BrowserWindowTest, EnterAddsTheTypedTextAndTheReportedAddressToTheList)
{
    TMainForm& form = Make(Edition::Chinese);
    TWebshow* browser = Open();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(AddressList().isEmpty());

    ASSERT_TRUE(Loads(
        browser, [&] { TypeAddress(QStringLiteral("/tmp")); }, Tmp()));
    const QStringList once = AddressList();
    ASSERT_EQ(once.size(), 2) << once.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(once[0], QStringLiteral("/tmp"));
    // The address reported right after the call, before the page came.
    EXPECT_EQ(once[1], Home());
    // The completed navigation puts its address into the box and panel 0.
    EXPECT_EQ(form.cbo_url->currentText(), Tmp());
    EXPECT_EQ(form.PanelText(0), Tmp());

    // The same address again: two more entries, duplicates and all.
    ASSERT_TRUE(Loads(
        browser, [&] { TypeAddress(QStringLiteral("/tmp")); }, Tmp()));
    const QStringList again{QStringLiteral("/tmp"), Tmp()};
    EXPECT_EQ(AddressList(), once + again);

    // An empty box does nothing.
    TypeAddress(QString());
    EXPECT_EQ(AddressList().size(), 4);

    // Without an active browser window Enter does nothing either.
    Area().setActiveSubWindow(AddChild(QStringLiteral("other")));
    // (An address no entry completes, so the box would have to insert it.)
    TypeAddress(QStringLiteral("C:\\"));
    EXPECT_EQ(AddressList().size(), 4);
    EXPECT_EQ(browser->CWebbrow->LocationURL(), Tmp());
}

TEST_F(BrowserWindowTest, TheBarButtonsDriveTheActiveBrowserWindow)
{
    TMainForm& form = Make(Edition::English);
    TWebshow* browser = Open();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(Loads(
        browser, [&] { browser->CWebbrow->Navigate(QStringLiteral("/tmp")); }, Tmp()));

    EXPECT_TRUE(Loads(
        browser, [&] { form.sbtn_ff->click(); }, Home())); // back
    EXPECT_TRUE(Loads(
        browser, [&] { form.sbtn_bb->click(); }, Tmp())); // forward
    EXPECT_TRUE(Loads(
        browser, [&] { form.sbtn_refresh->click(); }, Tmp()));
    form.sbtn_stop->click();
    EXPECT_TRUE(Loads(
        browser, [&] { form.sbtn_uhome->click(); }, Home()));

    // Search opens the shell's own search window, whatever is active.
    form.sbtn_search->click();
    ASSERT_EQ(fakes_.shell.calls.size(), 1u);
    EXPECT_EQ(fakes_.shell.calls[0].verb, QStringLiteral("find"));
    EXPECT_TRUE(fakes_.shell.calls[0].file.isEmpty());
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());

    // With another window active the bar leaves the browser alone.
    Area().setActiveSubWindow(AddChild(QStringLiteral("other")));
    form.sbtn_ff->click();
    QTest::qWait(300);
    EXPECT_EQ(browser->CWebbrow->LocationURL(), Home());
}

TEST_F(BrowserWindowTest, SearchWithoutADesktopFileSearchSaysSo)
{
    struct Case {
        Edition edition;
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {Edition::Chinese, "找不到檔案搜尋程式：這部電腦的桌面沒有安裝檔案搜尋工具（例如 catfish 或 kfind）。",
         "警告訊息視窗"},
        {Edition::English, "No desktop file search is installed (for example catfish or kfind).", "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.beeps.clear();
        fakes_.shell.result = false;
        TMainForm& form = Make(c.edition);
        ASSERT_NE(Open(), nullptr);
        form.sbtn_search->click();
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(fakes_.dialogs.boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{platform::MB_ICONEXCLAMATION});
        main_.reset();
    }
}

TEST_F(BrowserWindowTest, AnAnalysisWindowHidesTheBarAndABrowserWindowBringsItBack)
{
    TMainForm& form = Make(Edition::Chinese);
    TWebshow* browser = Open();
    ASSERT_NE(browser, nullptr);
    form.FileNew();
    QMdiSubWindow* analysis = Area().currentSubWindow();
    ASSERT_NE(analysis, browser->SubWindow());
    EXPECT_TRUE(BarHidden());
    EXPECT_TRUE(form.FilePreview->isVisible());

    Area().setActiveSubWindow(browser->SubWindow());
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(form.cbo_url->currentText(), Home());
    // The document commands stay on and do nothing for a browser window.
    EXPECT_TRUE(form.FileSaveAsItem->isEnabled());
    form.FileSaveAsItem->trigger();
    EXPECT_TRUE(fakes_.dialogs.saveRequests.empty());

    // Both kinds take part in the tiling: side by side.
    form.sbtn_title->click();
    EXPECT_EQ(browser->SubWindow()->y(), 0);
    EXPECT_EQ(analysis->y(), 0);
    EXPECT_EQ(browser->SubWindow()->width() + analysis->width(), Client().width());
    EXPECT_NE(browser->SubWindow()->x(), analysis->x());

    // The speed bar comes back with the browser bar as it was.
    form.ViewToolbar->trigger();
    EXPECT_FALSE(form.SpeedBar->isVisible());
    form.ViewToolbar->trigger();
    EXPECT_TRUE(form.SpeedBar->isVisible());
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(form.cbo_url->isVisible());
}

} // namespace
