#pragma once
// A status bar divided into fixed-width panels with a text each, as the main
// window's status line has them; the last panel reaches the right edge.

#include <QProgressBar>
#include <QStatusBar>
#include <QString>
#include <vector>

class QRect;

namespace shell {

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    StatusLine(std::vector<int> panelWidths, QWidget* parent = nullptr);

    int PanelCount() const { return static_cast<int>(widths_.size()); }
    int PanelWidth(int panel) const { return widths_.at(panel); }
    // The panel's rectangle in the status line's client coordinates.
    QRect PanelRect(int panel) const;
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const { return texts_.at(panel); }

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<int> widths_;
    std::vector<QString> texts_;
};

// The loading progress bar that lies over a panel; it shows that panel's
// text, taken literally, in place of a percentage: on one line, cut with an
// ellipsis where it is longer than the bar.
class PanelProgress : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;
    QString text() const override;
    void SetText(const QString& text)
    {
        text_ = text;
        update();
    }

private:
    QString text_;
};

} // namespace shell
