#include "platform/QtServices.h"

#include "platform/core/FileNames.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <initializer_list>

namespace platform {

MessageBoxSpec DescribeMessageBox(int flags)
{
    MessageBoxSpec spec;
    switch (flags & 0xF0) {
    case MB_ICONSTOP: spec.icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: spec.icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: spec.icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: spec.icon = QMessageBox::Information; break;
    default: spec.icon = QMessageBox::NoIcon; break;
    }
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        spec.buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        spec.buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        spec.buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        spec.buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    // A default the box has no button for stays on the first.
    if (flags & MB_DEFBUTTON2 && spec.buttons.size() > 1) spec.defaultButton = 1;
    return spec;
}

QStringList ConvertFileFilter(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt filters by the patterns in the description's last brackets, so
        // those must be the real ones.
        description.remove(trailingPatterns);
        result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

int QtDialogs::MessageBox(const QString& text, const QString& caption, int flags)
{
    const MessageBoxSpec spec = DescribeMessageBox(flags);
    // Owned by the desktop, modal for the whole application.
    QMessageBox box(spec.icon, caption, text);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    for (const auto& b : spec.buttons)
        box.addButton(b.button);
    box.setDefaultButton(spec.buttons[spec.defaultButton].button);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : spec.buttons) {
        if (b.button == clicked)
            return b.result;
    }
    // Closed without a button: the box's cancel, else its last button.
    for (const auto& b : spec.buttons) {
        if (b.result == IDCANCEL)
            return IDCANCEL;
    }
    return spec.buttons.back().result;
}

void QtDialogs::MessageBeep(int)
{
    QApplication::beep();
}

namespace {

// A file dialog that, when asked to, refuses a name in a folder that does not
// exist: it warns and stays open, so no caller is handed such a path.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(bool pathMustExist, const QString& forcedExtension = {})
        : pathMustExist_(pathMustExist), forcedExtension_(forcedExtension)
    {
    }

protected:
    void accept() override
    {
        // The name gets its extension before anything is checked, so that
        // the overwrite question names the file that will be written.
        const QStringList typed = selectedFiles();
        if (!forcedExtension_.isEmpty() && !typed.isEmpty() && !QFileInfo(typed.front()).isDir()) {
            // selectFile leaves the name box alone while it has the keyboard.
            if (QWidget* typing = focusWidget())
                typing->clearFocus();
            selectFile(
                QString::fromStdString(WithExtension(typed.front().toStdString(), forcedExtension_.toStdString())));
        }
        if (pathMustExist_) {
            const QStringList files = selectedFiles();
            const QFileInfo chosen(files.isEmpty() ? QString() : files.front());
            if (!files.isEmpty() && !chosen.isDir() && !QFileInfo(chosen.path()).isDir()) {
                // Qt's own warning of its file dialog, so it speaks the
                // language of the dialog's other texts.
                QMessageBox::warning(
                    this, windowTitle(),
                    QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                        .arg(QDir::toNativeSeparators(chosen.filePath())));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist_;
    QString forcedExtension_; // empty: the name stays as chosen
};

// The detail view's columns after the name.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

int WidestText(const QFontMetrics& metrics, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

// The least width of each column after the name: its heading, the widest
// size and date it may show (just short of the next unit; two-digit day,
// month and hour) as the folder's model writes them, and what the folder
// shown holds.
void WidenColumns(QTreeView& view)
{
    QHeaderView& header = *view.header();
    const QLocale locale = QLocale::system();
    const QStringList sizes{locale.formattedDataSize(999), locale.formattedDataSize(1023 * 1024 + 1013),
                            locale.formattedDataSize(1023LL * 1024 * 1024 + 1013 * 1024)};
    const QStringList dates{locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
    const QFontMetrics metrics(view.font());
    // Room around a cell's text, as the view gives it.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 8;
    const std::pair<int, int> widest[] = {{kSizeColumn, WidestText(metrics, sizes) + margin},
                                          {kTypeColumn, 0},
                                          {kDateColumn, WidestText(metrics, dates) + margin}};
    for (const auto& [column, text] : widest) {
        const int contents = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
        const int needed = std::max({text, header.sectionSizeHint(column), contents});
        if (header.sectionSize(column) < needed) header.resizeSection(column, needed);
    }
}

// Opens the dialog large enough for its detail view to show the name, size,
// type and date columns whole, within the free area of its screen: the
// size, type and date take what they need, the name takes the rest.
void FitToScreen(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    WidenColumns(*view);
    // Texts of a folder are known once it is read.
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] { WidenColumns(*view); });

    const QScreen* screen = dialog.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize wanted(std::max(dialog.width(), area.width() * 7 / 8),
                       std::max(dialog.height(), area.height() * 4 / 5));
    dialog.resize(wanted.boundedTo(area.size()));
}

void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setWindowTitle(request.title);
    const QStringList filters = ConvertFileFilter(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setWindowModality(Qt::ApplicationModal);
    FitToScreen(dialog);
}

QString RunFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.front());
}

} // namespace

QString QtDialogs::OpenFileName(const FileDialogRequest& request)
{
    FileDialog dialog(request.pathMustExist);
    SetUpFileDialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return RunFileDialog(dialog);
}

QString QtDialogs::SaveFileName(const FileDialogRequest& request)
{
    FileDialog dialog(request.pathMustExist, request.forceExtension ? request.defaultExtension : QString());
    SetUpFileDialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return RunFileDialog(dialog);
}

bool QtDialogs::PrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    ProposePrintFile(dialog, PrintFileProposal(printer.docName()));
    return dialog.exec() == QDialog::Accepted;
}

QStringList QtShell::SearchTools()
{
    return {QStringLiteral("gnome-search-tool"), QStringLiteral("catfish"), QStringLiteral("kfind"),
            QStringLiteral("fsearch"), QStringLiteral("searchmonkey"), QStringLiteral("mate-search-tool")};
}

bool QtShell::Execute(const QString& verb, const QString& file)
{
    if (verb.compare(QLatin1String("find"), Qt::CaseInsensitive) == 0) {
        for (const QString& tool : SearchTools()) {
            const QString program = QStandardPaths::findExecutable(tool);
            if (!program.isEmpty())
                return QProcess::startDetached(program, {});
        }
        return false;
    }
    if (file.isEmpty())
        return false;
    // An address with a scheme (http:, mailto:) goes as it is; anything else
    // is a local file. No shell ever sees the text.
    const QUrl asUrl(file, QUrl::StrictMode);
    const bool isAddress = asUrl.isValid() && asUrl.scheme().size() > 1 && !asUrl.isLocalFile();
    return QDesktopServices::openUrl(isAddress ? asUrl : QUrl::fromLocalFile(file));
}

QDateTime QtClock::Now() const
{
    return QDateTime::currentDateTime();
}

QString QtClock::ShortDateFormat() const
{
    return format_.isEmpty() ? QLocale::system().dateFormat(QLocale::ShortFormat) : format_;
}

Services& ProductionServices()
{
    static QtDialogs dialogs;
    static QtShell shell;
    static QtClock clock;
    static std::unique_ptr<Display> display = CreateSystemDisplay();
    static Services services{&dialogs, &shell, &clock, display.get()};
    return services;
}

QString AppDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace platform
