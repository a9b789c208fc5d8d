// Figures of the analysis window, measured in the running program:
//   - New (FileNew) until the first report is shown (the view's loadFinished),
//   - CalculateWeaving + BuildReport until the new page is shown,
//   - memory with 1, 5 and 10 windows open: this process's resident set and
//     that of the browser's helper processes.
// Run under a display:  xvfb-run -a -s '-screen 0 1280x1024x24' bench_window [--en]
// With --shot SECONDS it opens one window, fills it with a calculated case
// and stays that long, for a screenshot; --report Y shows the report alone,
// scrolled down by Y pixels.
#include "analysis/ChildForm.h"
#include "platform/Application.h"
#include "platform/HtmlEngineModule.h"
#include "platform/HtmlView.h"
#include "platform/testing/FakeServices.h"
#include "shell/Main.h"

#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QSplitter>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Memory of a process in kB from /proc: the resident set, and the
// proportional set size (shared pages split among their users), which adds
// up fairly over several processes.
long MemoryKb(const std::string& pid, const char* file, const char* key)
{
    std::ifstream in("/proc/" + pid + "/" + file);
    const std::string prefix = std::string(key) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}
long RssKb(const std::string& pid) { return MemoryKb(pid, "status", "VmRSS"); }
long PssKb(const std::string& pid) { return MemoryKb(pid, "smaps_rollup", "Pss"); }

// Proportional sets of every descendant process (the browser's helpers).
long HelperPssKb()
{
    std::vector<std::string> family{std::to_string(QCoreApplication::applicationPid())};
    long total = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            entry.toInt(&number);
            const std::string pid = entry.toStdString();
            if (!number || std::find(family.begin(), family.end(), pid) != family.end()) continue;
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            int ppid = 0;
            char state = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
            if (std::find(family.begin(), family.end(), std::to_string(ppid)) != family.end()) {
                family.push_back(pid);
                total += PssKb(pid);
                grew = true;
            }
        }
    }
    return total;
}

// Runs the event loop until the window's view has loaded a page; ms taken.
double WaitLoaded(TChiForm& window, const QElapsedTimer& since)
{
    QEventLoop loop;
    QObject::connect(window.CppWeb, &platform::HtmlView::LoadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return static_cast<double>(since.nsecsElapsed()) / 1e6;
}


TChiForm* Current(TMainForm& main)
{
    QMdiSubWindow* window = main.mdiArea()->currentSubWindow();
    return window ? qobject_cast<TChiForm*>(window->widget()) : nullptr;
}

void FillCase(TChiForm& w)
{
    weave::CaseFields f = w.ReadControls();
    f.anaman = "王小明";
    f.compan = "A&B <工程>";
    f.FD = "國道1號/北上";
    f.nlan = "3";
    f.flow = {"1800", "1500", "600", "500"};
    f.p15flow = {"2000", "1667", "667", "556"};
    f.percent = {{{"80", "70", "85", "90"}, {"5", "10", "5", "5"}, {"10", "15", "5", "5"}, {"5", "5", "5", "0"}}};
    w.WriteControls(f);
    w.UpdatePceAndFhv();
    w.CalculateWeaving();
    w.BuildReport();
}


} // namespace

int main(int argc, char** argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    const QStringList args = app.arguments();
    const weave::Edition edition = args.contains(QStringLiteral("--en")) ? weave::Edition::English
                                                                       : weave::Edition::Chinese;
    const qsizetype shot = args.indexOf(QStringLiteral("--shot"));

    QTemporaryDir dirs;
    platform::testing::FakeServices fakes;
    if (edition == weave::Edition::English) fakes.clock.shortDateFormat = QStringLiteral("M/d/yyyy");
    TMainForm main(BenchMainOptions(edition, fakes.services(), dirs));
    if (main.InstanceEnded()) {
        std::printf("another instance runs; stop it first\n");
        return 1;
    }
    // The report's pictures straight from the data folder.
    for (auto [path, name] : {std::pair{&main.WatermarkPath, "QRV.gif"}, {&main.LogoPath, "qrv_logo_s.gif"}})
        if (QFile::exists(QStringLiteral(PELLWORTH_DATA_DIR "/") + QString::fromLatin1(name)))
            *path = QStringLiteral(PELLWORTH_DATA_DIR "/") + QString::fromLatin1(name);
    // As the program does: the web engine is loaded while the start dialog
    // shows, after the first paint.
    QObject::connect(&main, &TMainForm::FirstPainted, &app, &platform::HtmlEngineModule::LoadAhead);
    main.setGeometry(0, 0, 1024, 768);
    main.show();
    Settle(500);

    if (shot >= 0) {
        const int seconds = args.value(shot + 1).toInt();
        main.FileNew();
        TChiForm* w = Current(main);
        FillCase(*w);
        // --report Y: the report over the whole window, scrolled down by Y.
        if (const qsizetype report = args.indexOf(QStringLiteral("--report")); report >= 0) {
            w->Splitter1->setSizes({0, 1000});
            const int y = args.value(report + 1).toInt();
            QObject::connect(w->CppWeb, &platform::HtmlView::LoadFinished, w, [w, y] {
                w->CppWeb->view()->page()->runJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(y));
            });
        }
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }

    const std::string self = std::to_string(QCoreApplication::applicationPid());
    const long baseRss = RssKb(self);
    const long basePss = PssKb(self);
    const long baseHelpers = HelperPssKb();
    std::printf("edition %s, platform %s\n", edition == weave::Edition::Chinese ? "Pellworth" : "enPellworth",
                qPrintable(QGuiApplication::platformName()));
    std::printf("chromium flags: %s\n", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").constData());
    std::printf("before any window: process RSS %ld kB PSS %ld kB, browser helpers PSS %ld kB\n", baseRss, basePss,
                baseHelpers);

    std::vector<double> newToShown;
    std::vector<double> construction;
    std::vector<double> barFilled;
    std::vector<double> recalcToShown;
    TChiForm* worked = nullptr;
    long lastPss = basePss + baseHelpers;
    int lastCount = 0;
    for (int n = 1; n <= 10; ++n) {
        QElapsedTimer timer;
        timer.start();
        // The first paint fills the progress bar to its end in 50 ms steps
        // before the page can show; its reset to 0 marks the end of that.
        double filledAt = 0;
        QMetaObject::Connection reset = QObject::connect(main.StatusProgress, &QProgressBar::valueChanged, &main,
                                                         [&](int value) {
                                                             if (value == 0 && filledAt == 0)
                                                                 filledAt = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                                                         });
        main.FileNew();
        construction.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        TChiForm* w = Current(main);
        newToShown.push_back(WaitLoaded(*w, timer));
        Settle(700); // the progress bar's end and the first paints
        QObject::disconnect(reset);
        if (filledAt > 0) barFilled.push_back(filledAt);
        if (n == 1 || n == 5 || n == 10) {
            const long rss = RssKb(self);
            const long pss = PssKb(self) + HelperPssKb();
            std::printf("%2d window(s): process RSS +%ld kB over no window; all processes PSS +%ld kB per window "
                        "since the previous count\n",
                        n, rss - baseRss, (pss - lastPss) / (n - lastCount));
            lastPss = pss;
            lastCount = n;
        }
        if (n == 1) {
            worked = w;
            FillCase(*w);
            WaitLoaded(*w, timer);
            for (int i = 0; i < 20; ++i) {
                w->edt_flow[0]->setText(QString::number(1000 + 37 * i));
                QElapsedTimer recalc;
                recalc.start();
                w->CalculateWeaving();
                w->BuildReport();
                recalcToShown.push_back(WaitLoaded(*w, recalc));
            }
        }
    }
    // Open: the worked example's case file into a new window until its
    // report is shown.
    const QString caseFile = dirs.filePath(QStringLiteral("worked.WEA"));
    worked->CalculateWeaving();
    worked->SaveCaseFile(caseFile);
    std::vector<double> openToShown;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        main.OpenCaseFile(caseFile);
        TChiForm* opened = Current(main);
        openToShown.push_back(WaitLoaded(*opened, timer));
        Settle(700);
        opened->subWindow()->close();
        Settle(100);
    }

    // The first window is the one the start dialog's OK makes, half a second
    // after the first paint.
    std::printf("%-52s %7.2f ms\n", "First New (OK) until its report is shown", newToShown.front());
    std::printf("%-52s %7.2f ms\n", "First New (OK): the window built", construction.front());
    Print("New: the window built (FileNew returns)", construction);
    Print("Open (worked example) until the report is shown", openToShown);
    if (!barFilled.empty()) Print("New: progress bar filled and reset", barFilled);
    Print("New until the report is shown", newToShown);
    Print("CalculateWeaving + BuildReport until shown", recalcToShown);
    return 0;
}
