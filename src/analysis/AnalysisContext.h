#pragma once
// What an analysis window receives from the main window when it is created:
// where its tables, pictures and report file live, the weaving type, the
// services, and the main window's loading bar. The window knows nothing else
// of the main window; it tells its state back through its signals.

#include "weave/Edition.h"
#include "platform/Services.h"

#include <QString>

#include <functional>

class QMdiArea;
class QProgressBar;

struct AnalysisContext {
    weave::Edition edition = weave::Edition::Chinese;
    platform::Services services;
    QMdiArea* mdiArea = nullptr; // the window adds itself here
    QString fwIniPath, pcuIniPath, langIniPath;
    QString watermarkPath, logoPath;
    QString reportFolder;
    int anaType = 1; // 1 = A, 2 = B, 3 = C
    // The loading bar the progress thread moves, and status panel 1's text.
    QProgressBar* progressBar = nullptr;
    std::function<void(const QString&)> setLoadingText;
};
