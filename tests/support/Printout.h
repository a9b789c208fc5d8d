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
