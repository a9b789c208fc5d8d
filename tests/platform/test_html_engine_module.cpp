// The web engine's module behind the HTML view: loaded ahead or by the first
// view; a module that cannot be loaded leaves the views empty, tells its
// path and cause once, and keeps nobody waiting for a page.

#include "platform/HtmlEngineModule.h"
#include "platform/HtmlView.h"
#include "platform/testing/FakeServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

#include "QtPrinters.h"

using platform::HtmlEngineModule;
using platform::HtmlView;
using platform::testing::FakeDialogs;

namespace {

// Each test starts with no module file name set and with the caption "CAPTION" and the pattern
// "path=%1 cause=%2", so the box checked later can be rebuilt from the path and the failure cause;
// TearDown clears the name again so it never carries over into the next test.
class HtmlEngineModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        HtmlEngineModule::SetFileName(QString());
        HtmlEngineModule::SetMessages({QStringLiteral("CAPTION"), QStringLiteral("path=%1 cause=%2")});
    }
    void TearDown() override { HtmlEngineModule::SetFileName(QString()); }

    // Writes the bytes into the temporary folder and returns the full path; a file that cannot be
    // opened fails the test, but the path is still returned.
    QString Write(const char* name, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
};

enum class Kind { Missing, NotALibrary, AnotherLibrary };

struct Broken {
    const char* name;
    Kind kind;
    const char* causePart; // a piece of the loader's own words
};

// Indexed by the first test parameter, so its three rows must match Range(0, 3) below; each
// causePart must appear in FailureCause().
const Broken kBroken[] = {
    {"missing", Kind::Missing, "No such file"},
    {"not_a_library", Kind::NotALibrary, "ELF"},
    // A library, but not the view's module: it lacks the entries.
    {"another_library", Kind::AnotherLibrary, "PellworthCreateHtmlEngine"},
};

class BrokenModuleTest : public HtmlEngineModuleTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    // Missing gives a path in the fresh folder where nothing was written, NotALibrary writes 4096
    // 'x' bytes under the same name, and AnotherLibrary reuses the help recorder library; the
    // final return is reached only for a value outside the enum.
    QString Make(Kind kind) const
    {
        switch (kind) {
        case Kind::Missing:
            return dir_.filePath(QStringLiteral("libhtmlengine.so"));
        case Kind::NotALibrary:
            return Write("libhtmlengine.so", QByteArray(4096, 'x'));
        case Kind::AnotherLibrary:
            return QStringLiteral(HELP_RECORDER_PATH);
        }
        return {};
    }
};

TEST_P(BrokenModuleTest, ViewsStayEmptyAndTheFirstTellsThePathAndCauseOnce)
{
    // `which` picks the kBroken row; `ahead` decides whether LoadAhead runs before any view
    // exists.
    const auto [which, ahead] = GetParam();
    const Broken& broken = kBroken[which];
    const QString path = Make(broken.kind);
    HtmlEngineModule::SetFileName(path);
    if (ahead) HtmlEngineModule::LoadAhead();

    FakeDialogs dialogs;
    {
        HtmlView first(&dialogs);
        EXPECT_EQ(first.view(), nullptr);
        // Whoever waits for a page hears that it failed.
        QSignalSpy loaded(&first, &HtmlView::LoadFinished);
        first.Navigate(QStringLiteral("file:///") + path);
        // LoadFinished still arrives, carrying false, within five seconds.
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_FALSE(loaded.front().front().toBool());
        EXPECT_FALSE(first.ExecWB(HtmlView::OLECMDID_PRINT, HtmlView::OLECMDEXECOPT_PROMPTUSER));
        EXPECT_FALSE(first.ExecWB(HtmlView::OLECMDID_SAVEAS, HtmlView::OLECMDEXECOPT_PROMPTUSER));

        // A second view made while the first still lives stays empty too; the events and the wait
        // give any deferred box the chance to show before the count below.
        HtmlView second(&dialogs);
        QCoreApplication::processEvents();
        QTest::qWait(50);
        EXPECT_EQ(second.view(), nullptr);
    }
    // A view made after the others are gone must not add a box either.
    HtmlView later(&dialogs);
    QTest::qWait(50);

    // Three views yield exactly one box and one beep.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const QString cause = HtmlEngineModule::FailureCause();
    EXPECT_TRUE(cause.contains(QString::fromLatin1(broken.causePart))) << cause.toStdString();
    // For the missing case this reads "path=<temp folder>/libhtmlengine.so cause=" followed by the
    // loader's text.
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("path=%1 cause=%2").arg(path, cause));
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("CAPTION"));
    EXPECT_EQ(dialogs.boxes[0].flags, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(dialogs.beeps, std::vector<int>{platform::MB_ICONSTOP});
}

// 3 rows x 2 flags give six cases, named like "missing_loaded_ahead" or
// "another_library_loaded_by_the_view".
INSTANTIATE_TEST_SUITE_P(Modules, BrokenModuleTest, ::testing::Combine(::testing::Range(0, 3), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(kBroken[std::get<0>(p.param)].name) +
                                    (std::get<1>(p.param) ? "_loaded_ahead" : "_loaded_by_the_view");
                         });

TEST_F(HtmlEngineModuleTest, ViewMadeWhileTheModuleLoadsAheadWaitsForItAndShowsItsPage)
{
    const QString page = Write("page.htm", "<html><body>QRV</body></html>");
    HtmlEngineModule::LoadAhead();
    FakeDialogs dialogs;
    HtmlView view(&dialogs);
    // Made right after LoadAhead, the view already holds its web view.
    ASSERT_NE(view.view(), nullptr);
    QSignalSpy loaded(&view, &HtmlView::LoadFinished);
    view.Navigate(QStringLiteral("file:///") + page);
    // A real page gets twenty seconds, against five for the failing module.
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(loaded.front().front().toBool());
    EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
