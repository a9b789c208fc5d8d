#include "platform/SingleInstance.h"

#include "platform/core/ReportFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QWidget>

#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kConnectTimeoutMs = 1000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");

// Whether the process on the other end of a connected local socket runs as
// this user: what the kernel noted when it connected or began to listen.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent)
    : QObject(parent), name_(ServerName(title))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ChannelFolder()
{
    // The runtime folder is the user's alone; the temporary folder is shared,
    // so there the folder of the channels must be checked as the report
    // folder is: a name that someone else took is never used.
    QStringList bases;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/'))) bases << QDir::cleanPath(runtime);
    if (const QString temp = QDir::tempPath(); temp.startsWith(QLatin1Char('/'))) bases << temp;
    const std::string name = "pellworth-" + std::to_string(geteuid());
    for (const QString& base : bases) {
        const std::string folder = PrivateFolderIn(QFile::encodeName(base).toStdString(), name);
        if (!folder.empty()) return QFile::decodeName(folder.c_str());
    }
    return QString();
}

QString SingleInstance::DisplayKey()
{
    // A Wayland client shows on its compositor's socket, any other on the X
    // display (the offscreen platform has none, and keeps the variable's
    // value all the same).
    const QString platform = QGuiApplication::platformName();
    const bool wayland = platform.startsWith(QLatin1String("wayland"));
    QString display = qEnvironmentVariable(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    if (wayland && display.isEmpty()) display = QStringLiteral("wayland-0");
    return platform + QLatin1Char(' ') + display;
}

QString SingleInstance::ServerName(const QString& title)
{
    const QString folder = ChannelFolder();
    if (folder.isEmpty()) return QString();
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8() + '\0' + DisplayKey().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash);
}

bool SingleInstance::HandOver() const
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    // Only an instance of this user is asked; a socket someone else listens
    // on learns nothing.
    if (!PeerIsThisUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(kRaise);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::Acquire()
{
    if (server_) return true;
    // Without a folder of the user's own there is no channel to trust: the
    // program runs on its own.
    if (name_.isEmpty()) return true;
    if (HandOver()) return false;
    auto* server = new QLocalServer(this);
    if (!server->listen(name_)) {
        // Something holds the name: an instance that began to listen just
        // now, a leftover of one that ended without cleaning up, or a socket
        // that is not this user's. The folder is the user's, so after one
        // more try to hand over the name is taken.
        if (HandOver()) {
            delete server;
            return false;
        }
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
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
