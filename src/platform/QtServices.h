#pragma once
// Production implementations of the platform services on Qt: message boxes,
// file dialogs, the desktop shell, the clock and the display.

#include "platform/Services.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrintDialog;

namespace platform {

// What a message box of the given flags looks like: its icon, its buttons
// in order, each with the ID* value it returns, and which of them is the
// default.
struct MessageBoxSpec {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    struct Button {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Button> buttons;
    std::size_t defaultButton = 0; // index into buttons
};
MessageBoxSpec DescribeMessageBox(int flags);

// "Desc (*.a)|*.a|All (*.*)|*.*" to Qt's name filters, one per pair; a
// description that already names its patterns in brackets gets the real
// patterns in their place.
QStringList ConvertFileFilter(const QString& filter);

// Proposes path as the file of the dialog's file printer, in place of Qt's
// own proposal (the current folder, which is the program's hidden working
// folder, else the home folder). A file the printer names already stays.
void ProposePrintFile(QPrintDialog& dialog, const QString& path);

class QtDialogs : public Dialogs {
public:
    int MessageBox(const QString& text, const QString& caption, int flags) override;
    void MessageBeep(int type) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;
    bool PrintDialog(QPrinter& printer) override;
};

class QtShell : public Shell {
public:
    // "open" or the default verb: the desktop's default application for the
    // file or address. "find": the desktop's file-search tool, if one is
    // installed.
    bool Execute(const QString& verb, const QString& file) override;
    // The file-search tools looked for, in order.
    static QStringList SearchTools();
};

class QtClock : public Clock {
public:
    QDateTime Now() const override;
    // The system locale's short date format unless one was set.
    QString ShortDateFormat() const override;
    void SetShortDateFormat(const QString& format) { format_ = format; }

private:
    QString format_;
};

// The display through XRandR on X11; elsewhere the mode is the primary
// screen's size and a change does nothing.
std::unique_ptr<Display> CreateSystemDisplay();

// The services of the running program, created at the first call (after the
// application object exists) and kept until the program ends.
Services& ProductionServices();

// The per-user application-data folder (the XDG data folder); the main window
// appends "MXPL/" and the relative path.
QString AppDataRoot();

} // namespace platform
