// An exception thrown while an event is handled is caught where Qt
// dispatches the event and shown as a stop box under the application title;
// the program goes on.

#include "platform/Application.h"
#include "platform/core/Convert.h"
#include "platform/testing/FakeServices.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "FileSizeLimit.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

using namespace platform;

namespace {

// A widget whose key handler does what the test says.
class ThrowingWidget : public QWidget {
public:
    std::function<void()> onKey;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        ++keys;
        if (onKey)
            onKey();
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = Application::instance();
        ASSERT_NE(app, nullptr);
        app->SetTitle(QStringLiteral("測試標題"));
        app->SetDialogs(&dialogs);
    }
    void TearDown() override { app->SetDialogs(nullptr); }

    Application* app = nullptr;
    platform::testing::FakeDialogs dialogs;
};

} // namespace

TEST_F(ApplicationTest, ExceptionInAnEventHandlerIsShownAndTheProgramGoesOn)
{
    QString conversionMessage;
    try {
        StrToFloat("12a");
    } catch (const ConversionError& e) {
        conversionMessage = QString::fromUtf8(e.what());
    }
    ASSERT_FALSE(conversionMessage.isEmpty());

    struct Case {
        std::function<void()> thrower;
        QString message;
    };
    const Case cases[] = {
        {[] { StrToFloat("12a"); }, conversionMessage},
        {[] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {[] { throw 42; }, QString()},
    };
    for (const auto& c : cases) {
        dialogs.boxes.clear();
        ThrowingWidget widget;
        widget.onKey = c.thrower;
        QTest::keyClick(&widget, Qt::Key_A);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, c.message);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("測試標題"));
        EXPECT_EQ(dialogs.boxes[0].flags, MB_OK | MB_ICONSTOP);
        // The next event is handled as usual.
        widget.onKey = nullptr;
        QTest::keyClick(&widget, Qt::Key_B);
        EXPECT_EQ(widget.keys, 2);
        EXPECT_EQ(dialogs.boxes.size(), 1u);
    }
}

TEST_F(ApplicationTest, ExceptionInATimerIsCaughtToo)
{
    bool after = false;
    QTimer::singleShot(0, [] { throw ConversionError("'x' is not a valid integer value"); });
    QTimer::singleShot(10, [&] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return after; }, 2000));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("'x' is not a valid integer value"));
}

TEST_F(ApplicationTest, ExceptionEscapingTheEntryIsShownAndTheEntryReturnsZero)
{
    EXPECT_EQ(Application::RunGuarded([] { throw ConversionError("bad date"); }), 0);
    EXPECT_EQ(Application::RunGuarded([] { throw 1; }), 0);
    bool ran = false;
    EXPECT_EQ(Application::RunGuarded([&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("bad date"));
    EXPECT_EQ(dialogs.boxes[1].text, QString());
    EXPECT_EQ(dialogs.boxes[1].flags, MB_OK | MB_ICONSTOP);
}

// A file-size limit set by the shell: the write beyond it fails with its
// error and the program lives on to tell it.
TEST(ApplicationSignals, WriteBeyondAFileSizeLimitFailsAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("big.htm")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string bytes(4096, 'x');
    ssize_t written = 0;
    int error = 0;
    {
        FileSizeLimit limit(1024, FileSizeLimit::Signal::AsTheProgramHasIt);
        ASSERT_TRUE(limit.ok());
        written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) error = errno;
        // The first write stops at the limit; the next one fails.
        if (written >= 0) {
            written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) error = errno;
        }
    }
    ::close(fd);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(error, EFBIG);
}
