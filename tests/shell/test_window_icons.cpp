// Every window of the program shows the program's own icon (the picture it
// is installed with), not the toolkit's: the main window, the dialogs and,
// for each kind of child window, its frame and the widget in it (which the
// menu bar's corner shows while the child is maximized).

#include "shell_fixture.h"

#include "compare/CompareForm.h"
#include "shell/AboutForm.h"
#include "shell/SttForm.h"

#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QStyle>

#include <functional>
#include <vector>

using weave::Edition;

namespace {

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(128, 128)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

using WindowIconTest = ShellTest;

TEST_F(WindowIconTest, EveryWindowShowsTheProgramsIcon)
{
    const QImage ours = QImage(QStringLiteral(PELLWORTH_DATA_DIR "/pellworth.png"))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(ours.isNull());
    const QImage toolkits = Picture(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));
    ASSERT_NE(ours, toolkits);

    TMainForm& main = Make(Edition::Chinese);
    // The active child: its frame and the widget in it.
    const auto child = [&main](const std::function<void()>& open) {
        open();
        QMdiSubWindow* window = main.mdiArea()->currentSubWindow();
        return std::vector<QWidget*>{window, window ? window->widget() : nullptr};
    };
    struct Kind {
        const char* name;
        std::function<std::vector<QWidget*>()> windows;
    };
    const Kind kinds[] = {
        {"main window", [&main] { return std::vector<QWidget*>{&main}; }},
        {"analysis window", [&] { return child([&main] { main.FileNew(); }); }},
        {"menu bar corner", [&main] { return std::vector<QWidget*>{main.menuBar()->cornerWidget(Qt::TopLeftCorner)}; }},
        {"browser window", [&] { return child([&main] { main.ViewBrowserClick(); }); }},
        {"comparison window",
         [&main] {
             TCompareForm::Options options;
             options.services = main.services();
             options.reportFolder = main.reportFolder();
             return std::vector<QWidget*>{new TCompareForm(options, &main)};
         }},
        {"start dialog",
         [&main] {
             return std::vector<QWidget*>{
                 new TStartForm(Edition::Chinese, main.services(), QStringLiteral("WEAfile.ini"), &main)};
         }},
        {"about box",
         [&main] {
             return std::vector<QWidget*>{
                 new TAboutBox(Edition::Chinese, main.services(), QStringLiteral(PELLWORTH_DATA_DIR), &main)};
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const QWidget* window : kind.windows()) {
            ASSERT_NE(window, nullptr);
            const QIcon icon = window->windowIcon();
            ASSERT_FALSE(icon.isNull());
            EXPECT_EQ(Picture(icon), ours);
        }
    }
}

} // namespace
