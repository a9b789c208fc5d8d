#pragma once
// Colours and small look helpers shared by the analysis window's source
// files.

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QString>
#include <QValidator>
#include <QWidget>

namespace formlook {

// Enabled input fields are light yellow.
inline const QColor kInputColor{0xFF, 0xFF, 0x80};
// Text of the non-weaving (A-C, B-D) and the weaving (A-D, B-C) movements.
inline const QColor kNonWeavingColor{0x00, 0x00, 0xFF};
inline const QColor kWeavingColor{0x00, 0x80, 0x00};
inline const QColor kMaroon{0x80, 0x00, 0x00};
constexpr int kEditHeight = 21;

inline QColor MovementColor(int m) { return m < 2 ? kNonWeavingColor : kWeavingColor; }

inline void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A number the program writes and the user only reads (the passenger-car
// equivalents, fw): no typing and no tab stop, on the button face, its text
// in the window's text colour as a read-only edit shows it. A field that is
// off because it does not apply keeps the greyed text of every disabled
// control.
inline void SetDisplayOnly(QLineEdit* edit, const QPalette& window)
{
    edit->setEnabled(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, window.color(QPalette::Button));
    palette.setColor(QPalette::Disabled, QPalette::Text, window.color(QPalette::Active, QPalette::WindowText));
    edit->setPalette(palette);
}

inline void SetBold(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// A hint in the class library's form: "tooltip|status text", or one text
// for both. Null: no hint.
inline void SetHint(QWidget* widget, const char* hint)
{
    if (!hint) return;
    const QString text = QString::fromUtf8(hint);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    widget->setToolTip(bar < 0 ? text : text.left(bar));
    widget->setStatusTip(bar < 0 ? text : text.mid(bar + 1));
}

// A limit on the length of what the user types into an edit. Unlike the
// edit's own maximum length it leaves a longer text that the program writes
// whole ("0.535" in a four-character fhv field), and such a text may still
// be shortened.
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(QLineEdit* edit, int maxLength)
        : QValidator(edit), edit_(edit), max_(maxLength), last_(static_cast<int>(edit->text().size()))
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = static_cast<int>(text.size()); });
        edit->setValidator(this);
    }

    int MaxLength() const { return max_; }

    State validate(QString& input, int&) const override
    {
        // A text the program writes leaves the edit unmodified.
        if (!edit_->isModified()) return Acceptable;
        const auto length = static_cast<int>(input.size());
        return length > max_ && length > last_ ? Invalid : Acceptable;
    }

private:
    const QLineEdit* edit_;
    int max_;
    int last_; // length of the text before the change being validated
};

inline void SetMaxLength(QLineEdit* edit, int maxLength) { new TypedLengthLimit(edit, maxLength); }

} // namespace formlook
