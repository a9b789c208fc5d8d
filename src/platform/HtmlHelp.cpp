#include "platform/HtmlHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

QString& LibraryNameSetting()
{
    static QString name = QStringLiteral("hhctrl");
    return name;
}

} // namespace

HtmlHelp::HtmlHelp() : HtmlHelp(LibraryName()) {}

HtmlHelp::HtmlHelp(const QString& library)
{
    // A bare name is looked for next to the program first, where the help
    // viewer is installed, then on the system's library path.
    if (!QDir::isAbsolutePath(library) && !library.contains(QLatin1Char('/'))) {
        module_.setFileName(QCoreApplication::applicationDirPath() + QLatin1Char('/') + library);
        if (!module_.load())
            module_.setFileName(library);
    } else {
        module_.setFileName(library);
    }
    if (module_.isLoaded() || module_.load())
        proc_ = reinterpret_cast<HtmlHelpProc>(module_.resolve("HtmlHelpA"));
}

// The library stays loaded: a viewer window it opened may outlive this
// object (the process keeps one copy whatever the number of loads).
HtmlHelp::~HtmlHelp() = default;

HtmlHelp::CallResult HtmlHelp::Call(const QString& file, unsigned command, std::uintptr_t data) const
{
    if (!proc_)
        return CallResult::Unbound;
    const qsizetype window = file.indexOf(QLatin1Char('>'));
    if (!QFileInfo(window < 0 ? file : file.left(window)).isFile())
        return CallResult::FileMissing;
    const QByteArray path = QFile::encodeName(file);
    proc_(nullptr, path.constData(), command, data);
    return CallResult::Called;
}

void HtmlHelp::SetUiLanguage(unsigned languageId) const
{
    if (!proc_) return;
    HH_GLOBAL_PROPERTY property{HH_GPROPID_UI_LANGUAGE, languageId};
    proc_(nullptr, nullptr, HH_SET_GLOBAL_PROPERTY, reinterpret_cast<std::uintptr_t>(&property));
}

QString HtmlHelp::LibraryName()
{
    return LibraryNameSetting();
}

void HtmlHelp::SetLibraryName(const QString& library)
{
    LibraryNameSetting() = library;
}

QString HtmlHelp::ProgramHelpFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/QUILLMEREHELP.chm");
}

} // namespace platform
