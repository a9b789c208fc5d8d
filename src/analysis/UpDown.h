#pragma once
// Spin buttons standing beside an edit: a position between a minimum and a
// maximum, moved by the two arrows (or the arrow keys while focused) by the
// increment, never wrapping. With an associated edit each step starts from
// the edit's number and writes the new position into it, the way the
// class library's up-down control does; such a write is no user edit.

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>


class TUpDown : public QWidget {
    Q_OBJECT
public:
    enum Button { btNext, btPrev };

    explicit TUpDown(QWidget* parent = nullptr);

    int Position() const { return position_; }
    void SetPosition(int position); // limited to the range
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int min);
    void SetMax(int max);
    int Increment() const { return increment_; }
    void SetIncrement(int increment) { increment_ = increment; }
    QLineEdit* Associate() const { return associate_; }
    void SetAssociate(QLineEdit* edit);

    // One step as a click on a button does: the position moves (within the
    // range), an associated edit follows, then clicked() is sent.
    void Step(Button button);

    QSize sizeHint() const override { return {17, 21}; }

signals:
    // After every click on a button, also when the position stood at a limit.
    void clicked(TUpDown::Button button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Button ButtonAt(int y) const { return y < height() / 2 ? btNext : btPrev; }

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int increment_ = 1;
    QPointer<QLineEdit> associate_;
    QTimer repeat_;
    Button held_ = btNext;
    bool pressed_ = false;
};
