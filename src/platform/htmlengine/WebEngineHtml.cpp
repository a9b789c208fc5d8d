#include "platform/htmlengine/WebEngineHtml.h"
#include "platform/QtServices.h"
#include "platform/Teardown.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageRanges>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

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

// Applied while a page is printed; the page file itself is not touched.
// - Table rows and pictures stay whole on one page, and so does a table of
//   at most half a page.
// - A heading row never ends a page: it goes on to the next page with the
//   rows that follow it (kKeepHeadingsScript).
// - A table whose first row holds only headings gets that row as its table
//   head, which the printout repeats at the top of every page a longer table
//   runs over.
// - A long word (a reference code, a path: more than kLongWord characters
//   without a blank) may break anywhere, where its cell ends, rather than
//   widening its table past the paper; tables keep within the page's width.
//   Other cells keep their breaks between words.
// - Where the page is laid out for the paper (kKeepHeadingsScript), each
//   table keeps the width it has there: the printout would widen a table
//   that leaves room beside it (as on a sheet turned to landscape), and its
//   rows would no longer be as high as measured.
// Printing over, the page is put back as it was.
const char kPrintStyleId[] = "pellworth-print-style";
const char kHeadMark[] = "data-pellworth-print-head";
const char kWholeMark[] = "data-pellworth-print-whole";
const char kLongWordMark[] = "data-pellworth-print-long-word";
const char kSpacerMark[] = "data-pellworth-print-spacer";
const char kBreakMark[] = "data-pellworth-print-break";
const char kWidthMark[] = "data-pellworth-print-width";
constexpr int kLongWord = 20;

// The printout breaks a page every pageHeight and moves a table row that
// does not fit on to the next page; it cannot tie a row to the next one.
// So that is done here ahead of it, by blank space before the rows to move
// (the printout then finds nothing to move), and a heading row moves along
// with the two rows, or rows bound by a cell over several rows, that follow
// it. A heading row: a row of headings (th, or bold text), a title over the
// whole table, or a row with a heading over several columns, which heads the
// rows below. The layout measured is the printed one, apart from the table
// head the printout repeats at the top of a page a table runs on to, which
// is added. The page's own forced breaks are made here too: what follows
// one starts the sheet after the one the printed content before it ends on,
// whatever blank margin lies between them. Past what cannot be foreseen
// (text outside tables, a row taller than a page) the printout breaks by
// itself.
const char kKeepHeadingsScript[] = R"JS(
    (function () {
      var slack = 2, added = 0;
      function isHeadingRow(row, columns) {
        if (allFilled(row, isHeadingCell)) return true;
        var filled = [];
        for (var i = 0; i < row.cells.length; i++) {
          var cell = row.cells[i];
          if (cell.colSpan > 1 && isHeadingCell(cell)) return true;
          if (!isEmpty(cell)) filled.push(cell);
        }
        return filled.length === 1 && filled[0].colSpan >= columns;
      }
      function columnsOf(table) {
        var most = 0;
        for (var r = 0; r < table.rows.length; r++) {
          var n = 0;
          for (var c = 0; c < table.rows[r].cells.length; c++) n += table.rows[r].cells[c].colSpan;
          most = Math.max(most, n);
        }
        return most;
      }
      function paperTop(el) { return el.getBoundingClientRect().top + window.scrollY + added; }
      function paperBottom(el) { return el.getBoundingClientRect().bottom + window.scrollY + added; }
      function nextPage(y) { return (Math.floor(y / pageHeight) + 1) * pageHeight; }
      // The top of the sheet after the one that content ending at y ends on.
      function pageAfter(y) { return Math.ceil(y / pageHeight) * pageHeight; }
      function isForced(value) { return ['page', 'always', 'left', 'right', 'recto', 'verso'].indexOf(value) >= 0; }
      var moves = 0;
      // Blank space before el (a row, or a table) that moves it down to y.
      function moveTo(el, y) {
        ++moves;
        var spacer, size;
        if (el.tagName === 'TR') {
          spacer = document.createElement('tr');
          size = spacer.appendChild(document.createElement('td'));
          size.style.cssText = 'padding: 0; border: 0';
        } else {
          spacer = size = document.createElement('div');
        }
        spacer.setAttribute(spacerMark, '');
        el.parentNode.insertBefore(spacer, el);
        var height = 0;
        for (var tries = 0; tries < 3; ++tries) {
          var short = y - paperTop(el);
          if (Math.abs(short) < 0.1) break;
          height = Math.max(0, height + short);
          size.style.height = height + 'px';
        }
      }
      // Rows a cell spans together are one piece; a heading piece keeps the
      // two pieces after it; a table kept whole is one block.
      function blocksOf(table) {
        var rows = table.rows, columns = columnsOf(table), pieces = [];
        for (var r = 0; r < rows.length;) {
          var end = r;
          for (var s = r; s <= end; s++) {
            var section = rows[s].parentNode;
            var last = section.rows[section.rows.length - 1].rowIndex;
            for (var c = 0; c < rows[s].cells.length; c++) {
              var span = rows[s].cells[c].rowSpan;
              end = Math.max(end, Math.min(span === 0 ? last : s + span - 1, last));
            }
          }
          pieces.push({first: r, last: end, heading: isHeadingRow(rows[end], columns)});
          r = end + 1;
        }
        if (table.hasAttribute(wholeMark)) return [{first: 0, last: rows.length - 1, pieces: [pieces[0]]}];
        var blocks = [];
        for (var p = 0; p < pieces.length;) {
          var block = {first: pieces[p].first, last: pieces[p].last, pieces: [pieces[p]]};
          var owed = pieces[p].heading ? 2 : 0;
          for (++p; owed > 0 && p < pieces.length; ++p) {
            block.last = pieces[p].last;
            block.pieces.push(pieces[p]);
            owed = pieces[p].heading ? 2 : owed - 1;
          }
          blocks.push(block);
        }
        return blocks;
      }
      // False where the rest cannot be foreseen. A table after a forced
      // break starts at startAt or below; null: anywhere.
      function layTable(table, startAt) {
        var rows = table.rows;
        if (table.tFoot || table.caption || rows.length === 0) return false;
        var blocks = blocksOf(table);
        var spacing = parseFloat(getComputedStyle(table).borderSpacing.split(' ').pop()) || 0;
        var head = table.tHead && table.tHead.rows.length > 0 ? table.tHead : null;
        var repeated = 0;
        if (head && rows.length > head.rows.length)
          repeated = rows[head.rows.length].getBoundingClientRect().top - head.getBoundingClientRect().top + spacing;
        for (var b = 0; b < blocks.length; b++) {
          var block = blocks[b];
          var el = block.first === 0 ? table : rows[block.first];
          var end = block.last === rows.length - 1 ? table : rows[block.last];
          if (startAt !== null && el === table && paperTop(table) < startAt) moveTo(table, startAt + 0.5);
          startAt = null;
          var top = paperTop(el), bottom = paperBottom(end);
          if (bottom <= nextPage(top) - slack) continue;
          var above = el === table ? 0 : repeated;
          if (bottom - top + above > pageHeight - slack) {
            if (block.pieces.length < 2) return false;
            var split = block.pieces.map(function (piece) {
              return {first: piece.first, last: piece.last, pieces: [piece]};
            });
            blocks.splice.apply(blocks, [b, 1].concat(split));
            b--;
            continue;
          }
          moveTo(el, nextPage(top) + 0.5);
          added += above;
        }
        return true;
      }
      // Where the layout stops at el, the rest prints as the printout lays
      // it out: the tables from there on keep no fixed width, el too unless
      // part of it has been moved.
      function stopAt(el, moved) {
        for (var t = 0; t < tables.length; t++) {
          var inside = tables[t] === el || el.contains(tables[t]);
          if (inside ? !moved : el.compareDocumentPosition(tables[t]) & Node.DOCUMENT_POSITION_FOLLOWING)
            tables[t].removeAttribute(widthMark);
        }
      }
      // contentEnd: where the last table laid out ends on the paper.
      var forced = false, contentEnd = null;
      var children = document.body.children;
      for (var k = 0; k < children.length; k++) {
        var el = children[k];
        var css = getComputedStyle(el);
        if (css.display === 'none' || css.position === 'absolute' || css.position === 'fixed') continue;
        if (isForced(css.breakBefore) || isForced(css.pageBreakBefore)) {
          forced = true;
          el.setAttribute(breakMark, '');
        }
        if (el.tagName === 'TABLE') {
          var movesBefore = moves;
          if (!layTable(el, forced && contentEnd !== null ? pageAfter(contentEnd) : null)) {
            stopAt(el, moves > movesBefore);
            return;
          }
          forced = false;
          contentEnd = paperBottom(el);
        } else if (el.textContent.trim() !== '' || el.getBoundingClientRect().height > 0 || css.cssFloat !== 'none') {
          stopAt(el, false);
          return;
        }
        if (isForced(css.breakAfter) || isForced(css.pageBreakAfter)) {
          forced = true;
          el.setAttribute(breakMark, '');
        }
      }
    })();
)JS";

const char kAddPrintStyleScript[] = R"JS(
(function (styleId, headMark, wholeMark, longMark, spacerMark, breakMark, widthMark, longWord, pageWidth, pageHeight) {
  // A page being replaced may have no content yet: nothing to lay out.
  if (!document.documentElement || document.getElementById(styleId)) return;
  var style = document.createElement('style');
  style.id = styleId;
  style.media = 'print';
  style.textContent =
      'tr, td, th, img { break-inside: avoid; page-break-inside: avoid; }' +
      ' table { max-width: 100%; }' +
      ' table[' + wholeMark + '] { break-inside: avoid; page-break-inside: avoid; }' +
      ' [' + longMark + '] { overflow-wrap: anywhere; }' +
      ' [' + breakMark + '] { break-before: auto !important; page-break-before: auto !important;' +
      ' break-after: auto !important; page-break-after: auto !important; }';
  (document.head || document.documentElement).appendChild(style);

  function isEmpty(cell) { return cell.textContent.trim() === '' && cell.children.length === 0; }
  function isTh(cell) { return cell.tagName === 'TH'; }
  // Bold text only: a th, or a td of <b>.
  function isHeadingCell(cell) {
    if (cell.textContent.trim() === '') return false;
    var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    for (var n = walker.nextNode(); n; n = walker.nextNode())
      if (n.nodeValue.trim() !== '' && parseInt(getComputedStyle(n.parentNode).fontWeight, 10) < 600) return false;
    return true;
  }
  // The row's cells that are not empty (a corner above the labels is) all
  // pass test, and there is one.
  function allFilled(row, test) {
    var any = false;
    for (var i = 0; i < row.cells.length; i++) {
      var cell = row.cells[i];
      if (test(cell)) any = true;
      else if (!isEmpty(cell)) return false;
    }
    return any;
  }

  var root = document.documentElement;
  var scrollX = window.scrollX, scrollY = window.scrollY;
  var rootStyle = root.getAttribute('style');
  // Measured as printed: with the print style, at the paper's width.
  style.media = 'all';
  root.style.width = pageWidth + 'px';
  try {
    var tables = document.getElementsByTagName('table');
    for (var i = 0; i < tables.length; i++) {
      var table = tables[i];
      if (table.getBoundingClientRect().height <= pageHeight / 2) table.setAttribute(wholeMark, '');
      if (table.tHead || table.rows.length < 2 || !allFilled(table.rows[0], isTh)) continue;
      var first = table.rows[0];
      var head = table.createTHead();
      head.setAttribute(headMark, '');
      head.appendChild(first);
    }
    var longRun = new RegExp('\\S{' + (longWord + 1) + '}');
    var cells = document.querySelectorAll('td, th');
    for (var c = 0; c < cells.length; c++)
      if (longRun.test(cells[c].textContent)) cells[c].setAttribute(longMark, '');
    // A page wider than the paper is printed smaller, with other breaks.
    if (document.body && root.scrollWidth <= pageWidth + 1) {
      // Each table prints at the width it has here, long words broken.
      var widths = [];
      for (var t = 0; t < tables.length; t++) widths.push(String(tables[t].getBoundingClientRect().width));
      widths.forEach(function (width, index) {
        tables[index].setAttribute(widthMark, width);
        style.textContent += ' table[' + widthMark + '="' + width + '"] { width: ' + width + 'px !important; }';
      });
%KEEP%
    }
  } finally {
    style.media = 'print';
    if (rootStyle === null) root.removeAttribute('style');
    else root.setAttribute('style', rootStyle);
  }
  // The blank space is for the paper only.
  var hide = document.createElement('style');
  hide.media = 'screen';
  hide.setAttribute(spacerMark, '');
  hide.textContent = '[' + spacerMark + '] { display: none !important; }';
  (document.head || document.documentElement).appendChild(hide);
  window.scrollTo(scrollX, scrollY);
})(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10);
)JS";

const char kRemovePrintStyleScript[] = R"JS(
(function (styleId, headMark, wholeMark, longMark, spacerMark, breakMark, widthMark) {
  var style = document.getElementById(styleId);
  if (style) style.remove();
  var spacers = document.querySelectorAll('[' + spacerMark + ']');
  for (var s = 0; s < spacers.length; s++) spacers[s].remove();
  [wholeMark, longMark, breakMark, widthMark].forEach(function (mark) {
    var marked = document.querySelectorAll('[' + mark + ']');
    for (var i = 0; i < marked.length; i++) marked[i].removeAttribute(mark);
  });
  var heads = document.querySelectorAll('thead[' + headMark + ']');
  for (var h = 0; h < heads.length; h++) {
    var head = heads[h];
    var body = head.parentNode.tBodies[0];
    while (head.rows.length > 0) {
      var row = head.rows[head.rows.length - 1];
      if (body) body.insertBefore(row, body.firstChild);
      else head.parentNode.insertBefore(row, head.nextSibling);
    }
    head.remove();
  }
})(%1, %2, %3, %4, %5, %6, %7);
)JS";

// A text as a JavaScript string literal.
QString JsString(const char* text)
{
    QString quoted = QString::fromLatin1(text);
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The printed area of a sheet in CSS pixels.
QString AddPrintStyleScript(const QSizeF& page)
{
    return QString::fromLatin1(kAddPrintStyleScript)
        .replace(QLatin1String("%KEEP%"), QLatin1String(kKeepHeadingsScript))
        .arg(JsString(kPrintStyleId), JsString(kHeadMark), JsString(kWholeMark), JsString(kLongWordMark),
             JsString(kSpacerMark), JsString(kBreakMark), JsString(kWidthMark), QString::number(kLongWord),
             QString::number(std::round(page.width())), QString::number(page.height(), 'f', 2));
}

QString RemovePrintStyleScript()
{
    return QString::fromLatin1(kRemovePrintStyleScript)
        .arg(JsString(kPrintStyleId), JsString(kHeadMark), JsString(kWholeMark), JsString(kLongWordMark),
             JsString(kSpacerMark), JsString(kBreakMark), JsString(kWidthMark));
}

// A print, a preview's pages or a save under way: the busy cursor and the
// view's signals around it.
class BusyWork {
public:
    BusyWork(WebEngineHtml& view, int command) : view_(view), command_(command)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        emit view_.WorkStarted(command_);
    }
    ~BusyWork()
    {
        QApplication::restoreOverrideCursor();
        emit view_.WorkFinished(command_);
    }
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

private:
    WebEngineHtml& view_;
    int command_;
};

// What an asynchronous WebEngine call hands back, waited for in a local
// event loop; shared with the callback, which may come after a timeout.
struct Pending {
    QEventLoop loop;
    bool done = false;
    QByteArray data;
};
constexpr int kWorkTimeoutMs = 60000;

void Wait(const std::shared_ptr<Pending>& pending)
{
    if (pending->done)
        return;
    QTimer::singleShot(kWorkTimeoutMs, &pending->loop, &QEventLoop::quit);
    pending->loop.exec();
}

// Waits until the page's load under way has finished.
void WaitForLoad(QWebEnginePage* page)
{
    auto loaded = std::make_shared<Pending>();
    const QMetaObject::Connection finished = QObject::connect(page, &QWebEnginePage::loadFinished, page, [loaded] {
        loaded->done = true;
        loaded->loop.quit();
    });
    if (page->isLoading()) Wait(loaded);
    QObject::disconnect(finished);
}

// The preview opens as tall as the screen allows, leaving room for a window
// frame, and wide enough for its whole tool bar: a narrower one hides the
// Print button behind the tool bar's overflow arrow.
void FitPreviewToScreen(QPrintPreviewDialog& preview, const QWidget* near)
{
    const QScreen* screen = near->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    int barWidth = 0;
    if (const auto* bar = preview.findChild<QToolBar*>()) barWidth = bar->sizeHint().width();
    const QMargins margins = preview.layout() ? preview.layout()->contentsMargins() : QMargins();
    const int height = room.height() * 9 / 10;
    const int width =
        std::max({preview.sizeHint().width(), barWidth + margins.left() + margins.right(), height * 3 / 4});
    // Placed by the dialog itself: over the window, within the screen.
    preview.resize(std::min(width, room.width()), height);
}

// A picture that does not load (a report of a program started without its
// pictures) is hidden rather than shown as a broken-image mark; its place
// stays, so the page keeps its layout. The page itself is not changed.
const char kHideMissingPicturesScript[] = R"JS(
(function () {
  function hide(img) { img.style.visibility = 'hidden'; }
  document.addEventListener('error', function (e) {
    if (e.target && e.target.tagName === 'IMG') hide(e.target);
  }, true);
  function hideBroken() {
    var imgs = document.images;
    for (var i = 0; i < imgs.length; i++)
      if (imgs[i].complete && imgs[i].naturalWidth === 0) hide(imgs[i]);
  }
  document.addEventListener('DOMContentLoaded', hideBroken);
  window.addEventListener('load', hideBroken);
})();
)JS";

// The preview's own Print button brings up a print dialog of its own: its
// file printer proposes the file the program's print dialog proposes.
class PreviewPrintProposal : public QObject {
public:
    PreviewPrintProposal(QPrintPreviewDialog& preview, QString path) : path_(std::move(path))
    {
        preview.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* dialog = qobject_cast<QPrintDialog*>(static_cast<QChildEvent*>(event)->child()))
                ProposePrintFile(*dialog, path_);
        return QObject::eventFilter(watched, event);
    }

private:
    QString path_;
};

void AddPageScript(QWebEnginePage* page, const char* name, const char* source)
{
    QWebEngineScript script;
    script.setName(QString::fromLatin1(name));
    script.setSourceCode(QString::fromLatin1(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);
}

} // namespace

QImage WebEngineHtml::OnWhite(const QImage& page)
{
    QImage sheet(page.size(), QImage::Format_RGB888);
    if (sheet.isNull())
        return sheet;
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, page);
    return sheet;
}

WebEngineHtml::WebEngineHtml(QWidget* parent, Dialogs* dialogs, HtmlEngineHost* host)
    : QWidget(parent), dialogs_(dialogs), host_(host), view_(new QWebEngineView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName(QStringLiteral("webView"));

    // Pages without a charset are in the system code page.
    view_->settings()->setDefaultTextEncoding(QStringLiteral("Big5"));

    AddPageScript(view_->page(), "legacy-opacity", kLegacyOpacityScript);
    AddPageScript(view_->page(), "hide-missing-pictures", kHideMissingPicturesScript);

    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        emit LoadFinished(ok);
        emit NavigateComplete2(LocationURL());
    });
}

WebEngineHtml::~WebEngineHtml() { DisconnectDescendants(*this); }

void WebEngineHtml::Load(const QUrl& url)
{
    view_->load(url);
}

bool WebEngineHtml::ExecWB(int command, int)
{
    switch (command) {
    case OLECMDID_SAVEAS: return SaveAs();
    case OLECMDID_PRINT: return PrintWithDialog();
    case OLECMDID_PRINTPREVIEW: return PrintPreview();
    default: return true;
    }
}

void WebEngineHtml::GoBack()
{
    view_->back();
}

void WebEngineHtml::GoForward()
{
    view_->forward();
}

void WebEngineHtml::Stop()
{
    view_->stop();
}

void WebEngineHtml::Refresh()
{
    view_->reload();
}

QString WebEngineHtml::LocationURL() const
{
    return view_->url().toString();
}

void WebEngineHtml::RunScriptAndWait(const QString& script)
{
    auto pending = std::make_shared<Pending>();
    view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [pending](const QVariant&) {
        pending->done = true;
        pending->loop.quit();
    });
    Wait(pending);
}

QByteArray WebEngineHtml::PrintToPdf(const QPageLayout& layout, const QPageRanges& ranges)
{
    const QPageLayout printLayout = PrintLayout(layout);
    // The printout lays the page out at the paper's width, rounded to
    // whole CSS pixels.
    const QString layOut = AddPrintStyleScript(printLayout.paintRect(QPageLayout::Point).size() * 96 / 72);
    RunScriptAndWait(layOut);
    // The page is being replaced (the report written again after an entry;
    // the script's round trip lets a load asked for just before show): the
    // new page is laid out and printed once it is there.
    if (view_->page()->isLoading()) {
        WaitForLoad(view_->page());
        RunScriptAndWait(RemovePrintStyleScript());
        RunScriptAndWait(layOut);
    }
    auto pending = std::make_shared<Pending>();
    view_->page()->printToPdf(
        [pending](const QByteArray& pdf) {
            pending->data = pdf;
            pending->done = true;
            pending->loop.quit();
        },
        printLayout, ranges);
    Wait(pending);
    view_->page()->runJavaScript(RemovePrintStyleScript(), QWebEngineScript::ApplicationWorld);
    return pending->data;
}

bool WebEngineHtml::PrintPdfPages(const QByteArray& pdf, QPrinter* printer, int dpi)
{
    // QPdfDocument reads a file at once; a buffer would be read later.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    // The PDF's pages are whole sheets with their margins drawn in.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF sheet = printer->paperRect(QPrinter::DevicePixel);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer->newPage())
            return false;
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
        const QImage image = OnWhite(document.render(page, pixels));
        if (image.isNull())
            return false;
        painter.drawImage(QRectF(QPointF(0, 0), sheet.size()), image);
    }
    return painter.end();
}

bool WebEngineHtml::PrintAt(QPrinter* printer, int maxDpi)
{
    const QPageRanges ranges =
        printer->printRange() == QPrinter::PageRange ? printer->pageRanges() : QPageRanges();
    const QByteArray pdf = PrintToPdf(printer->pageLayout(), ranges);
    if (pdf.isEmpty())
        return false;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        QSaveFile out(printer->outputFileName());
        return out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() && out.commit();
    }
    return PrintPdfPages(pdf, printer, std::min(printer->resolution(), maxDpi));
}

bool WebEngineHtml::PrintTo(QPrinter* printer)
{
    return PrintAt(printer, kMaxPrintDpi);
}

bool WebEngineHtml::SaveTo(const QString& path)
{
    const QUrl url = view_->url();
    const QFileInfo source(url.isLocalFile() ? url.toLocalFile() : QString());
    if (url.isLocalFile() && !source.isDir()) {
        // The page as it lies on disk, byte for byte; a page whose file has
        // gone cannot be saved as it is.
        QFile in(source.absoluteFilePath());
        if (!source.isFile() || !in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return false;
        QSaveFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    }
    return SavePage(path);
}

bool WebEngineHtml::SavePage(const QString& path)
{
    // WebEngine saves in the background; the result is known once its
    // download has finished. A save it never starts is a failure, not a wait
    // for ever.
    bool done = false;
    bool saved = false;
    QEventLoop loop;
    QTimer noDownload;
    noDownload.setSingleShot(true);
    connect(&noDownload, &QTimer::timeout, &loop, [&] {
        done = true;
        loop.quit();
    });
    const auto requested =
        connect(view_->page()->profile(), &QWebEngineProfile::downloadRequested, &loop,
                [&](QWebEngineDownloadRequest* download) {
                    if (!download->isSavePageDownload())
                        return;
                    noDownload.stop();
                    const auto finished = [&, download] {
                        if (!download->isFinished())
                            return;
                        saved = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
                        done = true;
                        loop.quit();
                    };
                    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, &loop, finished);
                    finished();
                });
    noDownload.start(30000);
    view_->page()->save(path, QWebEngineDownloadRequest::SingleHtmlSaveFormat);
    if (!done)
        loop.exec();
    disconnect(requested);
    return saved;
}

bool WebEngineHtml::SaveAs()
{
    if (!dialogs_)
        return true;
    FileDialogRequest request;
    request.filter = QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("htm");
    request.initialDir = dialogs_->CaseFolder();
    const QUrl url = view_->url();
    if (url.isLocalFile())
        request.fileName = QFileInfo(url.toLocalFile()).fileName();
    request.overwritePrompt = true;
    request.pathMustExist = true;
    const QString path = dialogs_->SaveFileName(request);
    if (path.isEmpty())
        return true;
    const BusyWork busy(*this, OLECMDID_SAVEAS);
    return SaveTo(path);
}

bool WebEngineHtml::PrintWithDialog()
{
    if (!dialogs_)
        return true;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageLayout(PrintLayout(printer_->pageLayout()));
    printer_->setDocName(printName_);
    if (!dialogs_->PrintDialog(*printer_))
        return true;
    const BusyWork busy(*this, OLECMDID_PRINT);
    return PrintTo(printer_.get());
}

bool WebEngineHtml::PrintPreview()
{
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageLayout(PrintLayout(printer_->pageLayout()));
    printer_->setDocName(printName_);
    QPrintPreviewDialog preview(printer_.get(), this);
    FitPreviewToScreen(preview, this);
    std::unique_ptr<PreviewPrintProposal> proposal;
    if (dialogs_) proposal = std::make_unique<PreviewPrintProposal>(preview, dialogs_->PrintFileProposal(printName_));
    bool ok = true;
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &ok](QPrinter* printer) {
        // The preview's pages are recorded as pictures; the dialog's own
        // Print button asks again for the real pages.
        const bool onScreen = printer->paintEngine()->type() == QPaintEngine::Picture;
        const BusyWork busy(*this, onScreen ? OLECMDID_PRINTPREVIEW : OLECMDID_PRINT);
        ok = PrintAt(printer, onScreen ? kPreviewDpi : kMaxPrintDpi) && ok;
    });
    preview.exec();
    return ok;
}

} // namespace platform
