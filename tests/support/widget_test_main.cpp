// Widget tests run inside the program's own application object, offscreen,
// with private HOME and XDG folders and a fixed locale, so that no test sees
// the user's files, runtime sockets or another test process's instance.

#include "platform/Application.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Under AddressSanitizer (ASAN_OPTIONS still overrides): the embedded
// browser keeps its memory for the life of the process by design, and its own
// code (libQt6WebEngineCore, at a page's end) deletes some objects through a
// pointer of another size. This sanitizer can switch that check off only as a
// whole, not by library, so only the widget tests, which embed the browser,
// go without it; the Qt-free core keeps it, and -Wdelete-non-virtual-dtor
// guards our own code at compile time. UBSan stops at its first report.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("HOME", root);
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QByteArray dir = root + "/" + var;
        mkdir(dir.constData(), 0700);
        qputenv(var, dir);
    }
    qputenv("LC_ALL", "C.UTF-8");
    // A test that needs a real X server runs under xvfb-run and says so.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each analysis window embeds a browser; tests may run as root, where
    // its sandbox cannot start, and have no GPU.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");

    ::testing::InitGoogleTest(&argc, argv);
    platform::Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
