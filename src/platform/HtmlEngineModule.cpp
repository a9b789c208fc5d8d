#include "platform/HtmlEngineModule.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <dlfcn.h>

#include <memory>

// Qt's global share context, through which the web engine's views share
// what they draw with the windows they are in. The engine reads it when it
// is loaded, and warns without it.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace platform {
namespace {

// What one load found.
struct LoadResult {
    CreateHtmlEngineProc create = nullptr;
    PrepareHtmlEngineProc prepare = nullptr;
    QString cause;
};

// The loader's own words for what it could not do.
QString LoaderError()
{
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QString();
}

LoadResult LoadModule(const QString& path)
{
    LoadResult result;
    // Every symbol of the module and of the web engine behind it is bound
    // here, on the loading thread, rather than at the first page. The
    // module stays loaded for good: the engines made by it live in it.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        result.cause = LoaderError();
        return result;
    }
    // A library without the entries is not the module.
    result.create = reinterpret_cast<CreateHtmlEngineProc>(dlsym(module, kCreateHtmlEngineEntry));
    if (!result.create) result.cause = LoaderError();
    result.prepare = reinterpret_cast<PrepareHtmlEngineProc>(dlsym(module, kPrepareHtmlEngineEntry));
    if (!result.prepare && result.cause.isEmpty()) result.cause = LoaderError();
    if (!result.create || !result.prepare) {
        result.create = nullptr;
        result.prepare = nullptr;
        dlclose(module);
    }
    return result;
}

// Touched on the GUI thread only; the loading thread hands its result over
// in found, read once the thread has ended.
struct State {
    QString fileName; // empty: the program's folder
    QString path;     // of the load started or done
    QThread* loading = nullptr;
    int generation = 0;
    std::shared_ptr<LoadResult> found;
    bool done = false;
    LoadResult result;
    bool prepared = false;
    bool told = false;
    HtmlEngineModule::Messages messages{
        QStringLiteral("ERROR"),
        QStringLiteral("The report view cannot be shown: its module could not be loaded.\n%1\n%2")};
};

State& TheState()
{
    static State state;
    return state;
}

void FinishLoading(State& s)
{
    if (!s.loading) return;
    s.loading->wait();
    delete s.loading;
    s.loading = nullptr;
    s.result = *s.found;
    s.found.reset();
    s.done = true;
}

// At the end of the program, once a load under way has ended.
void DeleteShareContext()
{
    FinishLoading(TheState());
    QOpenGLContext* context = qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// The share context in place, not yet made.
QOpenGLContext* PlaceShareContext()
{
    auto* context = new QOpenGLContext;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(DeleteShareContext);
    return context;
}

// The share context, set up as Qt sets it up, to be made right before the
// engine is loaded; null when it is made already.
QOpenGLContext* ShareContextToMake()
{
    QOpenGLContext* context = qt_gl_global_share_context();
    if (!context) context = PlaceShareContext();
    if (context->isValid()) return nullptr;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->setScreen(QGuiApplication::primaryScreen());
    return context;
}

void Prepare(State& s)
{
    if (s.prepared || !s.result.prepare) return;
    s.prepared = true;
    s.result.prepare();
}

} // namespace

QString HtmlEngineModule::FileName()
{
    const State& s = TheState();
    if (!s.fileName.isEmpty()) return s.fileName;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libhtmlengine.so");
}

void HtmlEngineModule::SetFileName(const QString& path)
{
    State& s = TheState();
    FinishLoading(s);
    const Messages messages = s.messages;
    const int generation = s.generation;
    s = State{};
    s.fileName = path;
    s.messages = messages;
    s.generation = generation + 1;
}

void HtmlEngineModule::LoadAhead()
{
    State& s = TheState();
    if (s.loading || s.done) return;
    s.path = FileName();
    s.found = std::make_shared<LoadResult>();
    // Making the share context loads the OpenGL driver, which takes about
    // as long as loading the engine: both are done on the loading thread.
    // A context may be made on any thread (Qt Quick's render threads make
    // theirs); it is handed to that thread to be made and handed back.
    QOpenGLContext* context = ShareContextToMake();
    QThread* gui = QThread::currentThread();
    s.loading = QThread::create([found = s.found, path = s.path, context, gui] {
        if (context) {
            context->create();
            context->moveToThread(gui);
        }
        *found = LoadModule(path);
    });
    if (context) context->moveToThread(s.loading);
    const int generation = ++s.generation;
    // The profile is made on the GUI thread as soon as the module is there,
    // unless a view has waited for the load meanwhile (it makes it then).
    QObject::connect(s.loading, &QThread::finished, QCoreApplication::instance(), [generation] {
        State& state = TheState();
        if (state.generation != generation || !state.loading) return;
        FinishLoading(state);
        Prepare(state);
    });
    s.loading->start();
}

CreateHtmlEngineProc HtmlEngineModule::Entry()
{
    State& s = TheState();
    if (s.loading) {
        FinishLoading(s);
    } else if (!s.done) {
        if (QOpenGLContext* context = ShareContextToMake()) context->create();
        s.path = FileName();
        s.result = LoadModule(s.path);
        s.done = true;
    }
    Prepare(s);
    return s.result.create;
}

QString HtmlEngineModule::FailureCause()
{
    const State& s = TheState();
    return s.done ? s.result.cause : QString();
}

void HtmlEngineModule::TellFailureOnce(Dialogs& dialogs)
{
    State& s = TheState();
    if (s.told || !s.done || s.result.create) return;
    s.told = true;
    dialogs.MessageBeep(MB_ICONSTOP);
    dialogs.MessageBox(s.messages.text.arg(s.path, s.result.cause), s.messages.caption, MB_OK | MB_ICONSTOP);
}

void HtmlEngineModule::ShareContextsLater()
{
    // Qt makes the share context with the application object when it finds
    // Qt::AA_ShareOpenGLContexts set and none in place; that would cost
    // every start an OpenGL context and the driver behind it, also a start
    // that only hands over to the running instance. So one is put in place
    // here, to be made only when the engine is loaded.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qt_gl_global_share_context()) PlaceShareContext();
}

void HtmlEngineModule::SetMessages(const Messages& messages) { TheState().messages = messages; }

} // namespace platform
