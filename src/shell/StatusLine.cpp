#include "shell/StatusLine.h"

#include <QPainter>
#include <QRect>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace shell {
namespace {
// Panels are sunken boxes separated by a small gap, below a thin top border.
constexpr int kTopBorder = 2;
constexpr int kGap = 2;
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
        painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(texts_[i], Qt::ElideRight, box.width() - 6));
    }
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    emit resized();
}

} // namespace shell
