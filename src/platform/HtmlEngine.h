#pragma once
// The web-engine half of the HTML view. The programs do not link the web
// engine: its half lives in a module of its own, loaded the first time a
// view is needed (or ahead of that, see HtmlEngineModule), which makes it
// through one C entry. Only these interfaces cross between the two.

#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cmath>

class QByteArray;
class QPageRanges;
class QPrinter;
class QWebEngineView;
class QWidget;

namespace platform {

class Dialogs;

// What the engine tells the view that holds it.
class HtmlEngineHost {
public:
    virtual void EngineLoadFinished(bool ok) = 0;
    virtual void EngineNavigateComplete(const QString& url) = 0;
    virtual void EngineWorkStarted(int command) = 0;
    virtual void EngineWorkFinished(int command) = 0;

protected:
    ~HtmlEngineHost() = default;
};

// The view's page: what HtmlView forwards, with the same meaning.
class HtmlEngine {
public:
    virtual ~HtmlEngine() = default;

    // The widget showing the page, a child of the view.
    virtual QWidget* Widget() = 0;
    virtual QWebEngineView* View() const = 0;

    virtual void Load(const QUrl& url) = 0;
    virtual bool ExecWB(int command, int option) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual QString LocationURL() const = 0;

    virtual void SetPrintName(const QString& name) = 0;
    virtual bool PrintTo(QPrinter* printer) = 0;
    virtual QByteArray PrintToPdf(const QPageLayout& layout, const QPageRanges& ranges) = 0;
    virtual bool SaveTo(const QString& path) = 0;

    static constexpr double kMinMarginMm = 10;
    static constexpr int kMaxPrintDpi = 600;
    static constexpr int kPreviewDpi = 200;

    // layout with every margin at least kMinMarginMm. The browser takes
    // margins in whole points, cut down: each is rounded up to a whole point
    // here so that none falls short of the minimum.
    static QPageLayout PrintLayout(const QPageLayout& layout)
    {
        const double least = std::ceil(kMinMarginMm / 25.4 * 72);
        const QMarginsF m = layout.margins(QPageLayout::Point);
        const QMarginsF margins(std::max(std::ceil(m.left()), least), std::max(std::ceil(m.top()), least),
                                std::max(std::ceil(m.right()), least), std::max(std::ceil(m.bottom()), least));
        return QPageLayout(layout.pageSize(), layout.orientation(), margins, QPageLayout::Point);
    }
};

// The module's entries, found by name. The first makes an engine inside
// parent (dialogs asks for the files of "save as" and print, host hears the
// engine); the second makes what every engine shares (the browser's profile)
// so that the first page does not wait for it. Both on the GUI thread.
using CreateHtmlEngineProc = HtmlEngine* (*)(QWidget* parent, Dialogs* dialogs, HtmlEngineHost* host);
using PrepareHtmlEngineProc = void (*)();
inline constexpr char kCreateHtmlEngineEntry[] = "PellworthCreateHtmlEngine";
inline constexpr char kPrepareHtmlEngineEntry[] = "PellworthPrepareHtmlEngine";

} // namespace platform
