#include "shell/Entry.h"

#include "platform/Application.h"
#include "platform/HtmlEngineModule.h"
#include "platform/QtServices.h"
#include "platform/core/ReportFolder.h"
#include "shell/AboutForm.h"
#include "shell/Main.h"
#include "shell/MainTexts.h"
#include "shell/StandardTranslations.h"
#include "shell/SttForm.h"

#include <QDir>
#include <QFile>
#include <QScreen>

#include <cstdio>
#include <ctime>

namespace shell {
namespace {

// Start-up measurement: with PELLWORTH_BENCH_FIRST_PAINT set, the program
// prints the monotonic clock at the main window's first paint and ends, so
// that a benchmark can time the way from process start to the first picture.
void ReportFirstPaintAndQuit()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-paint-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int RunProgram(int argc, char** argv, weave::Edition edition, ExtraForms extraForms)
{
    platform::Application app(argc, argv);
    app.SetTitle(ProductTitle());
    // The standard dialogs speak the program's language.
    LoadStandardTranslations(edition);

    return platform::Application::RunGuarded([&app, edition, extraForms] {
        TMainForm::Options options;
        options.edition = edition;
        options.services = platform::ProductionServices();
        options.currentDir = QDir::currentPath();
        options.reportFolder = QFile::decodeName(platform::DefaultReportFolder().c_str());
        options.appDataRoot = platform::AppDataRoot();

        TMainForm MainForm(options);
        if (MainForm.InstanceEnded()) return;
        TAboutBox AboutBox(edition, options.services, QCoreApplication::applicationDirPath(), &MainForm);
        MainForm.SetAboutBox(&AboutBox);
        TStartForm StartForm(edition, options.services,
                             QDir(options.currentDir).absoluteFilePath(QStringLiteral("WEAfile.ini")), &MainForm);
        MainForm.SetStartForm(&StartForm);
        if (extraForms) extraForms(MainForm);

        if (qEnvironmentVariableIsSet("PELLWORTH_BENCH_FIRST_PAINT"))
            QObject::connect(&MainForm, &TMainForm::FirstPainted, &app, &ReportFirstPaintAndQuit,
                             Qt::QueuedConnection);
        else
            // The web engine is loaded while the start dialog shows, so that
            // the first report does not wait for it.
            QObject::connect(&MainForm, &TMainForm::FirstPainted, &app, &platform::HtmlEngineModule::LoadAhead);
        // Without a window manager a maximize request is not served; the
        // window then covers the screen's free area by itself.
        if (const QScreen* screen = MainForm.screen()) MainForm.setGeometry(screen->availableGeometry());
        MainForm.show();
        app.exec();
    });
}

} // namespace shell
