#pragma once
// One running instance per program and user: the first instance listens on a
// local socket named after its title; a later start finds it, asks it to come
// forward and ends.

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

    // True when this is the first instance (it now holds the name until it
    // is destroyed). False when another instance runs: that one has been
    // asked to come forward, and this one should end at once.
    bool Acquire();
    bool IsFirst() const { return server_ != nullptr; }

    // The window brought forward when a later start asks for it.
    void SetWindow(QWidget* window) { window_ = window; }

    // The socket's name: a hash of the title and the user, in the user's
    // runtime folder when there is one.
    static QString ServerName(const QString& title);

    // Restores a minimized window, else raises it, and activates it.
    static void BringForward(QWidget* window);

signals:
    // A later start asked this instance to come forward.
    void ActivationRequested();

private:
    void OnNewConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace platform
