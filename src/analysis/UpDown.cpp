/*
 * Drives the spin buttons. A left press steps once at once; after 400 ms the repeat timer steps
 * the held button every 100 ms until release, disabling, or a modal box ends it. Every step goes
 * through Step, which re-reads the associated edit, clamps, writes back and emits clicked.
 * Painting splits the widget into an upper next half and a lower previous half.
 */
#include "analysis/UpDown.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
    // Held down, a button repeats like the system's spin buttons.
    connect(&repeat_, &QTimer::timeout, this, [this] {
        // A modal box that a click opened takes the button's release: with
        // no button held any more, or while such a box is open, the repeat
        // ends instead of stepping on behind it.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || QApplication::activeModalWidget()) {
            pressed_ = false;
            repeat_.stop();
            update();
            return;
        }
        // After the first 400 ms delay, each further step follows 100 ms later.
        repeat_.setInterval(100);
        Step(held_);
    });
}

void TUpDown::SetPosition(int position)
{
    // The upper bound is never below min_, which keeps std::clamp's precondition. With min 5 and
    // max 3, the position becomes 5.
    position_ = std::clamp(position, min_, std::max(min_, max_));
    update();
}

void TUpDown::SetMin(int min)
{
    min_ = min;
    SetPosition(position_);
}

void TUpDown::SetMax(int max)
{
    max_ = max;
    SetPosition(position_);
}

void TUpDown::SetAssociate(QLineEdit* edit)
{
    associate_ = edit;
    // Writes the current position at once; setText leaves the edit unmodified, so the write does
    // not count as a user edit.
    if (associate_)
        associate_->setText(QString::number(position_));
}

void TUpDown::Step(Button button)
{
    if (associate_) {
        bool ok = false;
        // A number typed in the edit is the starting point, and text that is not a number is
        // ignored. With position 10, edit "50", increment 5 and max 100, the result is 55.
        const int typed = associate_->text().toInt(&ok);
        if (ok)
            SetPosition(typed);
    }
    SetPosition(position_ + (button == btNext ? increment_ : -increment_));
    if (associate_)
        associate_->setText(QString::number(position_));
    // Sent even when the clamp left the position unchanged at a limit.
    emit clicked(button);
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With an odd height, the lower half gets the extra pixel.
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton frame;
        frame.initFrom(this);
        frame.rect = halves[i];
        if (pressed_ && held_ == (i == 0 ? btNext : btPrev))
            frame.state |= QStyle::State_Sunken;
        else
            frame.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &frame, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(2, 2, -2, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &painter, this);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    pressed_ = true;
    held_ = ButtonAt(event->position().toPoint().y());
    Step(held_);
    repeat_.start(400);
    update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    repeat_.stop();
    update();
}

void TUpDown::keyPressEvent(QKeyEvent* event)
{
    // Only the arrow keys step; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Up)
        Step(btNext);
    else if (event->key() == Qt::Key_Down)
        Step(btPrev);
    else
        QWidget::keyPressEvent(event);
}

void TUpDown::changeEvent(QEvent* event)
{
    // The repeat callback checks only the mouse button and modal boxes, so disabling must stop a
    // held repeat here.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressed_ = false;
        repeat_.stop();
    }
    QWidget::changeEvent(event);
}
