// The analysis window's life cycle (creation, paint, activation, close), the
// helpers through which its inputs reach the main window's commands, and the
// binding of the calculation, the report and the case file to its controls.
#include "analysis/ChildForm.h"
#include "analysis/CaseFile.h"
#include "analysis/ChildFormTexts.h"
#include "analysis/FormTexts.h"
#include "analysis/Report.h"
#include "analysis/UpDown.h"
#include "analysis/Weaving.h"
#include "platform/HtmlView.h"
#include "shell/Main.h"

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
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <initializer_list>

QPointer<TMyThread> ProgressThread;

namespace {

std::string ToStd(const QString& text) { return text.toStdString(); }
QString FromStd(const std::string& text) { return QString::fromStdString(text); }
// A path as the file functions take it: the file system's 8-bit encoding.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

void SetEnabled(std::initializer_list<QAction*> actions, bool enabled)
{
    for (QAction* action : actions)
        if (action) action->setEnabled(enabled);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* widget : widgets)
        if (widget) widget->setEnabled(enabled);
}

void EnableAndShow(std::initializer_list<QAction*> actions, bool on)
{
    for (QAction* action : actions) {
        if (!action) continue;
        action->setEnabled(on);
        action->setVisible(on);
    }
}

QAction* MenuItem(QMenu* menu) { return menu ? menu->menuAction() : nullptr; }

} // namespace

// ---------------------------------------------------------------------------
// The progress thread

TMyThread::TMyThread(TMainForm& mainForm, QString loadingText)
    : mainForm_(&mainForm), loadingText_(std::move(loadingText))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The main window may go first (the program's end): the loop must be
    // over before the steps it posted could reach a window that is gone.
    connect(&mainForm, &QObject::destroyed, this, [this] {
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
    mainForm_->SetPanelText(1, loadingText_);
    if (QProgressBar* bar = mainForm_->StatusProgress) bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

// ---------------------------------------------------------------------------
// Creation

TChiForm::TChiForm(TMainForm& mainForm, weave::Edition edition, const platform::Services& services)
    : main_(mainForm), edition_(edition), services_(services)
{
    // The form's pictures live in the static library's resources.
    Q_INIT_RESOURCE(analysis);
    setObjectName(QStringLiteral("ChiForm"));
    BuildForm();
    WriteControls(weave::CaseFields{});
    // The English program's window has a fixed single border: the user
    // cannot size it by its frame, but it still maximizes, minimizes and
    // takes the places the Window menu's tiling gives it.
    Qt::WindowFlags frame;
    if (edition_ == weave::Edition::English)
        frame = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    subWindow_ = main_.mdiArea()->addSubWindow(this, frame);
    subWindow_->setAttribute(Qt::WA_DeleteOnClose);
    connect(main_.mdiArea(), &QMdiArea::subWindowActivated, this, &TChiForm::OnSubWindowActivated);
    FormCreate();
}

TChiForm::~TChiForm() = default;

void TChiForm::FormCreate()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // Only the newest thread is reachable; an older one would move the bar
    // for ever.
    if (ProgressThread) ProgressThread->Terminate();
    ProgressThread = new TMyThread(main_, Text(t.loading));

    HelpModule = std::make_unique<platform::HtmlHelp>();
    HelpProc = HelpModule->Proc();
    HelpPath = platform::HtmlHelp::ProgramHelpFile();

    EnableDocumentCommands();
    LoadTables();
    CreateFlowGrid();
    LangFlag = 1;
    DateTimePicker->setDateTime(services_.clock->Now());
    LimitChanged = false;
    ObsChanged = false;
    TerrChanged = false;
    CreateReportFile();
    panel_title->setText(Text(weave::AnalysisHeading(edition_)));
    switch (main_.NewAnaType) {
    case 1: AnaType = 2; break;
    case 2: AnaType = 3; break;
    default: AnaType = 1; break;
    }
    BuildReport();
    subWindow_->showMaximized();
    BuildQuickMenu();
    AutoMode = true;
}

void TChiForm::EnableDocumentCommands()
{
    EnableAndShow({main_.FileSaveItem, main_.FileSaveAsItem, main_.FileClose, main_.FilePreview, main_.FilePrintItem,
                   MenuItem(main_.EditMenu), MenuItem(main_.WindowMenu)},
                  true);
    SetEnabled({main_.sbtn_save, main_.sbtn_print, main_.sbtn_title, main_.sbtn_caste, main_.sbtn_arrange}, true);
    SetEnabled({main_.EditCutItem, main_.EditUndoItem, main_.EditCopyItem}, false);
    SetEnabled({main_.sbtn_undo, main_.sbtn_cut, main_.sbtn_copy}, false);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool text = clip && clip->hasText();
    SetEnabled({main_.EditPasteItem}, text);
    SetEnabled({main_.sbtn_paste}, text);
}

void TChiForm::LoadTables()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // A missing table is told without a beep; the window is created anyway.
    auto missing = [&](const char* message) {
        services_.dialogs->MessageBox(Text(message), Text(t.errorCaption), platform::MB_OK | platform::MB_ICONSTOP);
    };
    if (weave::LoadFwTable(LocalPath(main_.FwIniPath), FwTable) != weave::LoadResult::Ok) missing(t.fwMissing);
    if (weave::LoadPcuTable(LocalPath(main_.PcuIniPath), PcuTable) != weave::LoadResult::Ok) missing(t.pcuMissing);
    if (weave::LoadLangTable(LocalPath(main_.LangIniPath), LangTable) != weave::LoadResult::Ok)
        missing(t.langMissing);
}

void TChiForm::CreateReportFile()
{
    const QTime now = services_.clock->Now().time();
    const QDir folder(main_.ReportFolder());
    const QString name = FromStd(weave::ReportFileName(now.hour(), now.minute(), now.second()));
    ReportFile = folder.filePath(name);
    // Two windows opened in the same second (or at 01:11:01 and 11:01:01)
    // would share one file, and closing one would delete the other's report:
    // a later window takes "9514_2.htm" and so on. The file is created
    // exclusively, so the name is ours; a folder that is missing is not
    // reported here.
    const QString stem = name.chopped(4);
    for (int n = 2; n < 1000; ++n) {
        QFile file(ReportFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
        if (!QFileInfo::exists(ReportFile)) return; // no folder: the name stays
        ReportFile = folder.filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".htm"));
    }
}

// ---------------------------------------------------------------------------
// The main window's commands

void TChiForm::MarkModified()
{
    Tag = 1;
    SetEnabled({main_.FileSaveItem, main_.EditUndoItem}, true);
    SetEnabled({main_.sbtn_save, main_.sbtn_undo}, true);
}

void TChiForm::SetCopyCutEnabled(bool enable)
{
    SetEnabled({main_.EditCopyItem, main_.EditCutItem}, enable);
    SetEnabled({main_.sbtn_copy, main_.sbtn_cut}, enable);
}

void TChiForm::ResetMainMenus()
{
    if (main_.mdiArea()->subWindowList().size() > 1) return;
    EnableAndShow({main_.FileSaveItem, main_.FileSaveAsItem, main_.FileClose, main_.FilePreview, main_.FilePrintItem,
                   MenuItem(main_.EditMenu), MenuItem(main_.WindowMenu)},
                  false);
    SetEnabled({main_.sbtn_save, main_.sbtn_print, main_.sbtn_undo, main_.sbtn_cut, main_.sbtn_copy, main_.sbtn_paste,
                main_.sbtn_title, main_.sbtn_caste, main_.sbtn_arrange},
               false);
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
    QProgressBar* bar = main_.StatusProgress;
    if (!ProgressThread || !bar || bar->value() <= 0) return;
    ProgressThread->Terminate();
    while (bar->value() != bar->maximum()) {
        bar->setValue(bar->value() + 1);
        bar->repaint();
        QThread::msleep(50);
    }
    bar->setValue(0);
    main_.SetPanelText(1, QString());
    ProgressThread = nullptr;
}

void TChiForm::OnSubWindowActivated(QMdiSubWindow* window)
{
    if (window == subWindow_) {
        SetMenusMerged(true);
        FormActivate();
    } else if (window) {
        SetMenusMerged(false);
    }
}

void TChiForm::SetMenusMerged(bool merged)
{
    if (merged == menusMerged_) return;
    menusMerged_ = merged;
    QMenuBar* bar = main_.menuBar();
    // Behind the main window's own menus.
    for (QMenu* menu : {MMenu, HMenu}) {
        if (merged)
            bar->addAction(menu->menuAction());
        else
            bar->removeAction(menu->menuAction());
    }
}

void TChiForm::FormActivate()
{
    const bool modified = Tag == 1;
    SetEnabled({main_.FileSaveItem, main_.EditUndoItem}, modified);
    SetEnabled({main_.sbtn_save, main_.sbtn_undo}, modified);
    for (QWidget* control : std::initializer_list<QWidget*>{main_.sbtn_ff, main_.sbtn_bb, main_.sbtn_stop,
                                                            main_.sbtn_refresh, main_.sbtn_uhome, main_.sbtn_search,
                                                            main_.cbo_url}) {
        if (!control) continue;
        control->setEnabled(false);
        control->setVisible(false);
    }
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
    // The report goes before the question, also when the close is then
    // cancelled; the next rebuild writes it again.
    QFile::remove(ReportFile);

    auto closed = [this] {
        --main_.OpenChildCount;
        ResetMainMenus();
        return CloseAction::Free;
    };
    if (!InputsChanged()) return closed();

    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    services_.dialogs->MessageBeep(platform::MB_ICONEXCLAMATION);
    const QString text = t.closePromptNamesDocument
                             ? Text(t.closePromptBefore) + DocName + Text(t.closePromptAfter)
                             : Text(t.closePromptBefore);
    const int answer = services_.dialogs->MessageBox(text, Text(weave::kClosePromptCaption), platform::MB_YESNOCANCEL);
    if (answer == platform::IDNO) return closed();
    if (answer != platform::IDYES) return CloseAction::None;

    // The Save command saves the active child: this one.
    main_.mdiArea()->setActiveSubWindow(subWindow_);
    main_.FileSave();
    return Tag == 0 ? closed() : CloseAction::None;
}

// ---------------------------------------------------------------------------
// Modified flags

namespace {

// The edits whose own modified flag the close looks at, in the order of the
// test.
std::vector<QLineEdit*> TrackedEdits(const TChiForm& form)
{
    std::vector<QLineEdit*> edits{form.edt_anaman, form.edt_compan,  form.edt_anatime, form.edt_FD,
                                  form.edt_junction, form.edt_jurisdict, form.edt_anayear, form.edt_prodescript,
                                  form.edt_nlan,   form.edt_width,   form.edt_wvlen,   form.edt_cross,
                                  form.edt_grad};
    for (const auto* row : {&form.edt_flow, &form.edt_PHF, &form.edt_p15flow})
        edits.insert(edits.end(), row->begin(), row->end());
    for (const auto& row : form.edt_percent)
        edits.insert(edits.end(), row.begin(), row.end());
    edits.insert(edits.end(), form.edt_fhv.begin(), form.edt_fhv.end());
    return edits;
}

} // namespace

bool TChiForm::InputsChanged() const
{
    const std::vector<QLineEdit*> edits = TrackedEdits(*this);
    return std::any_of(edits.begin(), edits.end(), [](const QLineEdit* e) { return e->isModified(); }) ||
           TerrChanged || ObsChanged || LimitChanged;
}

void TChiForm::ClearModifiedMarks()
{
    for (QLineEdit* edit : TrackedEdits(*this))
        edit->setModified(false);
    TerrChanged = false;
    ObsChanged = false;
    LimitChanged = false;
}

// ---------------------------------------------------------------------------
// Texts to and from the controls

weave::CaseFields TChiForm::ReadControls() const
{
    weave::CaseFields f;
    f.anaType = AnaType;
    f.title = ToStd(panel_title->text());
    f.anaman = ToStd(edt_anaman->text());
    f.compan = ToStd(edt_compan->text());
    f.anatime = ToStd(edt_anatime->text());
    f.FD = ToStd(edt_FD->text());
    f.junction = ToStd(edt_junction->text());
    f.jurisdict = ToStd(edt_jurisdict->text());
    f.anayear = ToStd(edt_anayear->text());
    f.prodescript = ToStd(edt_prodescript->text());
    f.date = ToStd(DateTimePicker->date().toString(services_.clock->ShortDateFormat()));

    f.nlan = ToStd(edt_nlan->text());
    f.width = ToStd(edt_width->text());
    f.cross = ToStd(edt_cross->text());
    f.wvlen = ToStd(edt_wvlen->text());
    f.grad = ToStd(edt_grad->text());
    f.obs = cbo_obs->currentIndex();
    f.terr = cbo_terr->currentIndex();
    f.limit = ToStd(cbo_limit->currentText());
    f.fsp = ToStd(lab_fsp->text());
    f.fw = ToStd(edt_fw->text());

    for (size_t m = 0; m < 4; ++m) {
        f.flow[m] = ToStd(edt_flow[m]->text());
        f.PHF[m] = ToStd(edt_PHF[m]->text());
        f.p15flow[m] = ToStd(edt_p15flow[m]->text());
        f.fhv[m] = ToStd(edt_fhv[m]->text());
        f.eqflow[m] = ToStd(lab_eqflow[m]->text());
        for (size_t c = 0; c < 4; ++c) {
            f.percent[c][m] = ToStd(edt_percent[c][m]->text());
            f.pcu[c][m] = ToStd(edt_pcu[c][m]->text());
        }
    }

    f.optype = ToStd(lab_optype->text());
    f.wavs = ToStd(lab_wavs->text());
    f.nwavs = ToStd(lab_nwavs->text());
    f.wden = ToStd(lab_wden->text());
    f.nwden = ToStd(lab_nwden->text());
    f.wlev = ToStd(lab_wlev->text());
    f.nwlev = ToStd(lab_nwlev->text());
    f.awavs = ToStd(lab_awavs->text());
    f.awden = ToStd(lab_awden->text());
    f.awlev = ToStd(lab_awlev->text());
    f.cap15 = ToStd(lab_15cap->text());
    return f;
}

void TChiForm::WriteControls(const weave::CaseFields& f)
{
    AnaType = f.anaType;
    if (!f.title.empty()) panel_title->setText(FromStd(f.title));
    edt_anaman->setText(FromStd(f.anaman));
    edt_compan->setText(FromStd(f.compan));
    edt_anatime->setText(FromStd(f.anatime));
    edt_FD->setText(FromStd(f.FD));
    edt_junction->setText(FromStd(f.junction));
    edt_jurisdict->setText(FromStd(f.jurisdict));
    edt_anayear->setText(FromStd(f.anayear));
    edt_prodescript->setText(FromStd(f.prodescript));
    const QDate date = QDate::fromString(FromStd(f.date), services_.clock->ShortDateFormat());
    if (date.isValid()) DateTimePicker->setDate(date);

    edt_nlan->setText(FromStd(f.nlan));
    edt_width->setText(FromStd(f.width));
    edt_cross->setText(FromStd(f.cross));
    edt_wvlen->setText(FromStd(f.wvlen));
    edt_grad->setText(FromStd(f.grad));
    cbo_obs->setCurrentIndex(f.obs >= 0 && f.obs < cbo_obs->count() ? f.obs : -1);
    cbo_terr->setCurrentIndex(f.terr >= 0 && f.terr < cbo_terr->count() ? f.terr : -1);
    cbo_limit->setEditText(FromStd(f.limit));
    lab_fsp->setText(FromStd(f.fsp));

    // The grid exists once the window's creation has built it.
    if (edt_flow[0]) {
        for (size_t m = 0; m < 4; ++m) {
            edt_flow[m]->setText(FromStd(f.flow[m]));
            edt_PHF[m]->setText(FromStd(f.PHF[m]));
            edt_p15flow[m]->setText(FromStd(f.p15flow[m]));
            for (size_t c = 0; c < 4; ++c)
                edt_percent[c][m]->setText(FromStd(f.percent[c][m]));
        }
    }
    WriteOutputs(f);
}

void TChiForm::WriteOutputs(const weave::CaseFields& f)
{
    edt_fw->setText(FromStd(f.fw));
    if (edt_pcu[0][0]) {
        for (size_t m = 0; m < 4; ++m) {
            for (size_t c = 0; c < 4; ++c)
                edt_pcu[c][m]->setText(FromStd(f.pcu[c][m]));
            edt_fhv[m]->setText(FromStd(f.fhv[m]));
            lab_eqflow[m]->setText(FromStd(f.eqflow[m]));
        }
    }
    lab_optype->setText(FromStd(f.optype));
    lab_wavs->setText(FromStd(f.wavs));
    lab_nwavs->setText(FromStd(f.nwavs));
    lab_wden->setText(FromStd(f.wden));
    lab_nwden->setText(FromStd(f.nwden));
    lab_wlev->setText(FromStd(f.wlev));
    lab_nwlev->setText(FromStd(f.nwlev));
    lab_awavs->setText(FromStd(f.awavs));
    lab_awden->setText(FromStd(f.awden));
    lab_awlev->setText(FromStd(f.awlev));
    lab_15cap->setText(FromStd(f.cap15));
}

// ---------------------------------------------------------------------------
// Calculation, report, case file

void TChiForm::UpdatePceAndFhv()
{
    weave::CaseFields f = ReadControls();
    MixSum = weave::UpdatePceAndFhv(f, PcuTable).mixSum;
    for (size_t m = 0; m < 4; ++m) {
        for (size_t c = 0; c < 4; ++c)
            edt_pcu[c][m]->setText(FromStd(f.pcu[c][m]));
        edt_fhv[m]->setText(FromStd(f.fhv[m]));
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
    weave::ReportContext context;
    context.watermarkPath = LocalPath(main_.WatermarkPath);
    context.logoPath = LocalPath(main_.LogoPath);
    context.programDir = LocalPath(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // A report file that cannot be written is not reported; the view shows
    // whatever it finds at the address.
    weave::BuildReport(LocalPath(ReportFile), ReadControls(), context, edition_);
    CppWeb->Navigate(QStringLiteral("file:///") + ReportFile);
}

weave::FileResult TChiForm::SaveCaseFile(const QString& path) const
{
    return weave::SaveCaseFile(LocalPath(path), ReadControls(), edition_);
}

// ---------------------------------------------------------------------------
// Events of the data area and the reference table

bool TChiForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == sbox_data->viewport() || watched == dataContent_ ||
            std::find(clickSections_.begin(), clickSections_.end(), watched) != clickSections_.end())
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
