#pragma once
// One running instance per program, user and display: the first instance
// listens on a local socket in a folder only the user may reach, named after
// its title and the display it shows on; a later start on the same display
// finds it, checks that it is the same user's, asks it to come forward and
// ends. When no hand-over can be made, the later start runs on its own.

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& title, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this program is to start: it is the first instance (it
    // holds the name until it is destroyed), or no channel could be had.
    // False when another instance of this user on this display runs and has
    // been asked to come forward: this one should end at once.
    bool Acquire();
    bool IsFirst() const { return server_ != nullptr; }

    // The window brought forward when a later start asks for it.
    void SetWindow(QWidget* window) { window_ = window; }

    // The socket's path: in the user's folder of channels, named after the
    // title and the display; empty when no such folder can be had.
    static QString ServerName(const QString& title);

    // The folder of the user's channels, "pellworth-<uid>" in the runtime
    // folder, else in the temporary folder, made when missing and used only
    // where it is the user's private folder; empty when neither place has
    // one.
    static QString ChannelFolder();

    // The display the program shows on: the platform and its display's name.
    static QString DisplayKey();

    // Restores a minimized window, else raises it, and activates it.
    static void BringForward(QWidget* window);

signals:
    // A later start asked this instance to come forward.
    void ActivationRequested();

private:
    bool HandOver() const;
    void OnNewConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace platform
