#pragma once
// A printout read back from its PDF file with QtPdf, page by page: what a
// reader of the paper finds on each sheet.

#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

struct Printout {
    // Each page's text without blanks and line breaks, so that a text found
    // is found however the page wrapped it.
    QStringList pages;
    // Where each page's text lies and the page's size, in points.
    QList<QRectF> textBounds;
    QList<QSizeF> pageSizes;

    static QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

    // The first page that holds text (blanks ignored), -1 when none does.
    int PageOf(const QString& text) const
    {
        const QString wanted = Squeezed(text);
        for (int p = 0; p < pages.size(); ++p)
            if (pages[p].contains(wanted)) return p;
        return -1;
    }

    // The last page that holds text (blanks ignored), -1 when none does.
    int LastPageOf(const QString& text) const
    {
        const QString wanted = Squeezed(text);
        for (int p = static_cast<int>(pages.size()) - 1; p >= 0; --p)
            if (pages[p].contains(wanted)) return p;
        return -1;
    }

    // An empty printout when the file is not a PDF.
    static Printout Read(const QString& path)
    {
        Printout printout;
        QPdfDocument document;
        if (document.load(path) != QPdfDocument::Error::None) return printout;
        for (int p = 0; p < document.pageCount(); ++p) {
            const QPdfSelection text = document.getAllText(p);
            printout.pages << Squeezed(text.text());
            printout.textBounds << text.boundingRectangle();
            printout.pageSizes << document.pagePointSize(p);
        }
        return printout;
    }
};

// Printouts of a page with a text of more and more words, each printed once.
// More words move the page's later rows down the sheets; WordsBeforeMove
// searches the number of words after which one more moves a text to the
// next page, wherever the fonts put that break.
class GrowingPrintout {
public:
    explicit GrowingPrintout(std::function<Printout(int words)> print) : print_(std::move(print)) {}

    const Printout& With(int words)
    {
        auto it = seen_.find(words);
        if (it == seen_.end()) it = seen_.emplace(words, print_(words)).first;
        return it->second;
    }

    // The most words with which text (its last place) is still on the page
    // it has without words; -1 when it stays there up to `most` words.
    int WordsBeforeMove(const QString& text, int most)
    {
        const int page = With(0).LastPageOf(text);
        int lo = 0;
        int hi = 16;
        while (With(hi).LastPageOf(text) == page) {
            lo = hi;
            hi *= 2;
            if (hi > most) return -1;
        }
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (With(mid).LastPageOf(text) == page ? lo : hi) = mid;
        }
        return lo;
    }

private:
    std::function<Printout(int)> print_;
    std::map<int, Printout> seen_;
};
