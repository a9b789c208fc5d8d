// One instance per program, user and display: a later start of the same
// program on the same display asks the first to come forward and learns that
// it must end; another program's title or another display is an instance of
// its own. The channel lies in a folder of the user's alone and is handed
// over only to the same user's instance: another user's socket or a folder
// someone else may reach never keeps the program from starting.

#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

constexpr uid_t kNobody = 65534;

// Sets an environment variable (or unsets it for a null value) for its
// lifetime.
class EnvSetting {
public:
    EnvSetting(const char* name, const QByteArray* value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvSetting()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// The address of a local socket at path; false when the path is too long.
bool SocketAddress(const QString& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    return true;
}

// A process of the user "nobody" listening on a local socket at path; it
// tells whether anyone wrote to it. Only root can be another user.
class ForeignListener {
public:
    explicit ForeignListener(const QString& path)
    {
        sockaddr_un address;
        if (!SocketAddress(path, address)) return;
        int ready[2];
        int stop[2];
        int heard[2];
        if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(heard) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only calls that are safe after a fork of a threaded process.
            close(ready[0]);
            close(stop[1]);
            close(heard[0]);
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
            const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
            if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                listen(listener, 8) != 0)
                _exit(3);
            const char one = 1;
            if (write(ready[1], &one, 1) != 1) _exit(4);
            for (;;) {
                pollfd waiting[] = {{listener, POLLIN, 0}, {stop[0], POLLIN, 0}};
                // Every connection waiting is heard out before the end.
                if (poll(waiting, 2, -1) < 0 || (waiting[0].revents & POLLIN) == 0) _exit(0);
                const int peer = accept(listener, nullptr, nullptr);
                if (peer < 0) continue;
                pollfd talking = {peer, POLLIN, 0};
                char byte = 0;
                if (poll(&talking, 1, 2000) > 0 && read(peer, &byte, 1) == 1 && write(heard[1], &byte, 1) != 1)
                    _exit(5);
                close(peer);
            }
        }
        close(ready[1]);
        close(stop[0]);
        close(heard[1]);
        stop_ = stop[1];
        heard_ = heard[0];
        char byte = 0;
        listening_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~ForeignListener() { Stop(); }
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    bool Listening() const { return listening_; }

    // Ends the listener; true when someone wrote to it.
    bool Stop()
    {
        if (pid_ <= 0) return heardAnything_;
        close(stop_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        char byte = 0;
        heardAnything_ = read(heard_, &byte, 1) == 1;
        close(heard_);
        return heardAnything_;
    }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    int heard_ = -1;
    bool listening_ = false;
    bool heardAnything_ = false;
};

QString Uid() { return QString::number(geteuid()); }

// The name earlier versions listened on when there was no runtime folder: a
// guessable name right in the shared temporary folder.
QString OldSharedName(const QString& title)
{
    const QByteArray user = Uid().toLatin1();
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8() + '\0' + user, QCryptographicHash::Sha256).toHex().left(24);
    return QDir::temp().filePath(QStringLiteral("pellworth-%1-%2").arg(QString::fromLatin1(hash), Uid()));
}

// A runtime folder and a temporary folder shared by all (as /tmp is) of the
// test's own, and a display.
struct Scene {
    QTemporaryDir scratch;
    QString runtime = scratch.filePath(QStringLiteral("run"));
    QString temp = scratch.filePath(QStringLiteral("tmp"));
    QByteArray runtimeValue = QFile::encodeName(runtime);
    QByteArray tempValue = QFile::encodeName(temp);
    QByteArray display = QByteArrayLiteral(":5");
    std::optional<EnvSetting> runtimeSetting;
    EnvSetting tempSetting{"TMPDIR", &tempValue};
    EnvSetting displaySetting{"DISPLAY", &display};
    std::unique_ptr<ForeignListener> foreign;
    QStringList spoiled;

    Scene()
    {
        QDir().mkpath(runtime);
        QDir().mkpath(temp);
        // Another user must reach the shared folder through the scratch one.
        chmod(QFile::encodeName(scratch.path()).constData(), 0711);
        chmod(runtimeValue.constData(), 0700);
        chmod(tempValue.constData(), 01777);
        runtimeSetting.emplace("XDG_RUNTIME_DIR", &runtimeValue);
    }
    void WithoutRuntimeFolder() { runtimeSetting.emplace("XDG_RUNTIME_DIR", nullptr); }
    // The folder of the channels, spoiled in the runtime and the temporary
    // folder alike.
    void SpoilChannelFolders(bool anotherUser)
    {
        for (const QString& base : {runtime, temp}) {
            spoiled << QDir(base).filePath(QStringLiteral("pellworth-") + Uid());
            const QByteArray folder = QFile::encodeName(spoiled.back());
            mkdir(folder.constData(), 0700);
            if (anotherUser && chown(folder.constData(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown";
            chmod(folder.constData(), anotherUser ? 0755 : 0777);
        }
    }
    void ForeignListenerAt(const QString& path)
    {
        // It cannot reach the user's folder; its socket is moved there.
        const QString made = QDir(temp).filePath(QStringLiteral("foreign"));
        foreign = std::make_unique<ForeignListener>(made);
        ASSERT_TRUE(foreign->Listening());
        if (made != path) {
            ASSERT_EQ(rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()), 0);
        }
    }
    QStringList Entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(SingleInstance, SecondStartBringsTheFirstForwardAndEnds)
{
    const QString title = QStringLiteral("QRV 交織區段分析");
    SingleInstance first(title);
    ASSERT_TRUE(first.Acquire());
    QWidget window;
    window.showMinimized();
    first.SetWindow(&window);
    QSignalSpy asked(&first, &SingleInstance::ActivationRequested);

    SingleInstance second(title);
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.IsFirst());
    ASSERT_TRUE(asked.wait(5000));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

// Each case prepares the places the channel may lie in, starts the program
// once and then a second time. The first start always runs; the second hands
// over only to the same user's instance on the same display, through a
// channel only that user can reach; nothing is ever said to another user.
TEST(SingleInstance, HandsOverOnlyToTheSameUsersInstanceOnTheSameDisplay)
{
    const QString title = QStringLiteral("MXPL weaving");
    struct Case {
        const char* label;
        bool asRoot; // needs another user
        void (*arrange)(Scene&, const QString& title);
        const char* secondDisplay; // null: the first's
        bool secondHandsOver;
    };
    const Case cases[] = {
        {"same user and display", false, [](Scene&, const QString&) {}, nullptr, true},
        {"same user and display, no runtime folder", false, [](Scene& s, const QString&) { s.WithoutRuntimeFolder(); },
         nullptr, true},
        {"another display", false, [](Scene&, const QString&) {}, ":6", false},
        {"another display, no runtime folder", false, [](Scene& s, const QString&) { s.WithoutRuntimeFolder(); },
         "otherhost:5", false},
        {"another user listening on the old name in the shared folder", true,
         [](Scene& s, const QString& t) {
             s.WithoutRuntimeFolder();
             s.ForeignListenerAt(OldSharedName(t));
         },
         nullptr, true},
        {"another user's socket on the channel's own name", true,
         [](Scene& s, const QString& t) { s.ForeignListenerAt(SingleInstance::ServerName(t)); }, nullptr, true},
        {"runtime folder that others may write", false,
         [](Scene& s, const QString&) { chmod(s.runtimeValue.constData(), 0777); }, nullptr, true},
        {"channel folders that others may write", false, [](Scene& s, const QString&) { s.SpoilChannelFolders(false); },
         nullptr, false},
        {"channel folders of another user", true, [](Scene& s, const QString&) { s.SpoilChannelFolders(true); },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.asRoot && geteuid() != 0) continue; // only root can be another user
        Scene scene;
        ASSERT_TRUE(scene.scratch.isValid());
        c.arrange(scene, title);
        const QStringList runtimeBefore = scene.Entries(scene.runtime);

        SingleInstance first(title);
        EXPECT_TRUE(first.Acquire());
        // Wherever the channel lies, it is in a folder of the user's alone.
        if (first.IsFirst()) {
            const QFileInfo folder(QFileInfo(SingleInstance::ServerName(title)).path());
            EXPECT_EQ(folder.ownerId(), geteuid());
            EXPECT_FALSE(folder.permissions().testAnyFlags(QFile::WriteGroup | QFile::WriteOther));
            EXPECT_FALSE(folder.isSymLink());
        }

        std::optional<EnvSetting> otherDisplay;
        QByteArray display = c.secondDisplay ? QByteArray(c.secondDisplay) : QByteArray();
        if (c.secondDisplay) otherDisplay.emplace("DISPLAY", &display);
        SingleInstance second(title);
        EXPECT_EQ(second.Acquire(), !c.secondHandsOver);
        if (scene.foreign) {
            EXPECT_FALSE(scene.foreign->Stop()) << "the other user heard the request";
        }
        // Nothing goes into a folder someone else may reach.
        if (QFileInfo(scene.runtime).permissions().testFlag(QFile::WriteOther)) {
            EXPECT_EQ(scene.Entries(scene.runtime), runtimeBefore);
        }
        for (const QString& folder : scene.spoiled)
            EXPECT_EQ(scene.Entries(folder), QStringList()) << folder.toStdString();
    }
}

TEST(SingleInstance, EachTitleIsAnInstanceOfItsOwn)
{
    SingleInstance chinese(QStringLiteral("Pellworth title"));
    SingleInstance english(QStringLiteral("enPellworth title"));
    EXPECT_TRUE(chinese.Acquire());
    EXPECT_TRUE(english.Acquire());
    EXPECT_NE(SingleInstance::ServerName(QStringLiteral("a")), SingleInstance::ServerName(QStringLiteral("b")));
}

TEST(SingleInstance, NameIsFreeAgainAfterTheFirstEnds)
{
    const QString title = QStringLiteral("restart");
    {
        SingleInstance first(title);
        ASSERT_TRUE(first.Acquire());
    }
    SingleInstance again(title);
    EXPECT_TRUE(again.Acquire());
}

// What a crashed instance leaves behind, a socket no one listens on or a
// plain file, neither blocks the next start nor keeps it from being found.
TEST(SingleInstance, LeftoverOfACrashedInstanceDoesNotBlock)
{
    const QString title = QStringLiteral("crashed");
    for (const bool socketFile : {true, false}) {
        SCOPED_TRACE(socketFile ? "dead socket" : "plain file");
        const QString name = SingleInstance::ServerName(title);
        ASSERT_TRUE(name.startsWith(QLatin1Char('/')));
        if (socketFile) {
            sockaddr_un address;
            ASSERT_TRUE(SocketAddress(name, address));
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            close(fd);
        } else {
            QFile leftover(name);
            ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        }
        SingleInstance first(title);
        EXPECT_TRUE(first.Acquire());
        EXPECT_TRUE(first.IsFirst());
        SingleInstance second(title);
        EXPECT_FALSE(second.Acquire());
    }
}
