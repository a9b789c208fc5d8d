// Both programs without the web engine's module: the first report view
// tells it in the program's words, the windows stay usable without a page.

#include "platform/HtmlEngineModule.h"
#include "shell/MainTexts.h"
#include "shell_fixture.h"

#include <QTemporaryDir>

using weave::Edition;

namespace {

struct MissingEngineCase {
    Edition edition;
    const char* caption;
    const char* firstLine;
};

// Runs each edition with the engine module's file name pointed at a path that does not exist.
class MissingEngineTest : public ShellTest, public ::testing::WithParamInterface<MissingEngineCase> {
protected:
    void TearDown() override
    {
        // The base teardown runs first; then the module name goes back to an empty string, so
        // later tests load the engine as usual.
        ShellTest::TearDown();
        platform::HtmlEngineModule::SetFileName(QString());
    }
};

TEST_P(MissingEngineTest, FirstViewTellsTheMissingModuleInTheProgramsWordsAndPrintFailsWithoutAPage)
{
    const MissingEngineCase& c = GetParam();
    QTemporaryDir elsewhere;
    // A file name in a fresh temporary folder that holds no file, so loading fails with the
    // system's "No such file" text.
    const QString module = elsewhere.filePath(QStringLiteral("libhtmlengine.so"));
    platform::HtmlEngineModule::SetFileName(module);
    TMainForm& main = Make(c.edition);

    main.FileNew();
    QTest::qWait(50);
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    const auto& box = fakes_.dialogs.boxes[0];
    EXPECT_EQ(box.caption, QString::fromUtf8(c.caption));
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.firstLine) + QLatin1Char('\n'))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(module)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("No such file"))) << box.text.toStdString();
    // The analysis window opens even though its view cannot load.
    ASSERT_NE(main.ActiveAnalysis(), nullptr);

    // A later view says nothing more; a print has no page to print.
    main.ViewBrowserClick();
    QTest::qWait(50);
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().front());
    // With the first window active again, printing finds no page and gives the edition's
    // printFailed text as the second box.
    main.FilePrint();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 2u);
    EXPECT_EQ(fakes_.dialogs.boxes[1].text, QString::fromUtf8(shell::FileTexts(c.edition).printFailed));
}

// The edition becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Editions, MissingEngineTest,
    ::testing::Values(MissingEngineCase{Edition::Chinese, "錯誤訊息視窗", "無法載入報表顯示元件，報表無法顯示。"},
                      MissingEngineCase{Edition::English, "ERROR",
                                        "The report view cannot be loaded, so no report can be shown."}),
    [](const auto& p) { return p.param.edition == Edition::Chinese ? "Pellworth" : "enPellworth"; });

} // namespace
