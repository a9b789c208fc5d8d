#pragma once
// Small helpers of the window benchmarks: the main window's options over the
// data folder and a temporary folder, letting the event loop run, and a line
// of figures (median, min, max) per measurement.

#include "shell/Main.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

inline void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

inline void Print(const char* what, std::vector<double> ms)
{
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %7.2f ms  min %7.2f  max %7.2f  (n=%zu)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
}

inline TMainForm::Options BenchMainOptions(weave::Edition edition, const platform::Services& services,
                                          const QTemporaryDir& dirs)
{
    TMainForm::Options options;
    options.edition = edition;
    options.services = services;
    options.currentDir = QStringLiteral(PELLWORTH_DATA_DIR);
    options.reportFolder = dirs.filePath(QStringLiteral("ZEBRO Temp/F_temp"));
    options.appDataRoot = dirs.filePath(QStringLiteral("appdata"));
    return options;
}
