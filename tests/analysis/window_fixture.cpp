/*
 * Builds the main window each test drives, over a temporary folder and fake services, for the
 * edition the test is run with. MakeMain replaces any earlier main window, and NewWindow, Current
 * and ChildCount read its MDI area, so they need MakeMain to have run (SetUp calls it once). The
 * free helpers let modal windows and activation settle, read files and fit golden pages to the
 * test program's folder.
 */
#include "window_fixture.h"

#include "weave/EditionProfile.h"

#include "weave/Report.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

using weave::Edition;

const char* EditionName(Edition edition) { return edition == Edition::Chinese ? "Pellworth" : "enPellworth"; }

std::string EditionParamName(const ::testing::TestParamInfo<Edition>& info) { return EditionName(info.param); }

void WindowTest::SetUp()
{
    ASSERT_TRUE(dirs_.isValid());
    MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
}

void WindowTest::TearDown() { main_.reset(); }

void WindowTest::MakeMain(const QString& currentDir)
{
    // The old main window and its analysis windows go first, so a test that calls this again in a
    // loop starts each round with none left over.
    main_.reset();
    TMainForm::Options options;
    options.edition = edition();
    options.services = fakes_.services();
    options.currentDir = currentDir;
    options.reportFolder = dirs_.filePath(QStringLiteral("ZEBRO Temp/F_temp"));
    options.appDataRoot = TempPath(QStringLiteral("appdata"));
    main_ = std::make_unique<TMainForm>(options);
    main_->resize(1024, 768);
    main_->show();
    // Made active at once, so key presses sent to the focus widget have a target from the start.
    QApplication::setActiveWindow(main_.get());
}

TChiForm* WindowTest::NewWindow()
{
    main_->FileNew();
    return Current();
}

TChiForm* WindowTest::Current() const
{
    // currentSubWindow, unlike activeSubWindow, still answers while the main window is inactive,
    // as under a modal box; null when no window is open or its widget is no TChiForm.
    QMdiSubWindow* window = main_->mdiArea()->currentSubWindow();
    return window ? qobject_cast<TChiForm*>(window->widget()) : nullptr;
}

int WindowTest::ChildCount() const { return static_cast<int>(main_->mdiArea()->subWindowList().size()); }

QString WindowTest::ReportFolder() const
{
    return dirs_.filePath(QStringLiteral("ZEBRO Temp/F_temp/") + QString::fromLatin1(weave::Profile(edition()).reportFolder));
}

QString WindowTest::TempPath(const QString& name) const { return dirs_.filePath(name); }

void WindowTest::Type(QWidget* edit, const QString& text) { QTest::keyClicks(edit, text); }

void ModalComesAndGoes()
{
    QDialog modal(QApplication::activeWindow());
    modal.setWindowModality(Qt::ApplicationModal);
    // It closes once it has the keyboard (or, should it never get it, after
    // a while, so that no test hangs).
    QTimer close;
    int ticks = 0;
    QObject::connect(&close, &QTimer::timeout, &modal, [&modal, &ticks] {
        // Ticks come every 5 ms, so a modal that never gets the keyboard closes after about one
        // second.
        if (QApplication::activeWindow() == &modal || ++ticks > 200) modal.accept();
    });
    close.start(5);
    modal.exec();
}

void Settle()
{
    // Five waits of 20 ms, about 100 ms, each handling the events that arrive meanwhile.
    for (int i = 0; i < 5; ++i)
        QTest::qWait(20);
}

std::string FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QString GoldenDir(const char* kind, Edition edition)
{
    return QStringLiteral(PELLWORTH_GOLDEN_DIR "/%1_%2")
        .arg(QString::fromLatin1(kind), edition == Edition::Chinese ? QStringLiteral("zh") : QStringLiteral("en"));
}

std::string WithProgramDir(std::string page, std::string goldenDir)
{
    // Both URLs end in a slash, so "/g/compare_zh" becomes "/g/compare_zh/" and matches only the
    // whole folder.
    if (!goldenDir.empty() && goldenDir.back() != '/') goldenDir += '/';
    const std::string from = weave::FileUrl(goldenDir);
    const std::string to =
        weave::FileUrl(QFile::encodeName(QCoreApplication::applicationDirPath() + '/').toStdString());
    // The search resumes after the inserted text, so a program folder URL that contains the golden
    // one is not replaced again.
    for (size_t at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
        page.replace(at, from.size(), to);
    return page;
}
