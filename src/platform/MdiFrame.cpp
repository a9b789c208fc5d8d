#include "platform/MdiFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

QRect ToRect(const Box& box) { return QRect(box.x, box.y, box.width, box.height); }

// Topmost first, as the windows are seen.
QList<QMdiSubWindow*> TopFirst(const QMdiArea& area)
{
    QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::StackingOrder);
    std::reverse(windows.begin(), windows.end());
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : windows)
        if (!window->isHidden()) shown.append(window);
    return shown;
}

// Places the minimized windows, the oldest leftmost, and returns the height
// left above them.
int PlaceIcons(QMdiArea& area)
{
    const QSize client = area.viewport()->size();
    QList<QMdiSubWindow*> icons;
    std::vector<Extent> sizes;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (window->isHidden() || !window->isMinimized()) continue;
        icons.append(window);
        sizes.push_back({window->width(), window->height()});
    }
    const std::vector<Box> boxes = IconRowBoxes(sizes, client.width(), client.height());
    for (qsizetype i = 0; i < icons.size(); ++i)
        icons[i]->setGeometry(ToRect(boxes[static_cast<std::size_t>(i)]));
    return HeightAboveIcons(boxes, client.height());
}

// The windows to be tiled or cascaded, each back from maximized.
QList<QMdiSubWindow*> Restored(const QList<QMdiSubWindow*>& windows)
{
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* window : windows) {
        if (window->isMinimized()) continue;
        if (window->isMaximized()) window->showNormal();
        open.append(window);
    }
    return open;
}

} // namespace

void TileSubWindows(QMdiArea& area, TileMode mode)
{
    const QList<QMdiSubWindow*> windows = TopFirst(area);
    if (windows.isEmpty()) return;
    const int height = PlaceIcons(area);
    const QList<QMdiSubWindow*> open = Restored(windows);
    const std::vector<Box> boxes = TileBoxes(static_cast<int>(open.size()), area.viewport()->width(), height, mode);
    for (qsizetype i = 0; i < open.size(); ++i)
        open[i]->setGeometry(ToRect(boxes[static_cast<std::size_t>(i)]));
}

void CascadeSubWindows(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = TopFirst(area);
    if (windows.isEmpty()) return;
    const int height = PlaceIcons(area);
    const QList<QMdiSubWindow*> open = Restored(windows);
    if (open.isEmpty()) return;
    // One title bar further per window, so every caption stays readable.
    const QMdiSubWindow* sample = open.front();
    const int step = sample->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sample) +
                     sample->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sample);
    const std::vector<Box> boxes = CascadeBoxes(static_cast<int>(open.size()), area.viewport()->width(), height, step);
    // The topmost window ends up in front, furthest down and right.
    for (qsizetype i = open.size() - 1, k = 0; i >= 0; --i, ++k) {
        open[i]->setGeometry(ToRect(boxes[static_cast<std::size_t>(k)]));
        open[i]->raise();
    }
}

void ArrangeIcons(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = TopFirst(area);
    if (windows.isEmpty()) return;
    PlaceIcons(area);
}

KeyboardMemory::KeyboardMemory(QMdiArea* area) : QObject(area), area_(area)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Remember(now); });
    connect(area, &QMdiArea::subWindowActivated, this, &KeyboardMemory::ReturnDisplaced);
}

void KeyboardMemory::Remember(QWidget* now)
{
    if (!now) return;
    QMdiSubWindow* window = nullptr;
    for (QWidget* up = now->parentWidget(); up && !window; up = up->parentWidget()) {
        auto* candidate = qobject_cast<QMdiSubWindow*>(up);
        if (candidate && candidate->mdiArea() == area_) window = candidate;
    }
    if (!window) return;
    // A window going out of sight hands its keyboard on to its next control
    // by itself; that is not where the user left it, and the window would
    // come back with it there.
    if (!now->isVisible()) {
        if (fields_.contains(window)) displaced_.insert(window, now);
        return;
    }
    // Back in sight, the window takes the keyboard where its hiding had put
    // it: when it comes forward, which may be only once a message box or
    // dialog has closed (the close of the window that was in front). It goes
    // back where the user left it, unless a click put it there.
    if (displaced_.contains(window)) {
        const QPointer<QWidget> field = fields_.value(window);
        if (displaced_.value(window) == now && field && QGuiApplication::mouseButtons() == Qt::NoButton) {
            // Once the window is the active one, if not yet now.
            GiveBack(window, field);
            return;
        }
        displaced_.remove(window);
    }
    if (!fields_.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] {
            fields_.remove(window);
            displaced_.remove(window);
        });
    fields_.insert(window, now);
}

void KeyboardMemory::ReturnDisplaced(QMdiSubWindow* window)
{
    if (!window || !displaced_.contains(window)) return;
    // While the keyboard is where the hiding put it; when it comes there
    // only later, its arrival gives it back.
    const auto giveBack = [this, target = QPointer<QMdiSubWindow>(window)] {
        const QWidget* displaced = displaced_.value(target);
        if (displaced && QApplication::focusWidget() == displaced) GiveBack(target, fields_.value(target));
    };
    giveBack();
    QTimer::singleShot(0, this, giveBack);
}

QWidget* KeyboardMemory::Field(const QMdiSubWindow* window) const
{
    if (!window || !window->widget()) return nullptr;
    const auto takes = [window](const QWidget* control) {
        return control->focusPolicy() != Qt::NoFocus && control->isEnabled() && control->isVisibleTo(window);
    };
    QWidget* field = fields_.value(window);
    if (field && window->isAncestorOf(field) && takes(field)) return field;
    const QWidget* widget = window->widget();
    for (QWidget* next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus && next->testAttribute(Qt::WA_InputMethodEnabled) && takes(next))
            return next;
    }
    return nullptr;
}

void KeyboardMemory::GiveBack(QMdiSubWindow* window, QWidget* field)
{
    // Given as the window's own activation gives it: the control that had
    // it meanwhile is not left by the user.
    if (window && field && area_->activeSubWindow() == window && !field->hasFocus())
        field->setFocus(Qt::ActiveWindowFocusReason);
}

void KeyboardMemory::Activate(QMdiSubWindow* window)
{
    // Taken before the activation, which may put the keyboard elsewhere.
    Restore(window, Field(window));
}

void KeyboardMemory::KeepFront(const std::function<void()>& command)
{
    const QPointer<QMdiSubWindow> front = area_->activeSubWindow();
    const QPointer<QWidget> field = Field(front);
    command();
    if (front) Restore(front, field);
}

void KeyboardMemory::Restore(QMdiSubWindow* window, QWidget* field)
{
    if (!window) return;
    const QPointer<QWidget> kept = field;
    area_->setActiveSubWindow(window);
    GiveBack(window, kept);
    QTimer::singleShot(0, this, [this, target = QPointer<QMdiSubWindow>(window), kept] { GiveBack(target, kept); });
}

} // namespace platform
