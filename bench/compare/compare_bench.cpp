// Time from the compare click to the comparison page loaded in the window's
// view, with three cases and every row group ticked: the first page (the
// view's first load) and the median of further clicks.
// Run under a display:  xvfb-run -a -s '-screen 0 1280x1024x24' bench_compare
// With --shot SECONDS it shows the filled window that long, for a screenshot.
#include "compare/CompareForm.h"
#include "platform/Application.h"
#include "platform/HtmlView.h"
#include "platform/testing/FakeServices.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from the click to loadFinished.
double ClickToLoaded(TCompareForm& form)
{
    QEventLoop loop;
    bool ok = false;
    const auto done = QObject::connect(form.CppWeb, &platform::HtmlView::LoadFinished, &loop, [&](bool loaded) {
        ok = loaded;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    form.btn_compare->click();
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(done);
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype shot = args.indexOf(QStringLiteral("--shot"));

    QTemporaryDir dir;
    platform::testing::FakeServices fakes;
    TCompareForm::Options options;
    options.services = fakes.services();
    options.reportFolder = dir.path();
    const QString golden = QStringLiteral(PELLWORTH_GOLDEN_DIR "/compare/cases/");
    TCompareForm form(options);
    form.show();
    const char* cases[] = {"caseA.WEA", "caseB.WEA", "caseNew.WEA"};
    for (int c = 0; c < 3; ++c) form.ReadCompareCase(c + 1, golden + QString::fromLatin1(cases[c]));
    form.btn_selectall->click();

    if (shot >= 0) {
        ClickToLoaded(form);
        QTimer::singleShot(args.value(shot + 1).toInt() * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }

    const double first = ClickToLoaded(form);
    std::vector<double> runs;
    for (int i = 0; i < 20; ++i) {
        fakes.clock.now = fakes.clock.now.addSecs(1);
        runs.push_back(ClickToLoaded(form));
    }
    std::sort(runs.begin(), runs.end());
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("compare click to page loaded, 3 cases, all 22 groups: first %.1f ms; next 20: median %.1f ms, "
                "min %.1f, max %.1f\n",
                first, runs[runs.size() / 2], runs.front(), runs.back());
    return 0;
}
