/*
 * Draws each speed-button picture in code on an 18 by 18 transparent pixmap and wraps it in an
 * icon. SpeedGlyph sets up the antialiased painter, and Draw picks the shapes by the button's
 * object name. Page, Window and Arrow are shared shapes that draw with whatever pen the caller has
 * set. A name that Draw does not know leaves the pixmap fully transparent.
 */
#include "shell/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstring>

namespace shell {
namespace {

// Edge length in pixels of every glyph; all coordinates in Draw assume this 18 by 18 grid.
constexpr int kSize = 18;

// A sheet with its top-right corner cut off 4 pixels along each edge. The brush stays white
// afterwards, so the caller sets its own brush before the next filled shape.
void Page(QPainter& p, QRectF r)
{
    p.setBrush(Qt::white);
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.drawPath(path);
}

// A white window with a 3-pixel navy title strip across its top edge, drawn over the body.
void Window(QPainter& p, QRectF r)
{
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
}

// With left true the tip sits at x 2, otherwise at x 16. The 4-pixel shaft runs from y 7 to 11 and
// the head spans y 3 to 15.
void Arrow(QPainter& p, bool left)
{
    p.setBrush(QColor(0, 128, 0));
    QPolygonF head;
    if (left)
        head << QPointF(2, 9) << QPointF(9, 3) << QPointF(9, 7) << QPointF(16, 7)
             << QPointF(16, 11) << QPointF(9, 11) << QPointF(9, 15);
    else
        head << QPointF(16, 9) << QPointF(9, 3) << QPointF(9, 7) << QPointF(2, 7)
             << QPointF(2, 11) << QPointF(9, 11) << QPointF(9, 15);
    p.drawPolygon(head);
}

// Names are compared by content, one branch each. The .5 offsets centre the 1-pixel pen on pixel
// centres, so the antialiased outlines stay sharp.
void Draw(QPainter& p, const char* name)
{
    const auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
    p.setPen(QPen(Qt::black, 1));
    if (is("sbtn_new")) {
        Page(p, QRectF(3.5, 1.5, 11, 15));
    } else if (is("sbtn_open")) {
        p.setBrush(QColor(255, 220, 100));
        p.drawRect(QRectF(1.5, 5.5, 13, 10));
        p.setBrush(QColor(240, 190, 60));
        p.drawPolygon(QPolygonF() << QPointF(4.5, 8.5) << QPointF(17.5, 8.5) << QPointF(14.5, 15.5)
                                  << QPointF(1.5, 15.5));
    } else if (is("sbtn_save")) {
        p.setBrush(QColor(40, 40, 160));
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5.5, 10.5, 7, 5));
    } else if (is("sbtn_cut")) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 11.5, 5, 5));
        p.drawEllipse(QRectF(10.5, 11.5, 5, 5));
        p.drawLine(QPointF(6, 12), QPointF(12, 2));
        p.drawLine(QPointF(12, 12), QPointF(6, 2));
    } else if (is("sbtn_copy")) {
        Page(p, QRectF(1.5, 1.5, 9, 11));
        Page(p, QRectF(7.5, 5.5, 9, 11));
    } else if (is("sbtn_paste")) {
        p.setBrush(QColor(160, 110, 50));
        p.drawRect(QRectF(2.5, 3.5, 11, 13));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5.5, 1.5, 5, 3));
        Page(p, QRectF(8.5, 7.5, 8, 9));
    } else if (is("sbtn_title")) {
        Window(p, QRectF(1.5, 2.5, 7, 13));
        Window(p, QRectF(9.5, 2.5, 7, 13));
    } else if (is("sbtn_caste")) {
        Window(p, QRectF(1.5, 1.5, 10, 9));
        Window(p, QRectF(4.5, 4.5, 10, 9));
        Window(p, QRectF(7.5, 7.5, 10, 9));
    } else if (is("sbtn_arrange")) {
        Window(p, QRectF(1.5, 11.5, 7, 5));
        Window(p, QRectF(9.5, 11.5, 7, 5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 15, 8));
    } else if (is("sbtn_print")) {
        Page(p, QRectF(4.5, 1.5, 9, 6));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(QRectF(1.5, 7.5, 15, 6));
        Page(p, QRectF(4.5, 11.5, 9, 5));
    } else if (is("sbtn_vbw")) {
        p.setBrush(QColor(0, 128, 128));
        p.drawRect(QRectF(1.5, 1.5, 15, 11));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(QRectF(5.5, 13.5, 7, 3));
        // The pen turns white for the screen's circle only; the grey brush from the stand is still
        // in effect.
        p.setPen(QPen(Qt::white, 1));
        p.drawEllipse(QRectF(5.5, 3.5, 7, 7));
    } else if (is("sbtn_undo")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 160), 2));
        // Angles are in sixteenths of a degree: the arc starts at 12 o'clock and sweeps 240
        // degrees clockwise.
        p.drawArc(QRectF(4, 4, 11, 10), 90 * 16, -240 * 16);
        p.setBrush(QColor(0, 0, 160));
        // No pen, so the arrowhead is filled without a black outline.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF() << QPointF(1, 5) << QPointF(8, 1) << QPointF(8, 9));
    } else if (is("sbtn_ff")) {
        Arrow(p, true);
    } else if (is("sbtn_bb")) {
        Arrow(p, false);
    } else if (is("sbtn_stop")) {
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(6, 6), QPointF(12, 12));
        p.drawLine(QPointF(12, 6), QPointF(6, 12));
    } else if (is("sbtn_refresh")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 128, 0), 2));
        // The arc starts at 60 degrees and sweeps 300 degrees counterclockwise, leaving a
        // 60-degree gap where the arrowhead is drawn.
        p.drawArc(QRectF(3, 3, 12, 12), 60 * 16, 300 * 16);
        p.setBrush(QColor(0, 128, 0));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF() << QPointF(10, 0) << QPointF(16, 3) << QPointF(10, 7));
    } else if (is("sbtn_uhome")) {
        p.setBrush(QColor(180, 40, 40));
        p.drawPolygon(QPolygonF() << QPointF(9, 1.5) << QPointF(17, 8.5) << QPointF(1, 8.5));
        p.setBrush(QColor(255, 240, 200));
        p.drawRect(QRectF(3.5, 8.5, 11, 8));
        p.setBrush(QColor(120, 70, 20));
        p.drawRect(QRectF(7.5, 11.5, 3, 5));
    } else if (is("sbtn_search")) {
        p.setBrush(QColor(220, 240, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(10.5, 10.5), QPointF(16, 16));
    }
}

} // namespace

QIcon SpeedGlyph(const char* buttonName)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block so painting has ended before the pixmap is turned
        // into the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, buttonName);
    }
    return QIcon(pixmap);
}

} // namespace shell
