// Every window of the program shows the program's own icon (the picture it
// is installed with), not the toolkit's; the browser window shows its own.
// A child window's frame and the menu bar's corner show its widget's icon.

#include "shell_fixture.h"

#include "analysis/ChildForm.h"
#include "compare/CompareForm.h"
#include "shell/AboutForm.h"
#include "shell/SttForm.h"
#include "shell/WebForm.h"

#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QStyle>

#include <functional>

using weave::Edition;

namespace {

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(128, 128)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

using WindowIconTest = ShellTest;

TEST_F(WindowIconTest, EveryWindowShowsTheProgramsIconAndTheBrowserItsOwn)
{
    const QImage ours = QImage(QStringLiteral(PELLWORTH_DATA_DIR "/pellworth.png"))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(ours.isNull());
    const QImage toolkits = Picture(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));

    TMainForm& main = Make(Edition::Chinese);
    struct Kind {
        const char* name;
        std::function<QWidget*()> window;
        bool ownIcon;
    };
    const Kind kinds[] = {
        {"main window", [&main] { return &main; }, false},
        {"analysis window",
         [&main] {
             main.FileNew();
             return main.mdiArea()->activeSubWindow()->widget();
         },
         false},
        // A maximized child's icon stands in the menu bar's corner.
        {"menu bar corner", [&main] { return main.menuBar()->cornerWidget(Qt::TopLeftCorner); }, false},
        {"comparison window",
         [&main] {
             TCompareForm::Options options;
             options.services = main.services();
             options.reportFolder = main.reportFolder();
             return new TCompareForm(options, &main);
         },
         false},
        {"start dialog",
         [&main] { return new TStartForm(Edition::Chinese, main.services(), QStringLiteral("WEAfile.ini"), &main); },
         false},
        {"about box",
         [&main] {
             return new TAboutBox(Edition::Chinese, main.services(), QStringLiteral(PELLWORTH_DATA_DIR), &main);
         },
         false},
        {"browser window",
         [&main] {
             main.ViewBrowserClick();
             QWidget* browser = nullptr;
             for (QMdiSubWindow* window : main.mdiArea()->subWindowList())
                 if (qobject_cast<TWebshow*>(window->widget())) browser = window->widget();
             return browser;
         },
         true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QWidget* window = kind.window();
        ASSERT_NE(window, nullptr);
        const QIcon icon = window->windowIcon();
        ASSERT_FALSE(icon.isNull());
        const QImage shown = Picture(icon);
        EXPECT_NE(shown, toolkits);
        EXPECT_EQ(shown == ours, !kind.ownIcon);
    }
}

} // namespace
