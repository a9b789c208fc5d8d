#pragma once
// Scripted and recording stand-ins for the platform services, for tests:
// every message box, beep, file dialog, shell call and display change is
// recorded, and the answers come from queues set up by the test.

#include "platform/Services.h"

#include <QDate>
#include <QPrinter>
#include <QTime>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace platform::testing {

class FakeDialogs : public Dialogs {
public:
    struct Box {
        QString text;
        QString caption;
        int flags = 0;
    };

    std::vector<Box> boxes;         // every message box, in order
    std::vector<int> beeps;         // every MessageBeep type, in order
    std::deque<int> answers;        // popped per box; empty: the box's default button, as Enter answers
    std::function<void(const Box&)> onMessageBox; // called before answering

    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::deque<QString> openNames;  // popped per open dialog; empty: cancelled
    std::deque<QString> saveNames;  // popped per save dialog; empty: cancelled
    int printDialogs = 0;           // how often the print dialog was shown
    // Per print dialog, the file its file printer proposed.
    std::vector<QString> printProposals;
    // Popped per print dialog: printed to that PDF file by the file printer;
    // empty: cancelled.
    std::deque<QString> printFiles;
    std::function<void()> onFileDialog; // called while a file dialog is up, before answering

    int MessageBox(const QString& text, const QString& caption, int flags) override
    {
        boxes.push_back({text, caption, flags});
        if (onMessageBox)
            onMessageBox(boxes.back());
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return DefaultButton(flags);
    }
    void MessageBeep(int type) override { beeps.push_back(type); }
    QString OpenFileName(const FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        if (onFileDialog)
            onFileDialog();
        return Pop(openNames);
    }
    QString SaveFileName(const FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        if (onFileDialog)
            onFileDialog();
        return Pop(saveNames);
    }

    bool PrintDialog(QPrinter& printer) override
    {
        ++printDialogs;
        printProposals.push_back(PrintFileProposal(printer.docName()));
        const QString file = Pop(printFiles);
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }

    // The result of the default button of a box with these flags: its first
    // button, or its second where the flags say so.
    static int DefaultButton(int flags)
    {
        const bool second = flags & MB_DEFBUTTON2;
        switch (flags & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return second ? IDNO : IDYES;
        case MB_OKCANCEL:
            return second ? IDCANCEL : IDOK;
        default:
            return IDOK;
        }
    }

private:
    static QString Pop(std::deque<QString>& queue)
    {
        if (queue.empty())
            return {};
        QString name = std::move(queue.front());
        queue.pop_front();
        return name;
    }
};

class FakeShell : public Shell {
public:
    struct Call {
        QString verb;
        QString file;
    };
    std::vector<Call> calls;
    bool result = true;

    bool Execute(const QString& verb, const QString& file) override
    {
        calls.push_back({verb, file});
        return result;
    }
};

class FakeClock : public Clock {
public:
    QDateTime now{QDate(2024, 3, 5), QTime(14, 5, 9)};
    QString shortDateFormat = QStringLiteral("yyyy/M/d");

    QDateTime Now() const override { return now; }
    QString ShortDateFormat() const override { return shortDateFormat; }
};

class FakeDisplay : public Display {
public:
    DisplayMode mode{1024, 768};
    bool readable = true;
    bool changeable = true;
    std::vector<DisplayMode> changes; // every ChangeMode call

    bool CurrentMode(DisplayMode& out) const override
    {
        if (readable)
            out = mode;
        return readable;
    }
    void ChangeMode(int width, int height) override
    {
        changes.push_back({width, height});
        if (changeable)
            mode = {width, height};
    }
};

// All fakes together, handed out as one Services.
struct FakeServices {
    FakeDialogs dialogs;
    FakeShell shell;
    FakeClock clock;
    FakeDisplay display;

    Services services() { return {&dialogs, &shell, &clock, &display}; }
};

} // namespace platform::testing
