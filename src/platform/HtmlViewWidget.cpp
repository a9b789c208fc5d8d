#include "platform/HtmlEngineModule.h"
#include "platform/HtmlView.h"
#include "platform/Teardown.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {
namespace {

const QRegularExpression& DrivePath()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return re;
}

// "C:\dir\file" lies under localRoot: "C:\" is the root itself.
QString MapDrivePath(const QString& path, const QString& localRoot)
{
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(localRoot + QLatin1Char('/') + rest);
}

// A folder's address ends in '/', as the view reports it after loading.
QUrl LocalUrl(const QString& path)
{
    if (!path.endsWith(QLatin1Char('/')) && QFileInfo(path).isDir())
        return QUrl::fromLocalFile(path + QLatin1Char('/'));
    return QUrl::fromLocalFile(path);
}

} // namespace

HtmlView::HtmlView(Dialogs* dialogs, QWidget* parent) : QWidget(parent), home_(LocalUrl(QDir::homePath()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const CreateHtmlEngineProc makeEngine = HtmlEngineModule::Entry()) {
        engine_ = makeEngine(this, dialogs, this);
        layout->addWidget(engine_->Widget());
        return;
    }
    // The window is made whole first; the box follows, once per program.
    if (dialogs)
        QTimer::singleShot(0, QCoreApplication::instance(), [dialogs] { HtmlEngineModule::TellFailureOnce(*dialogs); });
}

HtmlView::~HtmlView()
{
    DisconnectDescendants(*this);
    // The page goes while this view is whole: it may still report to it.
    delete engine_;
}

QUrl HtmlView::MapAddress(const QString& address, const QString& localRoot)
{
    const QString text = address.trimmed();
    if (text.isEmpty()) return QUrl(QStringLiteral("about:blank"));

    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // "file:///" followed by a path as it stands: separators of either
        // kind, a drive letter, blanks and '#' taken literally.
        QString rest = text.mid(5);
        while (rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\')))
            rest.remove(0, 1);
        QString path;
        if (DrivePath().match(rest).hasMatch()) {
            path = MapDrivePath(rest, localRoot);
        } else {
            rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
            path = QLatin1Char('/') + rest;
        }
        // A location read back from the view comes percent-encoded.
        if (!QFileInfo::exists(path)) {
            const QUrl encoded(text);
            if (encoded.isLocalFile() && QFileInfo::exists(encoded.toLocalFile())) return encoded;
        }
        return LocalUrl(path);
    }
    if (DrivePath().match(text).hasMatch()) return LocalUrl(MapDrivePath(text, localRoot));
    if (text.startsWith(QLatin1Char('/'))) return LocalUrl(QDir::cleanPath(text));
    return QUrl::fromUserInput(text);
}

void HtmlView::Load(const QUrl& url)
{
    if (engine_) {
        engine_->Load(url);
        return;
    }
    // Without a page every navigation fails, as one to a page that cannot
    // be shown: whoever waits for the page is not kept waiting.
    QPointer<HtmlView> self(this);
    QTimer::singleShot(0, this, [self, url] {
        if (!self) return;
        emit self->LoadFinished(false);
        emit self->NavigateComplete2(url.toString());
    });
}

void HtmlView::Navigate(const QString& address) { Load(MapAddress(address, QDir::homePath())); }

bool HtmlView::ExecWB(int command, int option)
{
    if (engine_) return engine_->ExecWB(command, option);
    // Without a page nothing can be printed, previewed or saved.
    switch (command) {
    case OLECMDID_SAVEAS:
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
        return false;
    default:
        return true;
    }
}

void HtmlView::GoBack()
{
    if (engine_) engine_->GoBack();
}

void HtmlView::GoForward()
{
    if (engine_) engine_->GoForward();
}

void HtmlView::Stop()
{
    if (engine_) engine_->Stop();
}

void HtmlView::Refresh()
{
    if (engine_) engine_->Refresh();
}

void HtmlView::GoHome() { Load(home_); }

QString HtmlView::LocationURL() const { return engine_ ? engine_->LocationURL() : QString(); }

void HtmlView::SetPrintName(const QString& name)
{
    printName_ = name;
    if (engine_) engine_->SetPrintName(name);
}

bool HtmlView::PrintTo(QPrinter* printer) { return engine_ && engine_->PrintTo(printer); }

QByteArray HtmlView::PrintToPdf(const QPageLayout& layout, const QPageRanges& ranges)
{
    return engine_ ? engine_->PrintToPdf(layout, ranges) : QByteArray();
}

bool HtmlView::SaveTo(const QString& path) { return engine_ && engine_->SaveTo(path); }

void HtmlView::EngineLoadFinished(bool ok) { emit LoadFinished(ok); }

void HtmlView::EngineNavigateComplete(const QString& url) { emit NavigateComplete2(url); }

void HtmlView::EngineWorkStarted(int command) { emit WorkStarted(command); }

void HtmlView::EngineWorkFinished(int command) { emit WorkFinished(command); }

} // namespace platform
