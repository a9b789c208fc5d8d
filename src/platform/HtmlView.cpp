/*
 * Shows pages in a QWebEngineView child that fills the widget, with a script injected into every
 * document and frame that turns the reports' legacy alpha-opacity filter into CSS opacity.
 * Navigate maps the typed address through MapAddress (drive paths under the home folder) and
 * starts the load. ExecWB dispatches to save-as, print or preview; each of these kinds of print
 * replaces printer_, which PrintTo drives while it blocks in a local event loop. Each loadFinished
 * is forwarded as LoadFinished and then NavigateComplete2 with the current address.
 */
#include "platform/HtmlView.h"
#include "platform/Teardown.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform {
namespace {

// The reports use the legacy filter "filter:alpha(opacity=N)" for their
// watermark; WebEngine ignores it, so it is given as CSS opacity as soon as
// an element carrying it appears, before anything is painted.
const char kLegacyOpacityScript[] = R"JS(
(function () {
  var rule = /filter\s*:\s*alpha\(\s*opacity\s*=\s*([0-9.]+)\s*\)/i;
  function fix(el) {
    if (!el.getAttribute) return;
    var m = rule.exec(el.getAttribute('style') || '');
    if (m && el.style.opacity === '')
      el.style.opacity = String(Math.min(100, parseFloat(m[1])) / 100);
  }
  function fixTree(root) {
    fix(root);
    if (root.querySelectorAll) {
      var all = root.querySelectorAll('[style]');
      for (var i = 0; i < all.length; i++) fix(all[i]);
    }
  }
  var observer = new MutationObserver(function (records) {
    records.forEach(function (r) {
      if (r.type === 'attributes') fix(r.target);
      else r.addedNodes.forEach(fixTree);
    });
  });
  observer.observe(document, {childList: true, subtree: true, attributes: true, attributeFilter: ['style']});
  if (document.documentElement) fixTree(document.documentElement);
})();
)JS";

// Matches a drive letter and colon followed by a separator or by nothing: "C:" and "C:\x" match,
// "C:x" does not.
const QRegularExpression& DrivePath()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return re;
}

// "C:\dir\file" lies under localRoot: "C:\" is the root itself.
QString MapDrivePath(const QString& path, const QString& localRoot)
{
    // Drops the two-character drive prefix. With localRoot "/home/u", "C:\dir\file" gives rest
    // "/dir/file" and cleanPath yields "/home/u/dir/file"; a bare "C:" gives "/home/u".
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(localRoot + QLatin1Char('/') + rest);
}

// A folder's address ends in '/', as the view reports it after loading.
QUrl LocalUrl(const QString& path)
{
    // The slash is added only when the path is an existing folder; a missing path is converted as
    // it stands.
    if (!path.endsWith(QLatin1Char('/')) && QFileInfo(path).isDir())
        return QUrl::fromLocalFile(path + QLatin1Char('/'));
    return QUrl::fromLocalFile(path);
}

} // namespace

HtmlView::HtmlView(Dialogs* dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), view_(new QWebEngineView(this)),
      home_(LocalUrl(QDir::homePath()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName(QStringLiteral("webView"));

    // Pages without a charset are in the system code page.
    view_->settings()->setDefaultTextEncoding(QStringLiteral("Big5"));

    QWebEngineScript opacity;
    opacity.setName(QStringLiteral("legacy-opacity"));
    opacity.setSourceCode(QString::fromLatin1(kLegacyOpacityScript));
    // Injected at document creation so the observer is in place before the page's own elements are
    // parsed; the application world keeps its variables apart from the page's scripts while
    // sharing the DOM.
    opacity.setInjectionPoint(QWebEngineScript::DocumentCreation);
    opacity.setWorldId(QWebEngineScript::ApplicationWorld);
    opacity.setRunsOnSubFrames(true);
    view_->page()->scripts().insert(opacity);

    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        emit LoadFinished(ok);
        emit NavigateComplete2(LocationURL());
    });
}

HtmlView::~HtmlView() { DisconnectDescendants(*this); }

QUrl HtmlView::MapAddress(const QString& address, const QString& localRoot)
{
    // Blank or whitespace-only input loads about:blank.
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));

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
            if (encoded.isLocalFile() && QFileInfo::exists(encoded.toLocalFile()))
                return encoded;
        }
        return LocalUrl(path);
    }
    if (DrivePath().match(text).hasMatch())
        return LocalUrl(MapDrivePath(text, localRoot));
    if (text.startsWith(QLatin1Char('/')))
        return LocalUrl(QDir::cleanPath(text));
    // Anything else is left to Qt's guess, e.g. "example.com" becomes an http address.
    return QUrl::fromUserInput(text);
}

void HtmlView::Navigate(const QString& address)
{
    view_->load(MapAddress(address, QDir::homePath()));
}

// The option is ignored, and unknown commands report success.
bool HtmlView::ExecWB(int command, int)
{
    switch (command) {
    case OLECMDID_SAVEAS: return SaveAs();
    case OLECMDID_PRINT: return PrintWithDialog();
    case OLECMDID_PRINTPREVIEW: PrintPreview(); return true;
    default: return true;
    }
}

void HtmlView::GoBack()
{
    view_->back();
}

void HtmlView::GoForward()
{
    view_->forward();
}

void HtmlView::Stop()
{
    view_->stop();
}

void HtmlView::Refresh()
{
    view_->reload();
}

void HtmlView::GoHome()
{
    view_->load(home_);
}

QString HtmlView::LocationURL() const
{
    return view_->url().toString();
}

bool HtmlView::PrintTo(QPrinter* printer)
{
    bool result = false;
    QEventLoop loop;
    // Connected before print() is called, so the finish is caught; the lambda captures result and
    // loop by reference, and both outlive the wait.
    auto done = connect(view_, &QWebEngineView::printFinished, &loop, [&](bool ok) {
        result = ok;
        loop.quit();
    });
    view_->print(printer);
    loop.exec();
    disconnect(done);
    return result;
}

bool HtmlView::SaveTo(const QString& path)
{
    const QUrl url = view_->url();
    // A non-local URL yields an empty QFileInfo, so isFile() is false and the engine saves the
    // page instead.
    const QFileInfo source(url.isLocalFile() ? url.toLocalFile() : QString());
    if (source.isFile()) {
        // The page as it lies on disk, byte for byte.
        QFile in(source.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.readAll();
        QSaveFile out(path);
        // QSaveFile replaces the target only on commit, so a failed open, a short write or a
        // failed commit returns false and leaves any existing file as it was.
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    }
    view_->page()->save(path, QWebEngineDownloadRequest::SingleHtmlSaveFormat);
    // Returns true as soon as the save is requested.
    return true;
}

bool HtmlView::SaveAs()
{
    // Without dialogs there is no one to ask, and this counts as success.
    if (!dialogs_)
        return true;
    FileDialogRequest request;
    request.filter = QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("htm");
    const QUrl url = view_->url();
    // The proposed name is the shown local file's own name; other pages get none.
    if (url.isLocalFile())
        request.fileName = QFileInfo(url.toLocalFile()).fileName();
    request.overwritePrompt = true;
    request.pathMustExist = true;
    const QString path = dialogs_->SaveFileName(request);
    // An empty path means the dialog was cancelled, which is no failure.
    return path.isEmpty() || SaveTo(path);
}

bool HtmlView::PrintWithDialog()
{
    // Each print gets a fresh printer, replacing and freeing the previous one; the member keeps it
    // alive past the dialog.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), this);
    return dialog.exec() != QDialog::Accepted || PrintTo(printer_.get());
}

void HtmlView::PrintPreview()
{
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintPreviewDialog preview(printer_.get(), this);
    // Each repaint of the preview runs PrintTo, which blocks in its own event loop until that
    // print finishes; its result is dropped.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintTo(printer); });
    preview.exec();
}

} // namespace platform
