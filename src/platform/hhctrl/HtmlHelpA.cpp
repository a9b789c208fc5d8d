// The entry the program binds by name: HtmlHelpA(owner, file, command,
// data), with the commands for contents (1), index (2) and context (15). The
// file may carry a window name after ">", which this viewer does not need.
// The program tells the viewer its language with the global property of the
// user-interface language (command 0xFC, no file).

#include "HelpViewer.h"

#include <QApplication>
#include <QFile>

#include <cstdint>

namespace {

constexpr unsigned HH_DISPLAY_TOC = 1;
constexpr unsigned HH_DISPLAY_INDEX = 2;
constexpr unsigned HH_HELP_CONTEXT = 15;
constexpr unsigned HH_SET_GLOBAL_PROPERTY = 0xFC;
constexpr unsigned HH_GPROPID_UI_LANGUAGE = 3;

// The data of HH_SET_GLOBAL_PROPERTY, as platform::HtmlHelp passes it: the
// property and its value (a language id for the one property read here).
struct GlobalProperty {
    unsigned id;
    std::uintptr_t value;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* HtmlHelpA(void*, const char* file, unsigned command,
                                                                  std::uintptr_t data)
{
    if (command == HH_SET_GLOBAL_PROPERTY) {
        const auto* property = reinterpret_cast<const GlobalProperty*>(data);
        try {
            if (property && property->id == HH_GPROPID_UI_LANGUAGE)
                helpviewer::HelpViewer::SetUiLanguage(static_cast<unsigned>(property->value));
        } catch (...) {
        }
        return nullptr;
    }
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
