#include "shell/StatusLine.h"

#include <QPainter>
#include <QRect>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <qdrawutil.h>

namespace shell {
namespace {
// Panels are sunken boxes separated by a small gap, below a thin top border.
constexpr int kTopBorder = 2;
constexpr int kGap = 2;
// Room left and right of a panel's text.
constexpr int kTextMargin = 3;
} // namespace

StatusLine::StatusLine(std::vector<int> panelWidths, QWidget* parent)
    : QStatusBar(parent), widths_(std::move(panelWidths)), texts_(widths_.size())
{
    setSizeGripEnabled(false);
    setMinimumHeight(fontMetrics().height() + 6 + kTopBorder);
}

QRect StatusLine::PanelRect(int panel) const
{
    int left = 0;
    for (int i = 0; i < panel; ++i) left += widths_.at(i);
    const int right = panel + 1 == PanelCount() ? width() : left + widths_.at(panel) - kGap;
    return QRect(QPoint(left, kTopBorder), QPoint(right - 1, height() - 1));
}

void StatusLine::SetPanelText(int panel, const QString& text)
{
    if (texts_.at(panel) == text) return;
    texts_.at(panel) = text;
    update(PanelRect(panel));
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect box = PanelRect(i);
        if (box.width() < 2) continue; // beyond a narrow window's edge
        qDrawShadePanel(&painter, box, palette(), true, 1);
        painter.drawText(box.adjusted(kTextMargin, 0, -kTextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(texts_[i], Qt::ElideRight, box.width() - 2 * kTextMargin));
    }
}

QString PanelProgress::text() const
{
    // The style wraps a label at blanks; one line that fits is never wrapped.
    QString line = text_;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, width() - 2 * kTextMargin));
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    emit resized();
}

} // namespace shell
