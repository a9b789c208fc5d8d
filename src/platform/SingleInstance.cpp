#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace platform {
namespace {

constexpr int kConnectTimeoutMs = 1000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");

} // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent)
    : QObject(parent), name_(ServerName(title))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const QString& title)
{
    const QByteArray user = QByteArray::number(static_cast<qulonglong>(getuid()));
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8() + '\0' + user, QCryptographicHash::Sha256).toHex().left(24);
    const QString name = QStringLiteral("pellworth-%1-%2").arg(QString::fromLatin1(hash), QString::fromLatin1(user));
    // The runtime folder is private to the user; elsewhere the socket lies in
    // the shared temporary folder, reachable by the user only.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    return name;
}

bool SingleInstance::Acquire()
{
    if (server_)
        return true;
    {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(kConnectTimeoutMs);
            socket.disconnectFromServer();
            return false;
        }
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // Nobody answered, so the name is a leftover of an instance that
        // ended without cleaning up.
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            delete server;
            // No way to tell; better a second window than no program.
            return true;
        }
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    server_ = server;
    return true;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The request may already be buffered, arrive later, or come with
        // the disconnection; it is read whichever happens first.
        auto handle = [this, socket] {
            if (!socket->canReadLine())
                return;
            const bool raise = socket->readLine() == kRaise;
            socket->abort();
            socket->deleteLater();
            if (raise) {
                BringForward(window_);
                emit ActivationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        connect(socket, &QLocalSocket::disconnected, this, [socket, handle] {
            handle();
            socket->deleteLater();
        });
        handle();
    }
}

void SingleInstance::BringForward(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace platform
