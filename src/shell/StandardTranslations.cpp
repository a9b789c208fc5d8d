/*
 * Loads Qt's own qtbase Traditional Chinese catalog from Qt's translations folder and installs it
 * on the application, for the Chinese edition only, returning the installed translator or null.
 */
#include "shell/StandardTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>

namespace shell {

QTranslator* LoadStandardTranslations(weave::Edition edition)
{
    if (edition != weave::Edition::Chinese || !QCoreApplication::instance()) return nullptr;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application object, so it lives as long as the application; a failed load or
    // install deletes it at once, so no translator is left half set up.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the texts of the widgets' standard dialogs and of the
    // print dialogs.
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Traditional Chinese texts (qtbase_zh_TW.qm) were not found in %s; dialogs stay English",
                 qUtf8Printable(folder));
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace shell
