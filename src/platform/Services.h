#pragma once
// The desktop services the windows call, behind interfaces so that a test can
// script the answers and record every call. Production implementations use Qt
// (QtServices.h); tests use the fakes of platform/testing/FakeServices.h.

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPrinter;

namespace platform {

// Message-box flags and results, with the values the windows pass and test.
enum MessageFlags : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,        // 16
    MB_ICONQUESTION = 0x20,    // 32
    MB_ICONEXCLAMATION = 0x30, // 48
    MB_ICONASTERISK = 0x40,
    // The second button is the default, the one Enter answers; without it
    // the first is.
    MB_DEFBUTTON2 = 0x100,
};
enum MessageResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// What an open or save dialog is asked with.
struct FileDialogRequest {
    QString title;
    QString filter;           // "WEAVING Files (*.WEA)|*.WEA|All Files (*.*)|*.*"
    QString defaultExtension; // "WEA"
    QString initialDir;
    QString fileName;         // proposed name
    bool overwritePrompt = false;
    // The chosen name always ends in "." and defaultExtension, spelled so:
    // appended, or in place of another spelling of it.
    bool forceExtension = false;
    bool fileMustExist = false;
    bool pathMustExist = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box owned by the application; returns an ID* value.
    // The flags name its buttons, its icon and its default button.
    virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
    // The warning sound of a box kind (MB_ICONEXCLAMATION, ...).
    virtual void MessageBeep(int type) = 0;
    // Returns the chosen path, or an empty string when cancelled.
    virtual QString OpenFileName(const FileDialogRequest& request) = 0;
    virtual QString SaveFileName(const FileDialogRequest& request) = 0;
    // The print dialog on printer; true when the user chose to print, with
    // the choices (printer or file, pages, page setup) set on printer.
    virtual bool PrintDialog(QPrinter& printer) = 0;

    // The folder every file dialog starts in: the one a case file was last
    // opened from or saved to, at first the user's documents folder (else
    // the home folder); never the working folder the program runs in.
    QString CaseFolder() const;
    // A case file was opened or saved: its folder is the next start.
    void RememberCaseFile(const QString& path);
    // The file the print dialog's file printer proposes for a document named
    // docName (a case's name without its extension): docName + ".pdf" in
    // CaseFolder(), "print.pdf" there for a document without a name.
    QString PrintFileProposal(const QString& docName) const;

private:
    QString caseFolder_;
};

class Shell {
public:
    virtual ~Shell() = default;
    // verb "open", "find" or empty (the default verb). Returns false when
    // nothing could be started.
    virtual bool Execute(const QString& verb, const QString& file) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    // The system's short date format, in QDate::toString notation.
    virtual QString ShortDateFormat() const = 0;
};

// The primary display's mode, read and changed by the main window's display
// check.
struct DisplayMode {
    int width = 0;
    int height = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // The current mode; false when the display cannot be asked.
    virtual bool CurrentMode(DisplayMode& mode) const = 0;
    // A dynamic change, not stored. Where no such mode exists or the display
    // cannot change, nothing happens and nothing is reported.
    virtual void ChangeMode(int width, int height) = 0;
};

// Everything a window needs of the platform, passed into its constructor.
struct Services {
    Dialogs* dialogs = nullptr;
    Shell* shell = nullptr;
    Clock* clock = nullptr;
    Display* display = nullptr;
};

} // namespace platform
