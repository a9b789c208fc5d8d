// The analysis window's life cycle (creation, paint, activation, close), the
// helpers through which its inputs reach the main window's commands, and the
// binding of the calculation, the report and the case file to its controls.
#include "analysis/ChildForm.h"
#include "weave/CaseFieldTable.h"
#include "weave/CaseDate.h"
#include "weave/CaseFile.h"
#include "analysis/ChildFormTexts.h"
#include "weave/EditionProfile.h"
#include "weave/FormTexts.h"
#include "weave/Report.h"
#include "analysis/UpDown.h"
#include "weave/Weaving.h"
#include "platform/HtmlView.h"
#include "platform/QtStrings.h"
#include "platform/core/Convert.h"
#include "platform/core/ReportFolder.h"
#include "platform/Teardown.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>

QPointer<TMyThread> ProgressThread;

namespace {

using platform::FromStd;
using platform::LocalPath;
using platform::ToStd;

} // namespace

// ---------------------------------------------------------------------------
// The progress thread

TMyThread::TMyThread(QProgressBar& bar, std::function<void(const QString&)> setText, QString loadingText)
    : bar_(&bar), setText_(std::move(setText)), loadingText_(std::move(loadingText))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The main window and its bar may go first (the program's end): the loop
    // must be over before the steps it posted could reach a bar that is gone.
    connect(&bar, &QObject::destroyed, this, [this] {
        Terminate();
        wait();
    });
    start();
}

void TMyThread::Terminate()
{
    terminated_ = true;
    requestInterruption();
}

void TMyThread::run()
{
    while (!isInterruptionRequested()) {
        QMetaObject::invokeMethod(this, [this] { ProgressTick(); }, Qt::QueuedConnection);
        msleep(100);
    }
}

void TMyThread::ProgressTick()
{
    // A step posted before the stop was requested does nothing, so the bar
    // stays at 0 after the reset.
    if (terminated_) return;
    if (setText_) setText_(loadingText_);
    bar_->setValue(std::min(bar_->value() + 1, bar_->maximum()));
}

// ---------------------------------------------------------------------------
// Creation

TChiForm::TChiForm(const AnalysisContext& context)
    : context_(context), edition_(context.edition), services_(context.services)
{
    // The form's pictures live in the static library's resources.
    Q_INIT_RESOURCE(analysis);
    setObjectName(QStringLiteral("ChiForm"));
    BuildForm();
    BindFields();
    WriteControls(weave::CaseFields{});
    // The English program's window has a fixed single border: the user
    // cannot size it by its frame, but it still maximizes, minimizes and
    // takes the places the Window menu's tiling gives it.
    Qt::WindowFlags frame;
    if (weave::Profile(edition_).fixedChildFrame)
        frame = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    subWindow_ = context_.mdiArea->addSubWindow(this, frame);
    subWindow_->setAttribute(Qt::WA_DeleteOnClose);
}

TChiForm::~TChiForm() { platform::DisconnectDescendants(*this); }

void TChiForm::Create() { FormCreate(); }

QList<QMenu*> TChiForm::MergedMenus() const { return {MMenu, HMenu}; }

void TChiForm::FormCreate()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // Only the newest thread is reachable; an older one would move the bar
    // for ever.
    if (ProgressThread) ProgressThread->Terminate();
    if (context_.progressBar)
        ProgressThread = new TMyThread(*context_.progressBar, context_.setLoadingText, Text(t.loading));

    HelpModule = std::make_unique<platform::HtmlHelp>();
    HelpProc = HelpModule->Proc();
    HelpModule->SetUiLanguage(weave::Profile(edition_).helpLanguage);
    HelpPath = platform::HtmlHelp::ProgramHelpFile();

    emit documentCreated();
    LoadTables();
    CreateFlowGrid();
    BindFields();
    WireInputs();
    LangFlag = 1;
    {
        const QSignalBlocker noChange(DateTimePicker);
        DateTimePicker->setDateTime(services_.clock->Now());
    }
    LimitChanged = false;
    ObsChanged = false;
    TerrChanged = false;
    CreateReportFile();
    panel_title->setText(Text(weave::AnalysisHeading(edition_)));
    AnaType = context_.anaType;
    BuildReport();
    subWindow_->showMaximized();
    BuildQuickMenu();
    AutoMode = true;
}

void TChiForm::LoadTables()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // A table that is missing or cannot be used is told without a beep and
    // left empty; the window is created anyway.
    auto told = [&](const weave::TableLoad& load, weave::TableKind kind, const QString& path, const char* missing) {
        if (load) return;
        const QString text = load.error == weave::TableError::CannotOpen
                                 ? Text(missing)
                                 : FromStd(weave::TableLoadMessage(load, kind, edition_, ToStd(path)));
        services_.dialogs->MessageBox(text, Text(t.errorCaption), platform::MB_OK | platform::MB_ICONSTOP);
    };
    told(weave::LoadFwTable(LocalPath(context_.fwIniPath), FwTable), weave::TableKind::Fw, context_.fwIniPath,
         t.fwMissing);
    told(weave::LoadPcuTable(LocalPath(context_.pcuIniPath), PcuTable), weave::TableKind::Pcu, context_.pcuIniPath,
         t.pcuMissing);
    told(weave::LoadLangTable(LocalPath(context_.langIniPath), LangTable), weave::TableKind::Lang,
         context_.langIniPath, t.langMissing);
}

void TChiForm::CreateReportFile()
{
    // Without a report folder there is no report file; its writing then
    // fails and is told.
    if (context_.reportFolder.isEmpty()) return;
    const QTime now = services_.clock->Now().time();
    const QDir folder(context_.reportFolder);
    const QString name = FromStd(weave::ReportFileName(now.hour(), now.minute(), now.second()));
    ReportFile = folder.filePath(name);
    // Two windows opened in the same second (or at 01:11:01 and 11:01:01)
    // would share one file, and closing one would delete the other's report:
    // a later window takes "9514_2.htm" and so on. The file is created
    // exclusively, never over a file or link that is there, so the name is
    // ours; a folder that is missing is not reported here.
    const QString stem = name.chopped(4);
    for (int n = 2; n < 1000; ++n) {
        if (platform::CreateReportFile(LocalPath(ReportFile)) != EEXIST) return;
        ReportFile = folder.filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".htm"));
    }
}

// ---------------------------------------------------------------------------
// The main window's commands

void TChiForm::MarkModified()
{
    tag_ = 1;
    emit modifiedMarked();
}

void TChiForm::SetCopyCutEnabled(bool enable) { emit copyCutAvailable(enable); }

QString TChiForm::CaseName() const
{
    return caseFilePath_.isEmpty() ? docName_ : QFileInfo(caseFilePath_).completeBaseName();
}

void TChiForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    docName_ = caption;
}

void TChiForm::MarkSaved(const QString& path)
{
    caseFilePath_ = path;
    setWindowTitle(path);
    docName_ = path;
    tag_ = 0;
    ClearModifiedMarks();
}

void TChiForm::MarkUnsaved() { tag_ = 1; }

bool TChiForm::LoadCase(const weave::CaseReadResult& read, const QString& path, const QString& caption)
{
    // Setting the texts is no user edit: no handler may take it for one.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (const FieldBinding& b : bindings_)
        blockers.push_back(std::make_unique<QSignalBlocker>(b.control));

    weave::CaseFields f = ReadControls();
    const std::vector<weave::FieldSpec>& table = weave::CaseFieldTable();
    bool dateRead = true;
    for (size_t i = 0; i < table.size(); ++i) {
        const weave::FieldSpec& spec = table[i];
        if (i >= read.present.size() || !read.present[i]) continue;
        switch (spec.kind) {
        case weave::FieldKind::Number:
        case weave::FieldKind::Index: weave::FieldNumber(f, spec) = weave::FieldNumber(read.fields, spec); break;
        case weave::FieldKind::Date: {
            const QDate today = services_.clock->Now().date();
            const weave::CaseDateReading date =
                weave::ReadCaseDate(weave::FieldText(read.fields, spec), ToStd(services_.clock->ShortDateFormat()),
                                    {today.year(), today.month(), today.day()});
            dateRead = !date.fellBack;
            DateTimePicker->setDate(QDate(date.date.year, date.date.month, date.date.day));
            f.date = ToStd(DateTimePicker->date().toString(services_.clock->ShortDateFormat()));
            break;
        }
        case weave::FieldKind::Text: weave::FieldText(f, spec) = weave::FieldText(read.fields, spec); break;
        }
    }
    WriteControls(f);
    // An fhv that the file's mix would not give was typed: it stands until
    // its movement's next mix or fhv entry, as it did before the save.
    weave::CaseFields computed = f;
    fhvTyped_ = {};
    try {
        weave::UpdatePceAndFhv(computed, PcuTable);
        for (size_t m = 0; m < fhvTyped_.size(); ++m)
            fhvTyped_[m] = computed.fhv[m] != f.fhv[m];
    } catch (const platform::ConversionError&) {
        // A mix that is no number gives nothing to compare with.
    }
    if (read.udNlan) UD_nlan->SetPosition(*read.udNlan);
    if (read.udWidth) UD_width->SetPosition(*read.udWidth);
    if (read.udGrad) UD_grad->SetPosition(*read.udGrad);
    for (size_t m = 0; m < read.udPHF.size(); ++m)
        if (read.udPHF[m]) UD_PHF[m]->SetPosition(*read.udPHF[m]);
    if (read.gradeEnabled) {
        for (QWidget* control : std::initializer_list<QWidget*>{lab_grade, edt_grad, UD_grad, lab_unit3})
            control->setEnabled(*read.gradeEnabled);
    }
    blockers.clear();

    caseFilePath_ = path;
    docName_ = path;
    setWindowTitle(caption);
    BuildReport();
    ClearModifiedMarks();
    return dateRead;
}

// ---------------------------------------------------------------------------
// Paint, activation, close

void TChiForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The bar is filled step by step with pauses, which cannot happen inside
    // a paint; it follows right after this one.
    if (paintQueued_) return;
    paintQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintQueued_ = false;
            FormPaint();
        },
        Qt::QueuedConnection);
}

void TChiForm::FormPaint()
{
    QProgressBar* bar = context_.progressBar;
    if (!ProgressThread || !bar || bar->value() <= 0) return;
    ProgressThread->Terminate();
    while (bar->value() != bar->maximum()) {
        bar->setValue(bar->value() + 1);
        bar->repaint();
        QThread::msleep(50);
    }
    bar->setValue(0);
    if (context_.setLoadingText) context_.setLoadingText(QString());
    ProgressThread = nullptr;
}

void TChiForm::closeEvent(QCloseEvent* event)
{
    if (FormClose() == CloseAction::Free)
        event->accept();
    else
        event->ignore();
}

TChiForm::CloseAction TChiForm::FormClose()
{
    // What the user typed last is checked before anything is decided; a
    // window whose own message box is still open does not close under it.
    if (!CommitPendingInput()) return CloseAction::None;

    // The report stays while the window does: a cancelled close leaves its
    // page shown, and Print, Preview and Output to file still need its file.
    auto closed = [this] {
        QFile::remove(ReportFile);
        emit this->closed();
        return CloseAction::Free;
    };
    if (!InputsChanged()) return closed();

    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    services_.dialogs->MessageBeep(platform::MB_ICONEXCLAMATION);
    const QString text = weave::Profile(edition_).closePromptNamesDocument
                             ? Text(t.closePromptBefore) + docName_ + Text(t.closePromptAfter)
                             : Text(t.closePromptBefore);
    const int answer = services_.dialogs->MessageBox(text, Text(weave::kClosePromptCaption), platform::MB_YESNOCANCEL);
    if (answer == platform::IDNO) return closed();
    if (answer != platform::IDYES) return CloseAction::None;

    // The Save command saves the active child: this one.
    context_.mdiArea->setActiveSubWindow(subWindow_);
    emit saveRequested();
    return tag_ == 0 ? closed() : CloseAction::None;
}

// ---------------------------------------------------------------------------
// Modified flags

bool TChiForm::InputsChanged() const
{
    for (const FieldBinding& b : bindings_)
        if (b.spec->tracked && changedSinceSaved_.contains(static_cast<const QLineEdit*>(b.control))) return true;
    return TerrChanged || ObsChanged || LimitChanged;
}

void TChiForm::NoteUserChange(const QLineEdit* edit) { changedSinceSaved_.insert(edit); }

void TChiForm::ClearModifiedMarks()
{
    for (const FieldBinding& b : bindings_)
        if (b.spec->tracked) static_cast<QLineEdit*>(b.control)->setModified(false);
    changedSinceSaved_.clear();
    TerrChanged = false;
    ObsChanged = false;
    LimitChanged = false;
}

// ---------------------------------------------------------------------------
// Texts to and from the controls

void TChiForm::BindFields()
{
    bindings_.clear();
    for (const weave::FieldSpec& spec : weave::CaseFieldTable()) {
        if (spec.kind == weave::FieldKind::Number) continue;
        // The grid's cells exist once the window's creation has built them.
        if (auto* control = findChild<QWidget*>(QString::fromStdString(spec.ControlName())))
            bindings_.push_back({&spec, control});
    }
}

weave::CaseFields TChiForm::ReadControls() const
{
    weave::CaseFields f;
    f.anaType = AnaType;
    for (const FieldBinding& b : bindings_) {
        const weave::FieldSpec& spec = *b.spec;
        switch (spec.kind) {
        case weave::FieldKind::Index:
            weave::FieldNumber(f, spec) = static_cast<QComboBox*>(b.control)->currentIndex();
            break;
        case weave::FieldKind::Date:
            weave::FieldText(f, spec) =
                ToStd(static_cast<QDateEdit*>(b.control)->date().toString(services_.clock->ShortDateFormat()));
            break;
        default: weave::FieldText(f, spec) = ToStd(ControlText(b.control)); break;
        }
    }
    return f;
}

void TChiForm::WriteFields(const weave::CaseFields& f, bool outputsOnly)
{
    for (const FieldBinding& b : bindings_) {
        const weave::FieldSpec& spec = *b.spec;
        if (outputsOnly && !spec.output) continue;
        switch (spec.kind) {
        case weave::FieldKind::Index: {
            auto* combo = static_cast<QComboBox*>(b.control);
            const int index = weave::FieldNumber(f, spec);
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
            Settle(combo);
            break;
        }
        case weave::FieldKind::Date: {
            const QDate date = QDate::fromString(FromStd(f.date), services_.clock->ShortDateFormat());
            const QSignalBlocker noChange(b.control);
            if (date.isValid()) static_cast<QDateEdit*>(b.control)->setDate(date);
            break;
        }
        default: {
            const std::string& text = weave::FieldText(f, spec);
            // A case without a heading keeps the window's own.
            if (b.control == panel_title && text.empty()) break;
            SetControlText(b.control, FromStd(text));
            Settle(b.control);
            break;
        }
        }
    }
}

void TChiForm::WriteControls(const weave::CaseFields& f)
{
    AnaType = f.anaType;
    WriteFields(f, false);
}

void TChiForm::WriteOutputs(const weave::CaseFields& f) { WriteFields(f, true); }

QString TChiForm::ControlText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return {};
}

void TChiForm::SetControlText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setEditText(text);
}

// ---------------------------------------------------------------------------
// Calculation, report, case file

void TChiForm::UpdatePceAndFhv()
{
    weave::CaseFields f = ReadControls();
    MixSum = weave::UpdatePceAndFhv(f, PcuTable, fhvTyped_).mixSum;
    for (const FieldBinding& b : bindings_) {
        const std::string key = b.spec->key;
        if (key == "pcu" || key == "fhv") {
            SetControlText(b.control, FromStd(weave::FieldText(f, *b.spec)));
            Settle(b.control);
        }
    }
}

void TChiForm::CalculateWeaving()
{
    weave::CaseFields f = ReadControls();
    weave::CalculateWeaving(f, FwTable, edition_);
    WriteOutputs(f);
}

void TChiForm::BuildReport()
{
    // A report file that cannot be written is told once in the status line
    // (reportNotWritten); the view shows whatever it finds at the address.
    WriteReportFile();
    CppWeb->Navigate(QStringLiteral("file:///") + ReportFile);
}

bool TChiForm::WriteReportFile()
{
    weave::ReportContext context;
    context.watermarkPath = LocalPath(context_.watermarkPath);
    context.logoPath = LocalPath(context_.logoPath);
    context.programDir = LocalPath(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    const weave::FileResult written = weave::BuildReport(LocalPath(ReportFile), ReadControls(), context, edition_);
    // Told once when the writing starts failing, not at every keystroke.
    const bool wasFailing = !reportFailure_.isEmpty();
    reportFailure_ = written ? QString() : FromStd(written.message);
    if (!written && !wasFailing) emit reportNotWritten(reportFailure_);
    if (written && wasFailing) emit reportWrittenAgain();
    return written.ok;
}

bool TChiForm::EnsureReportFile()
{
    // The page shown was built from the window's values as they stand, so
    // the file written again from them is the page's file; after a failed
    // writing the page shown is not, and the view loads the new one.
    const bool stale = !reportFailure_.isEmpty();
    if (!stale && QFileInfo::exists(ReportFile)) return false;
    if (!WriteReportFile() || !stale) return false;
    CppWeb->Navigate(QStringLiteral("file:///") + ReportFile);
    return true;
}

QStringList TChiForm::FieldsTheFileCannotKeep() const
{
    // The descriptive fields in the order of their labels' texts.
    static constexpr std::array<const char*, 9> kLabelled{"anaman",   "compan",    "date",    "anatime",    "FD",
                                                          "junction", "jurisdict", "anayear", "prodescript"};
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    QStringList names;
    for (const weave::FieldSpec* spec : weave::FieldsTheFileCannotKeep(ReadControls(), edition_)) {
        const auto* at = std::find_if(kLabelled.begin(), kLabelled.end(),
                                      [spec](const char* key) { return std::strcmp(key, spec->key) == 0; });
        // The other fields take digits only; a name keeps the list whole.
        names << (at == kLabelled.end() ? QString::fromLatin1(spec->key)
                                        : Text(t.basicLabels[static_cast<size_t>(at - kLabelled.begin())]));
    }
    return names;
}

weave::FileResult TChiForm::SaveCaseFile(const QString& path) const
{
    return weave::SaveCaseFile(LocalPath(path), ReadControls(), edition_);
}

// ---------------------------------------------------------------------------
// Events of the data area and the reference table

bool TChiForm::eventFilter(QObject* watched, QEvent* event)
{
    if (InputEvent(watched, event)) return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only a press on the area or on a box itself counts: one that a
        // caption, a result or the road picture passed up to its box does not
        // (it would pull the focus out of the field being typed).
        if ((watched == sbox_data->viewport() || watched == dataContent_ ||
             std::find(clickSections_.begin(), clickSections_.end(), watched) != clickSections_.end()) &&
            !static_cast<QWidget*>(watched)->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            sbox_dataClick();
        break;
    case QEvent::Wheel: {
        // A list or date box turns with the wheel only while it has the
        // focus; otherwise the wheel belongs to the data area, as it does
        // over the area itself, where only the handler scrolls.
        auto* widget = static_cast<QWidget*>(watched);
        const bool wheelBox = std::find(wheelBoxes_.begin(), wheelBoxes_.end(), watched) != wheelBoxes_.end();
        if (watched == sbox_data->viewport() || (wheelBox && !widget->hasFocus())) {
            sbox_dataMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == gbox_seplos || (watched->parent() == gbox_seplos && watched->isWidgetType())) {
            gbox_seplosDblClick();
            return true;
        }
        if (watched == mainContent_ &&
            !sbox_data->geometry().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            sbox_mainDblClick();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
