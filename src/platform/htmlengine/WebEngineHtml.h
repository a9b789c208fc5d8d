#pragma once
// The HTML view's page on Qt WebEngine: showing, printing, previewing and
// saving. Lives in the view's module; the programs reach it only through
// platform::HtmlEngine.

#include "platform/HtmlEngine.h"
#include "platform/Services.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QImage;
class QPageLayout;
class QPageRanges;
class QPrinter;
class QWebEngineView;

namespace platform {

class WebEngineHtml : public QWidget, public HtmlEngine {
public:
    // ExecWB commands and options, with the values the callers pass.
    enum Command { OLECMDID_SAVEAS = 4, OLECMDID_PRINT = 6, OLECMDID_PRINTPREVIEW = 7 };
    enum Option { OLECMDEXECOPT_PROMPTUSER = 1, OLECMDEXECOPT_DONTPROMPTUSER = 2 };

    // dialogs asks for the file name of "save as"; host hears loads and work.
    WebEngineHtml(QWidget* parent, Dialogs* dialogs, HtmlEngineHost* host);
    ~WebEngineHtml() override;

    QWidget* Widget() override { return this; }
    QWebEngineView* View() const override { return view_; }

    void Load(const QUrl& url) override;
    bool ExecWB(int command, int option = 0) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    QString LocationURL() const override;

    void SetPrintName(const QString& name) override { printName_ = name; }

    // Prints the shown page and waits until it is done; false on failure.
    // The file printer gets the page's own PDF (text, vector drawing, fonts
    // embedded); any other device gets that PDF's pages as pictures at the
    // device's resolution, at most kMaxPrintDpi.
    bool PrintTo(QPrinter* printer) override;
    // The shown page as PDF at layout's paper size and at least kMinMarginMm
    // margins, no table row split between pages; empty on failure.
    QByteArray PrintToPdf(const QPageLayout& layout, const QPageRanges& ranges) override;
    // A page rendered from a PDF (transparent where nothing is drawn) on
    // white paper.
    static QImage OnWhite(const QImage& page);

    // Saves the shown page to path: a local file byte for byte, any other
    // page as WebEngine saves it (waiting until it is done). False when it
    // could not be written, also when the shown file is gone.
    bool SaveTo(const QString& path) override;

    // What the view hears, passed on to it.
    void LoadFinished(bool ok) { host_->EngineLoadFinished(ok); }
    void NavigateComplete2(const QString& url) { host_->EngineNavigateComplete(url); }
    void WorkStarted(int command) { host_->EngineWorkStarted(command); }
    void WorkFinished(int command) { host_->EngineWorkFinished(command); }

private:
    bool SaveAs();
    bool SavePage(const QString& path);
    bool PrintWithDialog();
    bool PrintPreview();
    bool PrintPdfPages(const QByteArray& pdf, QPrinter* printer, int dpi);
    bool PrintAt(QPrinter* printer, int maxDpi);
    void RunScriptAndWait(const QString& script);

    Dialogs* dialogs_;
    HtmlEngineHost* host_;
    QWebEngineView* view_;
    QString printName_;
    std::unique_ptr<QPrinter> printer_; // kept while an asynchronous print runs
};

} // namespace platform
