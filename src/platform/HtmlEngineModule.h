#pragma once
// The web engine's module, loaded once per process: ahead of need on a
// worker thread (LoadAhead, while the start dialog shows), or by the first
// view that needs it, which waits for a load under way rather than loading
// twice. A start that only hands over to the running instance never loads
// it.

#include "platform/HtmlEngine.h"

#include <QString>

namespace platform {

class Dialogs;

class HtmlEngineModule {
public:
    // The module's file: "libhtmlengine.so" in the program's folder unless
    // set. Setting it forgets an earlier load's result (tests point it at a
    // missing file or at one that is no module, then back).
    static QString FileName();
    static void SetFileName(const QString& path);

    // Starts loading on a worker thread and returns at once; once loaded,
    // the browser's profile is made on the GUI thread. Nothing when the
    // module is loaded, or being loaded, already.
    static void LoadAhead();

    // The module's entry for making an engine: loads the module now, or
    // waits for the load under way. Null when it cannot be loaded.
    static CreateHtmlEngineProc Entry();
    // Why the last load failed: the loader's cause.
    static QString FailureCause();

    // Tells a failed load with a stop box through dialogs, the first time
    // only: later views stay empty without a word.
    static void TellFailureOnce(Dialogs& dialogs);

    // Before the application object: the web engine shares its OpenGL
    // contexts with the widgets, through a share context that is made when
    // the module is loaded, not with the application object.
    static void ShareContextsLater();

    // The box's caption and text in the program's language; the text takes
    // %1 for the module's path and %2 for the cause.
    struct Messages {
        QString caption;
        QString text;
    };
    static void SetMessages(const Messages& messages);
};

} // namespace platform
