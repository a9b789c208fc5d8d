#pragma once
// Finds the texts of a form that do not fit their controls at the fonts the
// controls use: a label whose text needs more lines (or a longer line) than
// its box holds, a button, check box or group box whose caption is wider
// than the control. Hidden controls are left out.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <string>
#include <vector>

namespace textfit {

inline std::string Describe(const QWidget& control, const QString& text, const QSize& needed, const QSize& room)
{
    const QString name = control.objectName().isEmpty() ? QStringLiteral("(unnamed)") : control.objectName();
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(name, text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height())
        .toStdString();
}

// What a label's text takes when laid out as the label paints it.
inline QSize LabelTextSize(const QLabel& label, int width)
{
    // The lines the text takes do not depend on where they stand upright.
    const int flags =
        static_cast<int>(label.alignment() & Qt::AlignHorizontal_Mask) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    return label.fontMetrics().boundingRect(QRect(0, 0, width, 100000), flags, label.text()).size();
}

// A caption as a button shows it: "&&" is one ampersand, a single "&"
// marks the mnemonic and takes no room.
inline QString ShownCaption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline std::vector<std::string> ClippedTexts(const QWidget& root)
{
    std::vector<std::string> clipped;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
        const int room = label->margin() + (label->indent() > 0 ? label->indent() : 0);
        const QRect box = label->contentsRect().adjusted(room, label->margin(), -room, -label->margin());
        const QSize needed = LabelTextSize(*label, box.width());
        if (needed.width() > box.width() || needed.height() > box.height())
            clipped.push_back(Describe(*label, label->text(), needed, box.size()));
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&root) || button->text().isEmpty()) continue;
        const QString caption = ShownCaption(button->text());
        int needed = button->fontMetrics().horizontalAdvance(caption);
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
            // Indicator, gap and text, as the style lays them out.
            needed = button->sizeHint().width();
        } else if (qobject_cast<const QPushButton*>(button)) {
            needed += 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        } else {
            continue;
        }
        if (needed > button->width())
            clipped.push_back(Describe(*button, caption, QSize(needed, 0), button->size()));
    }
    for (const QGroupBox* box : root.findChildren<QGroupBox*>()) {
        if (!box->isVisibleTo(&root) || box->title().isEmpty()) continue;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = box->alignment();
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int needed = box->fontMetrics().horizontalAdvance(ShownCaption(box->title()));
        if (title.left() + needed > box->width())
            clipped.push_back(Describe(*box, box->title(), QSize(title.left() + needed, 0), box->size()));
    }
    return clipped;
}

} // namespace textfit
