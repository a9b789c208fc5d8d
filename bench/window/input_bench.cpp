// Figures of the analysis window's input handling, in the running program:
//   - from the Enter key in a flow field to the new report shown in the view
//     (the handler: check, linked field, calculation, report file; then the
//     view's load),
//   - an up-down held down for one second: how many clicks it makes, what
//     each costs, and how long after the release the last page is shown (no
//     queue of stale recalculations may build up).
// Run under a display:  xvfb-run -a -s '-screen 0 1280x1024x24' bench_inputs [--en]
#include "analysis/ChildForm.h"
#include "analysis/UpDown.h"
#include "platform/Application.h"
#include "platform/HtmlView.h"
#include "platform/testing/FakeServices.h"
#include "shell/Main.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    const weave::Edition edition =
        app.arguments().contains(QStringLiteral("--en")) ? weave::Edition::English : weave::Edition::Chinese;

    QTemporaryDir dirs;
    platform::testing::FakeServices fakes;
    TMainForm main(BenchMainOptions(edition, fakes.services(), dirs));
    if (main.InstanceEnded()) return 1;
    main.setGeometry(0, 0, 1024, 768);
    main.show();
    Settle(500);
    main.FileNew();
    auto* w = qobject_cast<TChiForm*>(main.mdiArea()->currentSubWindow()->widget());
    Settle(1500);
    std::printf("edition %s, platform %s\n", edition == weave::Edition::Chinese ? "Pellworth" : "enPellworth",
                qPrintable(QGuiApplication::platformName()));

    int loads = 0;
    QObject::connect(w->CppWeb, &platform::HtmlView::LoadFinished, w, [&loads] { ++loads; });

    // Enter in a flow field until the page is shown.
    std::vector<double> handler, shown;
    QLineEdit* flow = w->edt_flow[0];
    flow->setFocus();
    for (int i = 0; i < 30; ++i) {
        flow->selectAll();
        QTest::keyClicks(flow, QString::number(1000 + 37 * i));
        QEventLoop loop;
        QMetaObject::Connection done =
            QObject::connect(w->CppWeb, &platform::HtmlView::LoadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(flow, Qt::Key_Return);
        handler.push_back(Ms(timer));
        loop.exec();
        shown.push_back(Ms(timer));
        QObject::disconnect(done);
        Settle(50);
    }
    Print("Enter: the handler (check, q, calculation, report)", handler);
    Print("Enter until the new report is shown", shown);

    // One click's cost, alone.
    std::vector<double> click;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        w->UD_width->Step(i % 2 ? TUpDown::btPrev : TUpDown::btNext);
        click.push_back(Ms(timer));
    }
    Print("Up-down click: the handler (calculation, report)", click);
    Settle(500);

    // Held for a second.
    int clicks = 0;
    QObject::connect(w->UD_width, &TUpDown::clicked, w, [&clicks] { ++clicks; });
    w->UD_width->SetPosition(350);
    loads = 0;
    QElapsedTimer held;
    held.start();
    QTest::mousePress(w->UD_width, Qt::LeftButton, {}, QPoint(5, 3));
    Settle(1000);
    QTest::mouseRelease(w->UD_width, Qt::LeftButton, {}, QPoint(5, 3));
    const int clicksHeld = clicks;
    const int loadsHeld = loads;
    QElapsedTimer after;
    after.start();
    double lastLoad = 0;
    QObject::connect(w->CppWeb, &platform::HtmlView::LoadFinished, w, [&] { lastLoad = Ms(after); });
    Settle(1500);
    std::printf("Up-down held 1 s: %d clicks (position %d), %d pages shown while held, %d after the release; "
                "last page %.1f ms after the release; %d clicks after it\n",
                clicksHeld, w->UD_width->Position(), loadsHeld, loads - loadsHeld, lastLoad, clicks - clicksHeld);
    return 0;
}
