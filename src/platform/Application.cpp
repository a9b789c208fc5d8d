#include "platform/Application.h"

#include "platform/HtmlEngineModule.h"
#include "platform/QtServices.h"

#include <QIcon>

#include <csignal>
#include <cstdio>
#include <exception>

// The resources of a static library are registered by hand, outside any
// namespace.
static void InitPlatformResources() { Q_INIT_RESOURCE(platform); }

namespace platform {

namespace {

// WebEngine shares its OpenGL contexts with the widgets; this must be said
// before the application object exists. A file-size limit set by the shell
// must not end the program at its first write beyond it (the graphics
// driver writes its cache when the engine's contexts are made): the write
// fails with EFBIG instead, and the save or report that made it says so.
int& BeforeConstruction(int& argc)
{
    std::signal(SIGXFSZ, SIG_IGN);
    HtmlEngineModule::ShareContextsLater();
    return argc;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(BeforeConstruction(argc), argv)
{
    // The installed icon, set before any window exists so that each one
    // inherits it.
    InitPlatformResources();
    setWindowIcon(QIcon(QStringLiteral(":/platform/pellworth.png")));
}

Application::~Application() = default;

Application* Application::instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(CurrentExceptionMessage());
        return true;
    }
}

void Application::ShowException(const QString& message)
{
    Dialogs* dialogs = dialogs_ ? dialogs_ : ProductionServices().dialogs;
    try {
        dialogs->MessageBox(message, title_, MB_OK | MB_ICONSTOP);
    } catch (...) {
        // The display itself failed; nothing may leave the event loop.
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

int Application::RunGuarded(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (...) {
        const QString message = CurrentExceptionMessage();
        if (Application* app = instance())
            app->ShowException(message);
        else
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    return 0;
}

} // namespace platform
