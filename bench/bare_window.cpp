// The floor of the start-up figures: a bare Qt Widgets main window of the
// program's shape (menu bar, tool bar, status bar, MDI area, shown
// maximized) and nothing else (bench_bare_window_shared_gl: the same with
// the OpenGL contexts shared). With PELLWORTH_BENCH_FIRST_PAINT set it
// prints the monotonic clock at its first paint and ends, as the programs do.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Told after the paint, as the programs tell theirs.
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first-paint-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                if (qEnvironmentVariableIsSet("PELLWORTH_BENCH_FIRST_PAINT")) QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef PELLWORTH_BENCH_SHARED_GL
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("QRV"));
    for (const char* title : {"File", "Edit", "View", "Window", "Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 8; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    QToolBar* bar = window.addToolBar(QStringLiteral("Tools"));
    for (int i = 0; i < 12; ++i)
        bar->addAction(QStringLiteral("B%1").arg(i));
    window.statusBar()->showMessage(QStringLiteral("MXPL"));
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    FirstPaint first;
    area->viewport()->installEventFilter(&first);
    // As the programs do: without a window manager a maximize request is not
    // served, so the window covers the screen's free area itself.
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
