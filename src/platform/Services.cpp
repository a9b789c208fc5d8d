/*
 * Keeps where the file dialogs start. RememberCaseFile stores a case file's folder. CaseFolder
 * returns it, or falls back to documents and then home when it is unset or no longer a folder.
 * PrintFileProposal builds a PDF path there.
 */
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString Dialogs::CaseFolder() const
{
    if (!caseFolder_.isEmpty() && QFileInfo(caseFolder_).isDir()) return caseFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

void Dialogs::RememberCaseFile(const QString& path)
{
    if (path.isEmpty()) return;
    // Separators are normalized first, so a native path still yields its folder.
    caseFolder_ = QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
}

QString Dialogs::PrintFileProposal(const QString& docName) const
{
    const QString name = docName.isEmpty() ? QStringLiteral("print") : docName;
    return QDir(CaseFolder()).filePath(name + QStringLiteral(".pdf"));
}

} // namespace platform
