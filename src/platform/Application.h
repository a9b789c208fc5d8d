#pragma once
// The application object: no exception may cross Qt's event loop, so one
// thrown while an event is handled is caught where Qt dispatches the event
// and shown in a message box; the program goes on.

#include "platform/Services.h"

#include <QApplication>
#include <QString>

#include <functional>

namespace platform {

class Application : public QApplication {
    Q_OBJECT
public:
    // Also ignores SIGXFSZ: a write beyond a file-size limit fails instead.
    // Every window shows the program's icon unless it has one of its own.
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    // The application title: the caption of the exception display.
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Where exceptions are shown: a stop box with OK, text = the exception's
    // message, caption = the title. Null: the production message box.
    void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
    Dialogs* dialogs() const { return dialogs_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a message the way an exception is shown.
    void ShowException(const QString& message);

    // The program entry's guard: runs the steps; an exception escaping them
    // is shown by the application object (one that is no std::exception with
    // an empty message). Returns 0 whatever happened.
    static int RunGuarded(const std::function<void()>& steps);

private:
    QString title_;
    Dialogs* dialogs_ = nullptr;
};

// The message shown for the exception being handled (call only inside a
// catch block): what() of a std::exception, else empty.
QString CurrentExceptionMessage();

} // namespace platform
