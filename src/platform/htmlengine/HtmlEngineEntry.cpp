// The module's two entries, the only names it exports.
#include "platform/htmlengine/WebEngineHtml.h"

#include <QWebEngineProfile>

#define PELLWORTH_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

PELLWORTH_ENGINE_EXPORT platform::HtmlEngine* PellworthCreateHtmlEngine(QWidget* parent, platform::Dialogs* dialogs,
                                                                        platform::HtmlEngineHost* host)
{
    return new platform::WebEngineHtml(parent, dialogs, host);
}

// The browser itself starts with its first profile; every view shows its
// pages in that one.
PELLWORTH_ENGINE_EXPORT void PellworthPrepareHtmlEngine() { QWebEngineProfile::defaultProfile(); }
