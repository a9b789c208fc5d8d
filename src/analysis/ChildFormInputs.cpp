// The analysis window's input handling: the common validator pattern of every
// numeric field (through the input rules), the descriptive fields and the
// date, the up-downs and combos, the edit-state update of Paste, Copy and
// Cut, the Edit commands on the fields, the file panel, the Help menu, the
// calculation mode and the Calculate button.
//
// Events reach the handlers through the window's event filter: a key before
// the edit inserts its character, leaving a field as Enter once the focus has
// really moved within the window, a click or mouse release as the edit-state
// update. Signals that also fire when the program writes a control are not
// used: combos answer `activated` and the edit's `textEdited`, the date
// `dateChanged` with the program's writes blocked. One guard per window keeps
// a handler from running inside another one's message box.
#include "analysis/ChildForm.h"
#include "analysis/ChildFormTexts.h"
#include "analysis/FormLook.h"
#include "analysis/UpDown.h"
#include "weave/MixBalance.h"
#include "platform/Application.h"
#include "platform/QtStrings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using platform::FromStd;
using platform::ToStd;
using weave::InputField;

// Marks the window as running a handler for as long as it lives; handlers
// that find the mark set do nothing (they were reached from inside a
// message box of another one).
class TChiForm::Busy {
public:
    explicit Busy(TChiForm& form) : form_(form) { ++form_.busy_; }
    ~Busy() { --form_.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TChiForm& form_;
};

namespace {

// The combo's item the handlers last saw, so that choosing the shown item
// again is no change.
constexpr const char* kShownIndex = "shownIndex";

int VirtualKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TChiForm::VK_RETURN;
    case Qt::Key_F1:
        return TChiForm::VK_F1;
    default:
        return 0;
    }
}

// Tab and Shift+Tab (and Shift, which starts it) only move the focus: they
// are no keys of the field, and leaving a field by them is handled as leaving
// it by a click. Ctrl and Alt stay keys of the field: Ctrl marks a changed
// window before Ctrl+Z reaches the Undo command.
bool MovesFocusOnly(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
        return true;
    default:
        return false;
    }
}

bool IsEditCommandKey(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste);
}

// The case file is read line by line: a line break in a field becomes a blank.
QString WithoutLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// An edit's undo is one level deep: undoing again brings back what the undo
// took away, and a new change is what the next undo takes away.
void UndoOneLevel(QLineEdit* edit)
{
    if (edit->isRedoAvailable())
        edit->redo();
    else if (edit->isUndoAvailable())
        edit->undo();
}

bool HasLineBreak(const QString& text) { return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')); }

QString ApplicationTitle()
{
    const platform::Application* app = platform::Application::instance();
    return app ? app->Title() : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Wiring

void TChiForm::WireInputs()
{
    inputs_.clear();
    inputOrder_.clear();
    auto add = [this](QObject* watched, const Input& in) {
        inputs_.insert(watched, in);
        inputOrder_.push_back(watched);
        watched->installEventFilter(this);
    };
    auto numeric = [&](QWidget* watched, InputField field, QLineEdit* edit, TUpDown* upDown, bool mouseUp,
                       bool editCommands, int m = -1, int c = -1) {
        Input in;
        in.kind = Input::Numeric;
        in.field = field;
        in.edit = edit;
        in.upDown = upDown;
        in.m = m;
        in.c = c;
        in.mouseUp = mouseUp;
        in.editCommands = editCommands;
        add(watched, in);
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            textStates_[edit].pending = true;
            NoteUserChange(edit);
        });
    };

    // In the order in which changed fields are committed: the Edit commands'
    // list, then the speed limit and fhv.
    const std::pair<QLineEdit*, weave::OtherInput> descriptive[] = {
        {edt_anaman, weave::OtherInput::Anaman},     {edt_compan, weave::OtherInput::Compan},
        {edt_anatime, weave::OtherInput::Anatime},   {edt_FD, weave::OtherInput::FD},
        {edt_junction, weave::OtherInput::Junction}, {edt_jurisdict, weave::OtherInput::Jurisdict},
        {edt_anayear, weave::OtherInput::Anayear},   {edt_prodescript, weave::OtherInput::Prodescript},
    };
    for (const auto& [edit, other] : descriptive) {
        Input in;
        in.kind = Input::Descriptive;
        in.other = other;
        in.edit = edit;
        in.needsFocus = false;
        in.mouseUp = true;
        in.editCommands = true;
        add(edit, in);
        QLineEdit* const e = edit;
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (HasLineBreak(e->text())) {
                const int cursor = e->cursorPosition();
                e->setText(WithoutLineBreaks(e->text()));
                e->setCursorPosition(std::min(cursor, static_cast<int>(e->text().size())));
                e->setModified(true);
            }
            textStates_[e].pending = true;
            NoteUserChange(e);
        });
    }
    numeric(edt_nlan, InputField::Lanes, edt_nlan, UD_nlan, true, true);
    numeric(edt_wvlen, InputField::WvLen, edt_wvlen, UD_wvlen, true, true);
    numeric(edt_cross, InputField::Cross, edt_cross, UD_cross, true, true);
    numeric(edt_grad, InputField::Grade, edt_grad, UD_grad, true, true);
    // Each grid cell's movement (and class) from its place in its box.
    auto movement = [](const QObject* cell) { return OwnedIndex(cell) % 4; };
    for (QLineEdit* edit : edt_flow)
        numeric(edit, InputField::Flow, edit, nullptr, false, true, movement(edit));
    for (int m = 0; m < 4; ++m)
        numeric(edt_PHF[m], InputField::PHF, edt_PHF[m], UD_PHF[m], false, true, movement(edt_PHF[m]));
    for (QLineEdit* edit : edt_p15flow)
        numeric(edit, InputField::P15Flow, edit, nullptr, false, true, movement(edit));
    for (const auto& row : edt_percent)
        for (QLineEdit* edit : row)
            numeric(edit, InputField::Share, edit, nullptr, false, true, movement(edit), OwnedIndex(edit) / 4);
    numeric(edt_width, InputField::Width, edt_width, UD_width, true, true);
    numeric(cbo_limit, InputField::Limit, cbo_limit->lineEdit(), nullptr, false, false);
    for (QLineEdit* edit : edt_fhv)
        numeric(edit, InputField::Fhv, edit, nullptr, false, false, movement(edit));

    const std::pair<QWidget*, weave::OtherInput> helpOnly[] = {
        {DateTimePicker, weave::OtherInput::Date},
        {cbo_terr, weave::OtherInput::Terrain},
        {cbo_obs, weave::OtherInput::Obstacle},
    };
    for (const auto& [control, other] : helpOnly) {
        Input in;
        in.kind = control == DateTimePicker ? Input::Date : Input::HelpOnly;
        in.other = other;
        inputs_.insert(control, in);
        control->installEventFilter(this);
    }

    for (QObject* field : inputOrder_)
        Settle(inputs_.value(field).edit);
    Settle(cbo_terr);
    Settle(cbo_obs);

    connect(UD_nlan, &TUpDown::clicked, this, [this] { UD_nlanClick(); });
    connect(UD_width, &TUpDown::clicked, this, [this] { UD_widthClick(); });
    connect(UD_cross, &TUpDown::clicked, this, [this] { UD_crossClick(); });
    connect(UD_grad, &TUpDown::clicked, this, [this] { UD_gradClick(); });
    connect(UD_wvlen, &TUpDown::clicked, this, [this] { UD_wvlenClick(); });
    for (TUpDown* upDown : UD_PHF)
        connect(upDown, &TUpDown::clicked, this, [this, upDown] { UD_PHFClick(OwnedIndex(upDown) % 4); });

    connect(cbo_terr, &QComboBox::activated, this, [this](int index) {
        if (index != cbo_terr->property(kShownIndex).toInt()) cbo_terrChange();
    });
    connect(cbo_obs, &QComboBox::activated, this, [this](int index) {
        if (index != cbo_obs->property(kShownIndex).toInt()) cbo_obsChange();
    });
    // A choice from the list is a click, then a change; so is every edit of
    // the text.
    connect(cbo_limit, &QComboBox::activated, this, [this] {
        textStates_[cbo_limit->lineEdit()].pending = true;
        EditStateUpdate(cbo_limit);
        cbo_limitChange();
    });
    connect(cbo_limit->lineEdit(), &QLineEdit::textEdited, this, [this] { cbo_limitChange(); });
    connect(DateTimePicker, &QDateEdit::dateChanged, this, [this] { DateTimePickerChange(); });

    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { FileListBox1DblClick(); });
    connect(HContent, &QAction::triggered, this, [this] { HContentClick(); });
    connect(HIndex, &QAction::triggered, this, [this] { HIndexClick(); });
    connect(HAbout, &QAction::triggered, this, [this] { HAboutClick(); });
    connect(M_Manual, &QAction::triggered, this, [this] { M_AutoClick(); });
    connect(M_Auto, &QAction::triggered, this, [this] { M_AutoClick(); });
    connect(btn_com, &QPushButton::clicked, this, [this] { btn_comClick(); });
}

// ---------------------------------------------------------------------------
// Events

bool TChiForm::InputEvent(QObject* watched, QEvent* event)
{
    if (exitWaitsForRelease_ && event->type() == QEvent::MouseButtonRelease) {
        exitWaitsForRelease_ = false;
        qApp->removeEventFilter(this);
        // Once this release has reached its widget: a click finishes first.
        QMetaObject::invokeMethod(this, &TChiForm::RunExit, Qt::QueuedConnection);
    }
    const auto it = inputs_.constFind(watched);
    if (it == inputs_.cend()) return false;
    const Input& in = *it;

    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Ctrl+Z, X, C and V belong to the main window's Edit commands, whose
        // rules hold for them; a focused edit would take them for itself. Only
        // while a command is disabled does the key reach the edit.
        if (in.editCommands && IsEditCommandKey(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        if (busy_ || MovesFocusOnly(static_cast<QKeyEvent*>(event))) return false;
        const int key = VirtualKey(static_cast<QKeyEvent*>(event));
        {
            Busy busy(*this);
            FieldKeyDown(watched, key, nullptr);
        }
        // The field's own undo key, while the Undo command is off.
        if (in.edit && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
            UndoOneLevel(in.edit);
            return true;
        }
        // Enter has done its work here; an editable combo would otherwise
        // take its text as a choice from its list.
        return key == VK_RETURN && (in.kind == Input::Numeric || in.kind == Input::Descriptive);
    }
    case QEvent::FocusOut: {
        if (in.kind != Input::Numeric && in.kind != Input::Descriptive) return false;
        // Not a leave: the focus going to this window's own message box, a
        // menu, or another window (a field keeps its place in its window),
        // nor the focus moved on because this window is being hidden (a new
        // window coming up maximized hides the one in front for a moment).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (busy_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
            reason == Qt::MenuBarFocusReason || !isVisible())
            return false;
        QWidget* next = QApplication::focusWidget();
        if (!next || !isAncestorOf(next)) return false;
        QueueExit(watched, reason == Qt::MouseFocusReason);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (in.kind == Input::Date || in.kind == Input::HelpOnly || watched == cbo_limit) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Click (the left button released over the field), then MouseUp.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            EditStateUpdate(widget);
        if (in.mouseUp) EditStateUpdate(widget);
        return false;
    }
    default:
        return false;
    }
}

void TChiForm::QueueExit(QObject* field, bool byMouse)
{
    exitField_ = field;
    if (byMouse && QGuiApplication::mouseButtons() != Qt::NoButton) {
        // A press moved the focus: its click finishes before any box opens,
        // so that the box cannot swallow the release.
        if (!exitWaitsForRelease_) {
            exitWaitsForRelease_ = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    QMetaObject::invokeMethod(this, &TChiForm::RunExit, Qt::QueuedConnection);
}

void TChiForm::RunExit()
{
    QObject* field = exitField_;
    exitField_ = nullptr;
    if (!field || busy_ || exitWaitsForRelease_) return;
    // Back in the field: it was not left after all.
    if (focusWidget() == field) return;
    // A number the user did not change is no entry, whatever moved the focus
    // away (a button of the window hiding itself, a click on a section, the
    // window's activation): it is neither checked nor taken for a change.
    if (inputs_.value(field).kind == Input::Numeric && !IsPending(field)) return;
    // A combo's list opened by the move: its choice comes first.
    if (QApplication::activePopupWidget()) {
        exitField_ = field;
        QTimer::singleShot(50, this, &TChiForm::RunExit);
        return;
    }
    Busy busy(*this);
    FieldKeyDown(field, VK_RETURN, nullptr);
}

// ---------------------------------------------------------------------------
// Key handlers

void TChiForm::NumericKeyDown(QWidget* sender, int key)
{
    if (busy_ || !inputs_.contains(sender)) return;
    Busy busy(*this);
    FieldKeyDown(sender, key, nullptr);
}

void TChiForm::DescriptiveKeyDown(QLineEdit* sender, int key) { NumericKeyDown(sender, key); }

void TChiForm::HelpKeyDown(QWidget* sender, int key) { NumericKeyDown(sender, key); }

void TChiForm::FieldKeyDown(QObject* field, int key, unsigned* deferred)
{
    const Input in = inputs_.value(field);
    switch (in.kind) {
    case Input::Numeric: {
        const weave::InputRule& rule = weave::Rule(in.field);
        const bool pending = textStates_.value(in.edit).pending;
        // The modified gate; the lane count and the speed limit have none.
        if (!rule.modifiedGate || in.edit->isModified() || pending) MarkModified();
        // Only text changed since it was last settled is checked again: an
        // accepted value left alone is not asked about a second time.
        if (key == VK_RETURN && (!rule.modifiedGate || pending)) {
            ValidateNumeric(in, deferred);
            return;
        }
        if (key == VK_F1) Help(weave::HelpId(in.field, edition_));
        return;
    }
    case Input::Descriptive:
        if (in.edit->isModified()) {
            MarkModified();
            if (key == VK_RETURN) {
                if (deferred)
                    *deferred |= weave::kThenReport;
                else
                    BuildReport();
            }
        }
        if (key == VK_RETURN) textStates_[in.edit].pending = false;
        if (key == VK_F1) Help(weave::HelpId(in.other, edition_));
        return;
    case Input::Date:
    case Input::HelpOnly:
        if (key == VK_F1) Help(weave::HelpId(in.other, edition_));
        return;
    }
}

void TChiForm::ValidateNumeric(const Input& in, unsigned* deferred)
{
    const weave::CheckOutcome r = weave::CheckInput(in.field, ToStd(in.edit->text()), edition_);
    if (r.beep) services_.dialogs->MessageBeep(weave::kBeepWarning);
    int answer = 0;
    if (r.box) answer = services_.dialogs->MessageBox(FromStd(r.box->text), FromStd(r.box->caption), r.box->flags);

    const bool accepted =
        r.path == weave::CheckPath::Accepted || (r.path == weave::CheckPath::SoftLimit && answer == weave::kIdYes);
    // A movement's fhv entry stands once taken; its next mix entry, or a
    // refused fhv, gives it back to the mix.
    if ((in.field == InputField::Fhv || in.field == InputField::Share) && in.m >= 0 && in.m < 4)
        fhvTyped_[static_cast<size_t>(in.m)] = in.field == InputField::Fhv && accepted;
    if (accepted) {
        textStates_[in.edit] = {in.edit->text(), false};
        if (r.position >= 0 && in.upDown) in.upDown->SetPosition(r.position);
        LinkTexts(in.m, r.linkAccepted);
        Follow(in, r.thenAccepted, true, true, deferred);
        return;
    }

    // A reset that changes an input is followed like an accepted entry, so
    // that results, report and a saved file never belong to another input.
    bool changed = false;
    if (r.hasResetText)
        changed = WriteInput(in.edit, FromStd(r.resetText));
    else
        textStates_[in.edit].pending = false; // fhv: the computed value replaces it
    if (r.resetPosition >= 0 && in.upDown) in.upDown->SetPosition(r.resetPosition);
    changed = LinkTexts(in.m, r.linkReset) || changed;
    // A declined question recalculates as it always did; the speed limit's
    // report has followed every text typed into it.
    const bool always = r.path == weave::CheckPath::SoftLimit || in.field == InputField::Limit;
    Follow(in, r.thenReset, changed, always, deferred);
}

void TChiForm::Follow(const Input& in, unsigned then, bool changed, bool always, unsigned* deferred)
{
    if (then & weave::kThenBalance) {
        const std::optional<bool> balanced = BalanceMixColumn(in.m, in.c);
        if (!balanced) return;
        changed = changed || *balanced;
    }
    then &= ~static_cast<unsigned>(weave::kThenBalance);
    if (deferred) {
        if (changed || always || (then & weave::kThenUpdatePce)) *deferred |= then;
        return;
    }
    if (then & weave::kThenUpdatePce) {
        auto shown = [this] {
            std::vector<QString> texts;
            for (const auto& row : edt_pcu)
                for (QLineEdit* edit : row)
                    texts.push_back(edit->text());
            for (QLineEdit* edit : edt_fhv)
                texts.push_back(textStates_.value(edit).settled);
            return texts;
        };
        const std::vector<QString> before = shown();
        UpdatePceAndFhv();
        changed = changed || shown() != before;
    }
    if (!changed && !always) return;
    if ((then & weave::kThenCalculate) && AutoMode) CalculateWeaving();
    if (then & weave::kThenReport) BuildReport();
}

void TChiForm::RunFollowUps(unsigned then)
{
    if (then & weave::kThenUpdatePce) UpdatePceAndFhv();
    if ((then & weave::kThenCalculate) && AutoMode) CalculateWeaving();
    if (then & weave::kThenReport) BuildReport();
}

bool TChiForm::LinkTexts(int m, weave::Link link)
{
    switch (link) {
    case weave::Link::None:
        return false;
    case weave::Link::DefaultFreeFlowSpeed: {
        const QString fsp = QString::fromLatin1(weave::kResetFreeFlowSpeed);
        const bool changed = lab_fsp->text() != fsp;
        lab_fsp->setText(fsp);
        return changed;
    }
    default:
        break;
    }
    if (m < 0 || m > 3) return false;
    weave::DemandTexts row{ToStd(edt_flow[m]->text()), ToStd(edt_PHF[m]->text()), ToStd(edt_p15flow[m]->text())};
    weave::ApplyLink(link, row);
    bool changed = false;
    if (FromStd(row.Q) != edt_flow[m]->text()) changed = WriteInput(edt_flow[m], FromStd(row.Q)) || changed;
    if (FromStd(row.q) != edt_p15flow[m]->text()) changed = WriteInput(edt_p15flow[m], FromStd(row.q)) || changed;
    return changed;
}

bool TChiForm::WriteInput(QLineEdit* edit, const QString& text)
{
    TextState& state = textStates_[edit];
    const bool changed = state.settled != text;
    if (edit->text() != text) edit->setText(text);
    state = {text, false};
    return changed;
}

void TChiForm::Settle(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setProperty(kShownIndex, combo->currentIndex());
        control = combo->lineEdit();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) textStates_[edit] = {edit->text(), false};
}

bool TChiForm::IsPending(const QObject* field) const
{
    const Input in = inputs_.value(field);
    return in.edit && textStates_.value(in.edit).pending;
}

void TChiForm::CommitPending(const QObject* except, unsigned* deferred)
{
    auto commit = [&](QObject* field) {
        if (field && field != except && IsPending(field)) FieldKeyDown(field, VK_RETURN, deferred);
    };
    commit(focusWidget());
    for (QObject* field : inputOrder_)
        commit(field);
}

bool TChiForm::CommitPendingInput()
{
    if (busy_) return false;
    Busy busy(*this);
    unsigned deferred = 0;
    CommitPending(nullptr, &deferred);
    RunFollowUps(deferred);
    return true;
}

void TChiForm::Help(int contextId) const
{
    if (contextId != 0)
        CallHelp(HelpPath + QStringLiteral(">Main"), platform::HH_HELP_CONTEXT, static_cast<std::uintptr_t>(contextId));
}

void TChiForm::CallHelp(const QString& file, unsigned command, std::uintptr_t value) const
{
    if (!HelpModule || HelpModule->Call(file, command, value) != platform::HtmlHelp::CallResult::FileMissing) return;
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    services_.dialogs->MessageBeep(platform::MB_ICONSTOP);
    services_.dialogs->MessageBox(Text(t.helpMissing) + QDir::toNativeSeparators(HelpPath), Text(t.errorCaption),
                                  platform::MB_OK | platform::MB_ICONSTOP);
}

// ---------------------------------------------------------------------------
// Up-downs

void TChiForm::UD_PHFClick(int m) { UpDownClicked(InputField::PHF, UD_PHF[m], edt_PHF[m], m); }
void TChiForm::UD_nlanClick() { UpDownClicked(InputField::Lanes, UD_nlan, edt_nlan, -1); }
void TChiForm::UD_widthClick() { UpDownClicked(InputField::Width, UD_width, edt_width, -1); }
void TChiForm::UD_crossClick() { UpDownClicked(InputField::Cross, UD_cross, edt_cross, -1); }
void TChiForm::UD_gradClick() { UpDownClicked(InputField::Grade, UD_grad, edt_grad, -1); }
void TChiForm::UD_wvlenClick() { UpDownClicked(InputField::WvLen, UD_wvlen, edt_wvlen, -1); }

void TChiForm::UpDownClicked(InputField field, TUpDown* upDown, QLineEdit* edit, int m)
{
    if (busy_) return;
    Busy busy(*this);
    // Text typed into another field is checked before this click calculates
    // with it; the up-down's own edit takes the new position anyway.
    unsigned deferred = 0;
    CommitPending(edit, &deferred);

    const weave::UpDownOutcome o = weave::UpDownClick(field, upDown->Position(), edition_);
    if (field == InputField::Lanes) {
        // The up-down has written the count into its edit itself.
        textStates_[edit] = {edit->text(), false};
        edit->setModified(true);
        NoteUserChange(edit);
        MarkModified();
        RunFollowUps(o.thenAccepted | deferred);
        return;
    }
    bool yes = true;
    if (o.ask)
        yes = services_.dialogs->MessageBox(FromStd(o.box.text), FromStd(o.box.caption), o.box.flags) == weave::kIdYes;
    if (yes) {
        WriteInput(edit, FromStd(o.text));
        // After the text, whose writing clears it.
        edit->setModified(true);
        NoteUserChange(edit);
        LinkTexts(m, o.linkAccepted);
        MarkModified();
        RunFollowUps(o.thenAccepted | deferred);
    } else {
        WriteInput(edit, FromStd(o.resetText));
        upDown->SetPosition(o.resetPosition);
        LinkTexts(m, o.linkReset);
        RunFollowUps(o.thenReset | deferred);
    }
}

// ---------------------------------------------------------------------------
// Combos and the date

void TChiForm::SetGradeEnabled(bool enabled)
{
    edt_grad->setEnabled(enabled);
    WriteInput(edt_grad, QStringLiteral("0.0"));
    UD_grad->SetPosition(0);
    UD_grad->setEnabled(enabled);
    lab_unit3->setEnabled(enabled);
    lab_grade->setEnabled(enabled);
    formlook::SetColor(edt_grad, QPalette::Base,
                       enabled ? formlook::kInputColor : QApplication::palette().color(QPalette::Base));
}

void TChiForm::cbo_terrChange()
{
    if (busy_) return;
    Busy busy(*this);
    cbo_terr->setProperty(kShownIndex, cbo_terr->currentIndex());
    unsigned deferred = 0;
    CommitPending(nullptr, &deferred);
    MarkModified();
    TerrChanged = true;
    // Either way the grade starts again from 0.
    SetGradeEnabled(cbo_terr->currentIndex() == 1);
    // The passenger-car equivalents depend on the terrain: they follow it.
    RunFollowUps(deferred | weave::kThenUpdatePce | weave::kThenCalculate | weave::kThenReport);
}

void TChiForm::cbo_obsChange()
{
    if (busy_) return;
    Busy busy(*this);
    cbo_obs->setProperty(kShownIndex, cbo_obs->currentIndex());
    unsigned deferred = 0;
    CommitPending(nullptr, &deferred);
    ObsChanged = true;
    MarkModified();
    RunFollowUps(deferred | weave::kThenCalculate | weave::kThenReport);
}

void TChiForm::cbo_limitChange()
{
    if (busy_) return;
    Busy busy(*this);
    QLineEdit* edit = cbo_limit->lineEdit();
    textStates_[edit].pending = true;
    LimitChanged = true;
    MarkModified();
    // The free-flow speed follows each text as it is typed; a text that is no
    // whole number is refused at once, as the validator refuses it.
    const weave::FreeFlowSpeed f = weave::FreeFlowSpeedFor(ToStd(edit->text()));
    if (f.badCharacters) services_.dialogs->MessageBeep(weave::kBeepWarning);
    if (f.setLimit) WriteInput(edit, FromStd(f.limitText));
    lab_fsp->setText(FromStd(f.fsp));
    BuildReport();
}

void TChiForm::DateTimePickerChange()
{
    if (busy_) return;
    Busy busy(*this);
    MarkModified();
    BuildReport();
}

// ---------------------------------------------------------------------------
// enPellworth's mix balancing

std::optional<bool> TChiForm::BalanceMixColumn(int m, int c)
{
    if (m < 0 || m > 3) return false;
    std::array<std::string, weave::kMixClasses> shares;
    for (int k = 0; k < weave::kMixClasses; ++k)
        shares[static_cast<size_t>(k)] = ToStd(edt_percent[static_cast<size_t>(k)][static_cast<size_t>(m)]->text());
    const weave::MixBalance b = weave::BalanceMixColumn(shares, c);
    if (!b.numeric) {
        ShowConversionError(FromStd(shares[static_cast<size_t>(b.badClass)]));
        return std::nullopt;
    }
    bool changed = false;
    for (int k = 0; k < weave::kMixClasses; ++k) {
        QLineEdit* edit = edt_percent[static_cast<size_t>(k)][static_cast<size_t>(m)];
        const QString text = FromStd(b.texts[static_cast<size_t>(k)]);
        const bool rewritten = edit->text() != text;
        changed = WriteInput(edit, text) || changed;
        // The balanced column differs from the saved case: a share it changed
        // counts for the close prompt as a typed one does.
        if (rewritten) {
            edit->setModified(true);
            NoteUserChange(edit);
        }
    }
    return changed;
}

void TChiForm::ShowConversionError(const QString& text)
{
    services_.dialogs->MessageBox(QStringLiteral("'%1' is not a valid floating point value").arg(text),
                                  ApplicationTitle(), platform::MB_OK | platform::MB_ICONSTOP);
}

// ---------------------------------------------------------------------------
// Edit state and Edit commands

void TChiForm::EditStateUpdate(QWidget* field)
{
    const auto it = inputs_.constFind(field);
    if (it == inputs_.cend() || !it->edit) return;
    // The grid and geometry fields answer only while they hold the focus;
    // the descriptive ones whenever they could take it.
    if (it->needsFocus ? focusWidget() != field : !(field->isVisible() && field->isEnabled())) return;
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    emit pasteAvailable(clip && clip->hasText());
    SetCopyCutEnabled(!it->edit->selectedText().isEmpty());
}

std::vector<QLineEdit*> TChiForm::EditFields() const
{
    std::vector<QLineEdit*> fields{edt_anaman,  edt_compan,      edt_anatime, edt_FD,    edt_junction, edt_jurisdict,
                                   edt_anayear, edt_prodescript, edt_nlan,    edt_wvlen, edt_cross,    edt_grad};
    fields.insert(fields.end(), edt_flow.begin(), edt_flow.end());
    fields.insert(fields.end(), edt_PHF.begin(), edt_PHF.end());
    fields.insert(fields.end(), edt_p15flow.begin(), edt_p15flow.end());
    for (const auto& row : edt_percent)
        fields.insert(fields.end(), row.begin(), row.end());
    fields.push_back(edt_width);
    return fields;
}

QLineEdit* TChiForm::FocusedEditField() const
{
    const QWidget* focused = focusWidget();
    for (QLineEdit* field : EditFields())
        if (field == focused) return field;
    return nullptr;
}

void TChiForm::EditUndo()
{
    for (QLineEdit* field : EditFields())
        UndoOneLevel(field);
}

void TChiForm::EditCut()
{
    if (QLineEdit* field = FocusedEditField()) field->cut();
}

void TChiForm::EditCopy()
{
    if (QLineEdit* field = FocusedEditField()) field->copy();
}

void TChiForm::EditPaste()
{
    QLineEdit* field = FocusedEditField();
    if (!field) return;
    QString text = WithoutLineBreaks(QApplication::clipboard()->text());
    // As much as the field's length limit leaves room for, as the edit's own
    // paste takes it.
    if (const auto* limit = dynamic_cast<const formlook::TypedLengthLimit*>(field->validator())) {
        const auto kept = field->text().size() - field->selectedText().size();
        text = text.left(std::max<qsizetype>(0, limit->MaxLength() - kept));
    }
    if (!text.isEmpty() || field->hasSelectedText()) field->insert(text);
}

// ---------------------------------------------------------------------------
// File panel, Help menu, calculation mode

void TChiForm::FileListBox1DblClick()
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item || !item->isSelected()) return;
    const QString name = item->text();
    const QString path = QDir(directory_).filePath(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // Only the upper-case extension is a case: "x.wea" goes to the desktop.
    if (extension == QLatin1String(".WEA"))
        emit openCaseRequested(path);
    else
        services_.shell->Execute(QStringLiteral("open"), path);
}

void TChiForm::HContentClick() { CallHelp(HelpPath, platform::HH_DISPLAY_TOC, 0); }

void TChiForm::HIndexClick() { CallHelp(HelpPath, platform::HH_DISPLAY_INDEX, 0); }

void TChiForm::HAboutClick() { emit aboutRequested(); }

void TChiForm::M_AutoClick()
{
    if (busy_) return;
    Busy busy(*this);
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // Decided from the mode, not from the items' check marks, which the
    // click has already turned.
    const bool toAuto = !AutoMode;
    services_.dialogs->MessageBox(Text(toAuto ? t.toAutoMessage : t.toManualMessage), ApplicationTitle(),
                                  platform::MB_OK);
    child_SBarPanels[1]->setText(Text(toAuto ? t.autoStatus : t.manualStatus));
    M_Auto->setChecked(toAuto);
    M_Manual->setChecked(!toAuto);
    btn_com->setEnabled(!toAuto);
    AutoMode = toAuto;
    // Results computed before or during manual mode would stay behind the
    // inputs until the next entry: back in automatic mode they follow at once.
    if (toAuto) {
        unsigned deferred = 0;
        CommitPending(nullptr, &deferred);
        RunFollowUps(deferred | weave::kThenCalculate | weave::kThenReport);
    }
}

void TChiForm::btn_comClick()
{
    if (busy_) return;
    Busy busy(*this);
    unsigned deferred = 0;
    CommitPending(nullptr, &deferred);
    if (deferred & weave::kThenUpdatePce) UpdatePceAndFhv();
    MarkModified();
    CalculateWeaving();
    BuildReport();
}
