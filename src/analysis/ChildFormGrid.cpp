// The demand grid created in code, the quick menu and the moves about the
// data area: scrolling to a section, the wheel, hiding and showing the basic
// data, the reference table and the hidden language button.
#include "analysis/ChildForm.h"
#include "weave/EditionProfile.h"
#include "analysis/ChildFormTexts.h"
#include "analysis/FormLook.h"
#include "analysis/UpDown.h"
#include "platform/core/Codepage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {

using namespace formlook;

// Background of the section chosen in the quick menu; the other sections go back to the palette's
// button colour.
const QColor kHighlight(0xC0, 0xDC, 0xC0);
const QColor kEqflowBackground(0xFF, 0xFB, 0xF0);
// Top of the first class row of PCU edits; row c sits at 28 + 24c, so row 3 is at 100 and the fhv
// row under it at 123.
constexpr int kPcuEditTop = 28;

// Marks a control as owned by the group box it stands in; the box's other
// children (the form's captions) are not.
constexpr const char* kOwnedProperty = "ownedByBox";

// Sets the property before reparenting, so OwnedControls finds the control. Owned children come
// back in the order they were parented, which is the order of creation.
template <class Control>
Control* Owned(QGroupBox* box, Control* control)
{
    control->setProperty(kOwnedProperty, true);
    control->setParent(box);
    return control;
}

// Places movement column m at x = 128 + 65m (m = 2 gives 258) and names it name_m. A maxLength of
// 0 leaves the edit without a typed length limit.
QLineEdit* GridEdit(QGroupBox* box, const char* name, int m, int top, int width, int maxLength, const QString& text)
{
    auto* edit = Owned(box, new QLineEdit);
    edit->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(m));
    edit->setGeometry(128 + 65 * m, top, width, kEditHeight);
    if (maxLength > 0) SetMaxLength(edit, maxLength);
    edit->setText(text);
    return edit;
}

// The text colour comes from the movement, so each column keeps one colour. Alphanumeric fields
// turn off the input method.
void InputLook(QLineEdit* edit, int m, bool yellow, bool alphanumeric)
{
    if (yellow) SetColor(edit, QPalette::Base, kInputColor);
    SetColor(edit, QPalette::Text, MovementColor(m));
    if (alphanumeric) edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace

// Skips the box's other children, which lack the property, and keeps the children order, so the
// result follows creation order.
QList<QObject*> TChiForm::OwnedControls(const QObject* box)
{
    QList<QObject*> owned;
    for (QObject* child : box->children())
        if (child->property(kOwnedProperty).toBool()) owned.append(child);
    return owned;
}

// Returns -1 for null, for a control without a parent, or for one that is not owned. In each grid
// box, rows of four are created one movement after another, so index % 4 is the movement and, in
// the share box, index / 4 is the class (edt_percent[2][1] has index 9).
int TChiForm::OwnedIndex(const QObject* control)
{
    if (!control || !control->parent()) return -1;
    return static_cast<int>(OwnedControls(control->parent()).indexOf(const_cast<QObject*>(control)));
}

void TChiForm::CreateFlowGrid()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    for (int m = 0; m < 4; ++m) {
        edt_flow[m] = GridEdit(gbox_flowdata, "edt_flow", m, 50, 50, 5, QStringLiteral("0"));
        InputLook(edt_flow[m], m, true, true);
        SetHint(edt_flow[m], t.QHint);
    }
    for (int m = 0; m < 4; ++m) {
        edt_PHF[m] = GridEdit(gbox_flowdata, "edt_PHF", m, 85, 37, 4, QStringLiteral("0.9"));
        InputLook(edt_PHF[m], m, true, true);
        SetHint(edt_PHF[m], t.PHFHint);
    }
    for (int m = 0; m < 4; ++m) {
        // Each up-down sits one pixel right of its PHF edit, on the same row, at 13 by 21 pixels.
        UD_PHF[m] = Owned(gbox_flowdata, new TUpDown);
        UD_PHF[m]->setObjectName(QStringLiteral("UD_PHF_%1").arg(m));
        UD_PHF[m]->setGeometry(edt_PHF[m]->geometry().right() + 1, edt_PHF[m]->y(), 13, 21);
        UD_PHF[m]->SetPosition(90);
        UD_PHF[m]->SetMax(100);
        UD_PHF[m]->SetMin(25);
        SetHint(UD_PHF[m], t.PHFHint);
    }
    for (int m = 0; m < 4; ++m) {
        // The peak-15-minute row lies 35 pixels below the PHF row (85 gives 120). It keeps the
        // default base colour instead of the yellow input colour.
        edt_p15flow[m] = GridEdit(gbox_flowdata, "edt_p15flow", m, edt_PHF[m]->y() + 35, 50, 5, QStringLiteral("0"));
        InputLook(edt_p15flow[m], m, false, true);
        SetHint(edt_p15flow[m], t.qHint);
    }
    for (int c = 0; c < 4; ++c) {
        for (int m = 0; m < 4; ++m) {
            QLineEdit*& edit = edt_percent[c][m];
            // Class rows start at 20 + 32c (20, 52, 84, 116). The name is replaced next because
            // GridEdit only encodes the movement.
            edit = GridEdit(gbox_percent, "edt_percent", m, 20 + 32 * c, 50, 3, QStringLiteral("25"));
            edit->setObjectName(QStringLiteral("edt_percent_%1_%2").arg(c).arg(m));
            InputLook(edit, m, true, false);
            SetHint(edit, t.mixHint);
        }
    }
    for (int c = 0; c < 4; ++c) {
        for (int m = 0; m < 4; ++m) {
            QLineEdit*& edit = edt_pcu[c][m];
            // These edits get no length limit and no text; they are display-only.
            edit = GridEdit(gbox_pcu, "edt_pcu", m, kPcuEditTop + 24 * c, 50, 0, QString());
            edit->setObjectName(QStringLiteral("edt_pcu_%1_%2").arg(c).arg(m));
            SetDisplayOnly(edit, palette());
        }
    }
    for (int m = 0; m < 4; ++m) {
        const QRect below = edt_pcu[3][m]->geometry();
        // The fhv row goes 23 pixels under the last PCU row: 100 + 23 = 123.
        edt_fhv[m] = GridEdit(gbox_pcu, "edt_fhv", m, below.y() + 23, 50, 4, QStringLiteral("0.535"));
        edt_fhv[m]->move(below.x(), below.y() + 23);
        SetBold(edt_fhv[m]);
    }
    for (int m = 0; m < 4; ++m) {
        QLabel*& label = lab_eqflow[m];
        // Result labels are spaced 120 pixels apart from x = 162. setAutoFillBackground is needed
        // for the Window colour to be painted.
        label = Owned(gbox_result, new QLabel(QStringLiteral("0")));
        label->setObjectName(QStringLiteral("lab_eqflow_%1").arg(m));
        label->setGeometry(162 + 120 * m, 50, 65, 17);
        label->setAutoFillBackground(true);
        SetColor(label, QPalette::Window, kEqflowBackground);
        SetColor(label, QPalette::WindowText, MovementColor(m));
        SetBold(label);
        label->setAlignment(Qt::AlignCenter);
    }
    // Cells are created after the form's own controls; within each box the
    // edits take the tab order of their creation.
    for (QGroupBox* box : {gbox_flowdata, gbox_percent, gbox_pcu}) {
        QWidget* previous = nullptr;
        // In the flow box the up-downs are owned too, so each one joins the chain after the whole
        // PHF row. Controls added to an already shown parent stay hidden until show().
        for (QObject* owned : OwnedControls(box)) {
            auto* widget = static_cast<QWidget*>(owned);
            if (previous) setTabOrder(previous, widget);
            previous = widget;
            widget->show();
        }
    }
    for (QLabel* label : lab_eqflow)
        label->show();
}

// The menu holds seven items: basic data, the five box titles, then Top. Items 0 to 5 match
// Sections() by index.
void TChiForm::BuildQuickMenu()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    cbo_fast = new QComboBox(mainContent_);
    cbo_fast->setObjectName(QStringLiteral("cbo_fast"));
    cbo_fast->setEditable(false);
    // The English list keeps the class library's default width of a combo.
    const int width = weave::Profile(edition_).quickMenuWidth;
    cbo_fast->setGeometry(lab_fast->x() + 84, lab_fast->y() - 4, width, 25);
    SetColor(cbo_fast, QPalette::Text, kMaroon);
    SetColor(cbo_fast, QPalette::ButtonText, kMaroon);
    SetColor(cbo_fast, QPalette::Base, kInputColor);
    SetColor(cbo_fast, QPalette::Button, kInputColor);
    cbo_fast->addItem(QString::fromUtf8(t.quickBasicData));
    for (QGroupBox* box : {gbox_geo, gbox_flowdata, gbox_percent, gbox_pcu, gbox_result})
        cbo_fast->addItem(box->title());
    cbo_fast->addItem(QString::fromUtf8(t.quickTop));
    // Starts on Top before the signals are connected, so building the menu neither scrolls nor
    // highlights.
    cbo_fast->setCurrentIndex(cbo_fast->count() - 1);
    cbo_fast->show();
    // A new choice raises both signals, so the handler can run twice; the second run sets the same
    // scroll value and colours.
    connect(cbo_fast, &QComboBox::currentIndexChanged, this, &TChiForm::cbo_fastChange);
    // Choosing the item that is already shown takes the user back to it too.
    connect(cbo_fast, &QComboBox::activated, this, &TChiForm::cbo_fastChange);
}

std::array<QWidget*, 6> TChiForm::Sections() const
{
    return {panel_basdata, gbox_geo, gbox_flowdata, gbox_percent, gbox_pcu, gbox_result};
}

// Index 0–5 scrolls to that section's y and highlights only it; index 6 (Top) scrolls to 0 and
// highlights nothing.
void TChiForm::cbo_fastChange()
{
    const int index = cbo_fast->currentIndex();
    // The combo reports -1 when it has no current item.
    if (index < 0) return;
    const std::array<QWidget*, 6> sections = Sections();
    const bool toSection = index < static_cast<int>(sections.size());
    QScrollBar* bar = sbox_data->verticalScrollBar();
    bar->setValue(toSection ? sections[static_cast<size_t>(index)]->y() : 0);
    for (size_t i = 0; i < sections.size(); ++i) {
        const bool chosen = toSection && static_cast<int>(i) == index;
        SetColor(sections[i], QPalette::Window, chosen ? kHighlight : palette().color(QPalette::Button));
    }
}

void TChiForm::sbox_dataClick() { sbox_data->setFocus(Qt::MouseFocusReason); }

// Works only once a click has focused the area. A wheel delta of 120 moves the bar from 300 to
// 180, toward the top.
void TChiForm::sbox_dataMouseWheel(int delta)
{
    if (!sbox_data->hasFocus()) return;
    QScrollBar* bar = sbox_data->verticalScrollBar();
    bar->setValue(bar->value() - delta);
}

// Chains the boxes downward with fixed gaps. With above at y 10 and height 100, geo goes to 115.
// The flow box shares geo's top, standing beside it.
void TChiForm::Restack(QWidget* above)
{
    gbox_geo->move(gbox_geo->x(), above->y() + above->height() + 5);
    gbox_flowdata->move(gbox_flowdata->x(), gbox_geo->y());
    gbox_percent->move(gbox_percent->x(), gbox_flowdata->y() + gbox_flowdata->height() + 8);
    gbox_pcu->move(gbox_pcu->x(), gbox_percent->y() + gbox_percent->height() + 9);
    btn_com->move(btn_com->x(), gbox_pcu->y() + gbox_pcu->height() + 5);
    gbox_result->move(gbox_result->x(), btn_com->y() + btn_com->height() + 5);
}

void TChiForm::SwapShown(QWidget* going, QWidget* coming, QWidget* focusTo)
{
    // Shown first so the focus can be handed to a visible widget.
    coming->show();
    // The focus goes with the clicked button to the one that takes its
    // place, in view: left to the tab chain it would land on the next field,
    // which leaving would then take for an entry.
    // The window's own focus, also while another program is in front.
    QWidget* focused = focusWidget();
    const bool handOver = focused && (focused == going || going->isAncestorOf(focused));
    if (handOver) focusTo->setFocus(Qt::OtherFocusReason);
    // Hidden only after the focus has moved, and restacked after hiding, so ensureWidgetVisible
    // sees final positions.
    going->hide();
    Restack(coming);
    if (handOver) sbox_data->ensureWidgetVisible(focusTo);
}

void TChiForm::btn_hideClick() { SwapShown(panel_basdata, btn_openfile, btn_openfile); }

void TChiForm::btn_openfileClick() { SwapShown(btn_openfile, panel_basdata, btn_hide); }

void TChiForm::gbox_seplosDblClick() { page_los->hide(); }

void TChiForm::sbox_mainDblClick() { page_los->show(); }

void TChiForm::btn_languageClick()
{
    // LangFlag alternates between 0 and 1. The button shows the name of the other language.
    if (LangFlag == 0) {
        LangFlag = 1;
        btn_language->setText(QStringLiteral("English"));
    } else {
        LangFlag = 0;
        btn_language->setText(QStringLiteral("中文"));
    }
    // Takes the byte in column LangFlag + 1 of the table's first row and converts it from the ANSI
    // code page as a one-character string.
    const char letter = LangTable.t[0][static_cast<size_t>(LangFlag + 1)];
    lab_anaman->setText(QString::fromStdString(platform::FromAnsi(std::string(1, letter))));
}
