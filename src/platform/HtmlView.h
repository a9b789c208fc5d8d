#pragma once
// The embedded web-browser control of the analysis, browser and comparison
// windows. Every page the program shows goes through it. Its page comes
// from the web engine's module (HtmlEngineModule), loaded when the first
// view is made; without the module the view stays empty and tells why once.

#include "platform/HtmlEngine.h"
#include "platform/Services.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class QPageLayout;
class QPageRanges;
class QPrinter;
class QWebEngineView;

namespace platform {

class HtmlView : public QWidget, private HtmlEngineHost {
    Q_OBJECT
public:
    // ExecWB commands and options, with the values the callers pass.
    enum Command { OLECMDID_SAVEAS = 4, OLECMDID_PRINT = 6, OLECMDID_PRINTPREVIEW = 7 };
    enum Option { OLECMDEXECOPT_PROMPTUSER = 1, OLECMDEXECOPT_DONTPROMPTUSER = 2 };

    // dialogs asks for the file name of "save as", and tells the user once
    // when the web engine's module cannot be loaded.
    explicit HtmlView(Dialogs* dialogs, QWidget* parent = nullptr);
    ~HtmlView() override;

    // Starts loading and returns at once. Takes "file:///" followed by a path
    // (backslashes and a drive letter allowed), a drive or folder such as
    // "C:\", a local path, or a web address.
    void Navigate(const QString& address);
    // 7: print preview; 6: print dialog, then print; 4: save dialog, then the
    // shown page is saved to the chosen file. Other commands do nothing.
    // False when printing, previewing or saving failed (a cancelled dialog is
    // no failure).
    bool ExecWB(int command, int option = 0);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    void GoHome();
    // The address of the shown page.
    QString LocationURL() const;

    QUrl HomeUrl() const { return home_; }
    void SetHomeUrl(const QUrl& url) { home_ = url; }

    // The name a print of the shown page goes by (the case's name, without
    // an extension): the printer's job name, and the file the file printer
    // proposes, that name + ".pdf" in the folder the file dialogs start in.
    QString PrintName() const { return printName_; }
    void SetPrintName(const QString& name);

    // Prints the shown page and waits until it is done; false on failure.
    // The file printer gets the page's own PDF (text, vector drawing, fonts
    // embedded); any other device gets that PDF's pages as pictures at the
    // device's resolution, at most kMaxPrintDpi.
    bool PrintTo(QPrinter* printer);
    // The shown page as PDF at layout's paper size and at least kMinMarginMm
    // margins, no table row split between pages; empty on failure.
    QByteArray PrintToPdf(const QPageLayout& layout, const QPageRanges& ranges);

    static constexpr double kMinMarginMm = HtmlEngine::kMinMarginMm;
    static constexpr int kMaxPrintDpi = HtmlEngine::kMaxPrintDpi;
    static constexpr int kPreviewDpi = HtmlEngine::kPreviewDpi;
    // layout with every margin at least kMinMarginMm.
    static QPageLayout PrintLayout(const QPageLayout& layout) { return HtmlEngine::PrintLayout(layout); }
    // Saves the shown page to path: a local file byte for byte, any other
    // page as WebEngine saves it (waiting until it is done). False when it
    // could not be written, also when the shown file is gone.
    bool SaveTo(const QString& path);

    // The web engine's own view; null without the module.
    QWebEngineView* view() const { return engine_ ? engine_->View() : nullptr; }

    // The address Navigate loads for a text; drive roots and Windows paths
    // lie under localRoot (the user's home folder in the program).
    static QUrl MapAddress(const QString& address, const QString& localRoot);

signals:
    // After each completed navigation (also a failed one), with the new address.
    void NavigateComplete2(const QString& url);
    // WebEngine's loadFinished, for whoever must wait for a page.
    void LoadFinished(bool ok);
    // A print, a preview's pages or a save (the ExecWB command) begins after
    // its dialog, and ends; the cursor shows busy in between.
    void WorkStarted(int command);
    void WorkFinished(int command);

private:
    void EngineLoadFinished(bool ok) override;
    void EngineNavigateComplete(const QString& url) override;
    void EngineWorkStarted(int command) override;
    void EngineWorkFinished(int command) override;
    void Load(const QUrl& url);

    HtmlEngine* engine_ = nullptr; // a child widget; null without the module
    QUrl home_;
    QString printName_;
};

} // namespace platform
