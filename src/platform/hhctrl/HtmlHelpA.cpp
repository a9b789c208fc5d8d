// The entry the program binds by name: HtmlHelpA(owner, file, command,
// data), with the commands for contents (1), index (2) and context (15). The
// file may carry a window name after ">", which this viewer does not need.

#include "HelpViewer.h"

#include <QApplication>
#include <QFile>

#include <cstdint>

namespace {

constexpr unsigned HH_DISPLAY_TOC = 1;
constexpr unsigned HH_DISPLAY_INDEX = 2;
constexpr unsigned HH_HELP_CONTEXT = 15;

} // namespace

extern "C" __attribute__((visibility("default"))) void* HtmlHelpA(void*, const char* file, unsigned command,
                                                                  std::uintptr_t data)
{
    // The viewer is a window of the calling program; without a running
    // application there is nothing to show it in.
    if (!file || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    QByteArray path(file);
    if (const auto window = path.indexOf('>'); window >= 0)
        path.truncate(window);
    try {
        helpviewer::HelpViewer* viewer = helpviewer::HelpViewer::ForFile(QFile::decodeName(path));
        if (!viewer)
            return nullptr;
        switch (command) {
        case HH_DISPLAY_TOC: viewer->ShowContents(); break;
        case HH_DISPLAY_INDEX: viewer->ShowIndex(); break;
        case HH_HELP_CONTEXT: viewer->ShowContext(static_cast<std::uint32_t>(data)); break;
        default: return nullptr;
        }
        return viewer;
    } catch (...) {
        // Nothing may travel back into the caller through a C entry.
        return nullptr;
    }
}
