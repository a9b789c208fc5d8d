#pragma once
// HTML Help bound at run time: a help library loaded by name and its entry
// "HtmlHelpA" resolved by name. When either is missing the handle or the
// entry stays null and every call does nothing. A call for a help file that
// does not exist is not made; the caller tells the user.

#include <QLibrary>
#include <QString>

#include <cstdint>

namespace platform {

// HtmlHelpA(owner window, file, command, data); the file is the path in the
// file system's 8-bit encoding, optionally followed by ">" and a window name.
using HtmlHelpProc = void* (*)(void* owner, const char* file, unsigned command, std::uintptr_t data);

enum HelpCommand : unsigned {
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_HELP_CONTEXT = 15,
    HH_SET_GLOBAL_PROPERTY = 0xFC,
};

// HH_SET_GLOBAL_PROPERTY's data: a property of the viewer and its value. The
// one property set here is the language of the viewer's texts, a Windows
// language id, so the value is a plain number.
enum HelpProperty : unsigned {
    HH_GPROPID_UI_LANGUAGE = 3,
};
struct HH_GLOBAL_PROPERTY {
    unsigned id;
    std::uintptr_t value;
};

class HtmlHelp {
public:
    // Loads the default help library (see LibraryName).
    HtmlHelp();
    // Loads the named library: a path, or a bare name looked up next to the
    // program and then on the system's library path.
    explicit HtmlHelp(const QString& library);
    ~HtmlHelp();
    HtmlHelp(const HtmlHelp&) = delete;
    HtmlHelp& operator=(const HtmlHelp&) = delete;

    // The loaded library, null when it could not be loaded.
    const QLibrary* Module() const { return module_.isLoaded() ? &module_ : nullptr; }
    // The bound entry, null when not bound.
    HtmlHelpProc Proc() const { return proc_; }
    bool IsBound() const { return proc_ != nullptr; }

    enum class CallResult { Called, Unbound, FileMissing };
    // Calls the entry with the desktop as owner; does nothing when unbound or
    // when the file (the part before a ">window" suffix) does not exist.
    CallResult Call(const QString& file, unsigned command, std::uintptr_t data) const;

    // Tells the viewer the program's language (0x0404 Chinese (Taiwan),
    // 0x0409 English): its own texts and the part of the help file it opens
    // on follow it. Nothing when unbound.
    void SetUiLanguage(unsigned languageId) const;

    // The library every HtmlHelp() loads: "hhctrl" unless set (tests point
    // it to a recording library).
    static QString LibraryName();
    static void SetLibraryName(const QString& library);

    // The program's help file: the program folder and "QUILLMEREHELP.chm".
    static QString ProgramHelpFile();

private:
    QLibrary module_;
    HtmlHelpProc proc_ = nullptr;
};

} // namespace platform
