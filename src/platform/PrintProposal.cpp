// Shared by the programs' print dialog and the view's module (its preview's
// own print dialog).
#include "platform/QtServices.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

void ProposePrintFile(QPrintDialog& dialog, const QString& path)
{
    if (!dialog.printer() || !dialog.printer()->outputFileName().isEmpty()) return;
    // The file printer's name field of Qt's dialog, filled in when the
    // dialog is made and read when it is accepted.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir::toNativeSeparators(path));
}

} // namespace platform
