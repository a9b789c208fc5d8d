#pragma once
// The analysis window: one MDI child of the main window per weaving segment.
// It holds the inputs and results as the texts of its controls, its report
// file and the case file it was read from or saved to; the calculation, the
// report and the case file work on those texts through weave::CaseFields.

#include "analysis/AnalysisContext.h"
#include "weave/CaseFieldTable.h"
#include "weave/CaseFileReader.h"
#include "weave/CaseFields.h"
#include "weave/Edition.h"
#include "weave/FileResult.h"
#include "weave/InputRules.h"
#include "weave/ParamTables.h"
#include "platform/HtmlHelp.h"
#include "platform/MdiChild.h"
#include "platform/Services.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class TUpDown;

namespace platform {
class HtmlView;
}

// Moves the main window's loading progress bar while an analysis window is
// created. Each step runs on the user-interface thread; the thread only
// sleeps and posts, so it never waits for that thread and needs no lock.
class TMyThread : public QThread {
    Q_OBJECT
public:
    // Starts at once; the thread deletes itself once its loop has ended.
    TMyThread(QProgressBar& bar, std::function<void(const QString&)> setText, QString loadingText);

    // Asks the loop to end (UI thread only). A step already posted does
    // nothing afterwards, even once the loop is over.
    void Terminate();

protected:
    void run() override;

private:
    void ProgressTick();

    QProgressBar* bar_;
    std::function<void(const QString&)> setText_;
    QString loadingText_;
    bool terminated_ = false; // read and written on the UI thread only
};

// The progress thread most recently started by an analysis window, until a
// paint stops it.
extern QPointer<TMyThread> ProgressThread;

class TChiForm : public QWidget, public platform::MdiChild {
    Q_OBJECT
public:
    // Builds the form and adds it to the context's MDI area. The creation
    // proper (tables, grid, report file and first report, quick menu) runs in
    // Create(), once the caller has connected the window's signals.
    explicit TChiForm(const AnalysisContext& context);
    ~TChiForm() override;
    void Create();

    weave::Edition edition() const { return edition_; }
    QMdiSubWindow* subWindow() const { return subWindow_; }

    // platform::MdiChild
    platform::ChildKind Kind() const override { return platform::ChildKind::Analysis; }
    bool IsModified() const override { return tag_ == 1; }
    QList<QMenu*> MergedMenus() const override;

    // Sets the window's modified flag; Save and Undo follow (modifiedMarked).
    void MarkModified();
    // Copy and Cut follow the selection of the field the user works in.
    void SetCopyCutEnabled(bool enable);

    // The window's document state. Tag: 1 changed since the last save (or a
    // Save As was cancelled), 0 saved or never changed.
    int Tag() const { return tag_; }
    const QString& DocName() const { return docName_; }
    const QString& CaseFilePath() const { return caseFilePath_; }
    // The case's name for its printout: the case file's name without its
    // extension, before the first save the caption ("WEAVING1").
    QString CaseName() const;
    // A new window's caption, which is also the name its save prompt shows.
    void SetCaption(const QString& caption);
    // The case is now the file at path: caption, name and path follow, the
    // modified flag and the tracked inputs' marks are cleared.
    void MarkSaved(const QString& path);
    // The case still differs from its file (a failed write, a cancelled
    // Save As).
    void MarkUnsaved();
    // Fills the window from a case file read whole: every value the file
    // gave, the up-downs and the grade controls, without a user edit. The
    // window becomes the file's (path, caption), unchanged, and its report
    // is rebuilt from the file's values without recalculating. Returns false
    // when the file's date could not be read and today's stands instead.
    bool LoadCase(const weave::CaseReadResult& read, const QString& path, const QString& caption);

    // The calculation on the window's texts. A text that is no number raises
    // platform::ConversionError, which the application object shows. An fhv
    // the user typed keeps its text (see fhvTyped_).
    void UpdatePceAndFhv();
    void CalculateWeaving();
    // Rewrites the report file and shows it.
    void BuildReport();
    // Print, Preview and Output to file work on the report's file: it is
    // written again when it has gone or its last writing failed, and shown
    // anew in the latter case (true: the view has been sent to the page
    // just written). Whether the file now holds the window's page tells
    // ReportFailure().
    bool EnsureReportFile();
    // Why the report file could not be written the last time, in the
    // edition's words; empty when it was written.
    const QString& ReportFailure() const { return reportFailure_; }
    // Writes the case file from the controls as they stand now.
    weave::FileResult SaveCaseFile(const QString& path) const;
    // The labels of the fields whose text holds a character the case file
    // cannot keep (it would hold "?" in its place), in file order.
    QStringList FieldsTheFileCannotKeep() const;

    // Every text the window shows, and back. Writing is no user edit: the
    // edits' modified flags end up clear.
    weave::CaseFields ReadControls() const;
    void WriteControls(const weave::CaseFields& f);

    // Whether a tracked input changed since creation, load or save: a
    // tracked edit the user changed, or one of the three combo flags; not
    // the date, not Tag. The program's own writes into an edit (the
    // calculation, linked fields, resets) do not take a change back.
    bool InputsChanged() const;
    // What a save or load clears: the tracked edits' changes and modified
    // flags, and the combo flags.
    void ClearModifiedMarks();

    // --- Input handling (ChildFormInputs.cpp) ----------------------------
    // Key codes the key handlers are called with.
    static constexpr int VK_RETURN = 13;
    static constexpr int VK_F1 = 112;

    // Checks what the user changed and has not had checked yet, as if Enter
    // were pressed in each such field: the focused field first, then the
    // others in the order of the edit commands' list (Undo and Paste change
    // fields without the focus); what depends on them follows once, after
    // the last. The file commands and the close call it before they go on;
    // its messages show as usual. False while a handler of this window is
    // still running (one of its message boxes is open): do not go on then.
    bool CommitPendingInput();

    // The Edit commands on this window's fields (the main window disables
    // its own items afterwards). Undo reverts the last change of every field
    // of the list, one level deep: a second Undo brings back what the first
    // took away; Cut, Copy and Paste act on the list's field that has the
    // focus, if any. None of them checks, marks or recalculates anything.
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    // The fields the Edit commands act on, in their order.
    std::vector<QLineEdit*> EditFields() const;

    // The key handler of a numeric input (the common validator pattern; the
    // cell is found from the sender), of a descriptive field, and of the
    // controls that only know F1. Leaving a field calls its key handler with
    // VK_RETURN.
    void NumericKeyDown(QWidget* sender, int key);
    void DescriptiveKeyDown(QLineEdit* sender, int key);
    void HelpKeyDown(QWidget* sender, int key);
    // The edit-state update of Paste, Copy and Cut (Click and MouseUp of the
    // input fields, and the speed limit's choice from its list).
    void EditStateUpdate(QWidget* field);
    void DateTimePickerChange();
    void UD_PHFClick(int m);
    void UD_nlanClick();
    void UD_widthClick();
    void UD_crossClick();
    void UD_gradClick();
    void UD_wvlenClick();
    void cbo_terrChange();
    void cbo_obsChange();
    void cbo_limitChange();
    void FileListBox1DblClick();
    void HContentClick();
    void HIndexClick();
    void HAboutClick();
    void M_AutoClick();
    void btn_comClick();
    // enPellworth: the four shares of movement m after class c was entered
    // add up to 100. True when a text changed; nullopt when a share of the
    // column is no number (told to the user; the caller stops).
    std::optional<bool> BalanceMixColumn(int m, int c);

    // Navigation of the data area.
    void cbo_fastChange();
    void sbox_dataClick();
    void sbox_dataMouseWheel(int delta);
    void btn_hideClick();
    void btn_openfileClick();
    void gbox_seplosDblClick();
    void sbox_mainDblClick();
    void btn_languageClick();

    // A grid cell's place among the controls its group box owns (creation
    // order): movement = index mod 4, class = index div 4; -1 for a control
    // no box owns.
    static int OwnedIndex(const QObject* control);
    static QList<QObject*> OwnedControls(const QObject* box);

    // The six sections cbo_fast scrolls to, in its item order.
    std::array<QWidget*, 6> Sections() const;

    // --- Form components -------------------------------------------------
    QLabel* panel_title = nullptr;

    QFrame* panel_basdata = nullptr;
    QLineEdit* edt_anaman = nullptr;
    QLineEdit* edt_compan = nullptr;
    QLineEdit* edt_anatime = nullptr;
    QLineEdit* edt_FD = nullptr;
    QLineEdit* edt_junction = nullptr;
    QLineEdit* edt_jurisdict = nullptr;
    QLineEdit* edt_anayear = nullptr;
    QLineEdit* edt_prodescript = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QLabel* lab_anaman = nullptr;
    QPushButton* btn_hide = nullptr;
    QPushButton* btn_openfile = nullptr;

    QGroupBox* gbox_geo = nullptr;
    QLabel* Img_road = nullptr;
    QLineEdit* edt_nlan = nullptr;
    TUpDown* UD_nlan = nullptr;
    QLineEdit* edt_width = nullptr;
    TUpDown* UD_width = nullptr;
    QLineEdit* edt_cross = nullptr;
    TUpDown* UD_cross = nullptr;
    QComboBox* cbo_obs = nullptr;
    QLineEdit* edt_fw = nullptr;
    QComboBox* cbo_terr = nullptr;
    QLineEdit* edt_grad = nullptr;
    TUpDown* UD_grad = nullptr;
    QLabel* lab_grade = nullptr;
    QLabel* lab_unit3 = nullptr;
    QLineEdit* edt_wvlen = nullptr;
    TUpDown* UD_wvlen = nullptr;
    QComboBox* cbo_limit = nullptr;
    QLabel* lab_fsp = nullptr;

    QGroupBox* gbox_flowdata = nullptr;
    QGroupBox* gbox_percent = nullptr;
    QGroupBox* gbox_pcu = nullptr;
    QPushButton* btn_com = nullptr;
    QGroupBox* gbox_result = nullptr;
    QGroupBox* gbox_check = nullptr;
    QGroupBox* gbox_inlan = nullptr;
    QLabel* lab_optype = nullptr;
    QLabel* lab_wavs = nullptr;
    QLabel* lab_nwavs = nullptr;
    QLabel* lab_wden = nullptr;
    QLabel* lab_nwden = nullptr;
    QLabel* lab_wlev = nullptr;
    QLabel* lab_nwlev = nullptr;
    QLabel* lab_awavs = nullptr;
    QLabel* lab_awden = nullptr;
    QLabel* lab_awlev = nullptr;
    QLabel* lab_15cap = nullptr;

    QMenu* MMenu = nullptr;
    QAction* M_Manual = nullptr;
    QAction* M_Auto = nullptr;
    QMenu* HMenu = nullptr;
    QAction* HContent = nullptr;
    QAction* HIndex = nullptr;
    QAction* H_line1 = nullptr;
    QAction* HAbout = nullptr;

    QScrollArea* sbox_main = nullptr;
    QScrollArea* sbox_data = nullptr;
    QLabel* lab_fast = nullptr;
    QPushButton* btn_language = nullptr;
    QTabWidget* page_los = nullptr;
    QWidget* tab_los = nullptr;
    QGroupBox* gbox_seplos = nullptr;

    QFrame* panel_file = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QListWidget* FileListBox1 = nullptr;

    QSplitter* Splitter1 = nullptr;
    platform::HtmlView* CppWeb = nullptr;
    QStatusBar* child_SBar = nullptr;
    std::array<QLabel*, 2> child_SBarPanels{};

    // --- Members ---------------------------------------------------------
    weave::FwTable FwTable;
    weave::PcuTable PcuTable;
    weave::LangTable LangTable;
    std::unique_ptr<platform::HtmlHelp> HelpModule;
    platform::HtmlHelpProc HelpProc = nullptr;
    QString HelpPath;
    std::array<QLineEdit*, 4> edt_flow{};
    std::array<QLineEdit*, 4> edt_PHF{};
    std::array<QLineEdit*, 4> edt_p15flow{};
    std::array<std::array<QLineEdit*, 4>, 4> edt_percent{};
    std::array<TUpDown*, 4> UD_PHF{};
    std::array<std::array<QLineEdit*, 4>, 4> edt_pcu{};
    std::array<QLineEdit*, 4> edt_fhv{};
    std::array<QLabel*, 4> lab_eqflow{};
    QString ReportFile;
    int AnaType = 1;
    std::array<float, 4> MixSum{};
    bool TerrChanged = false;
    bool ObsChanged = false;
    bool LimitChanged = false;
    int LangFlag = 0;
    QComboBox* cbo_fast = nullptr;
    bool AutoMode = false;

signals:
    // The window was created: the document commands apply.
    void documentCreated();
    // An input was changed: Save and Undo apply.
    void modifiedMarked();
    void copyCutAvailable(bool available);
    // The save prompt was answered Yes: the main window saves this window,
    // which is then active, before the close goes on.
    void saveRequested();
    // The window is closing for good.
    void closed();
    // Paste follows whether the clipboard holds text (edit-state update).
    void pasteAvailable(bool available);
    // A case file chosen in the file panel, for the main window's reader.
    void openCaseRequested(const QString& path);
    // Help > About.
    void aboutRequested();
    // The report file could not be written (once, when the writing starts
    // failing), with the cause; and it has been written again since.
    void reportNotWritten(const QString& failure);
    void reportWrittenAgain();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CloseAction { None, Free };

    void FormCreate();
    void FormPaint();
    CloseAction FormClose();
    void CreateFlowGrid();
    void BuildQuickMenu();

    // Form building (ChildFormLayout.cpp).
    void BuildForm();
    void BuildDataArea(QWidget* content);
    void BuildBasicData(QWidget* content);
    void BuildGeometry(QWidget* content);
    void BuildDemandBoxes(QWidget* content);
    void BuildResults(QWidget* content);
    void BuildSidePanels(QWidget* content);
    void BuildFilePanel(QWidget* parent);
    void BuildLosPage(QWidget* parent);
    void BuildMenus();
    void BuildStatusBar();

    // The file panel's boxes follow one another.
    void ShowDirectory(const QString& path);
    void ShowFiles();

    void LoadTables();
    void CreateReportFile();
    // True when the report file holds the window's page.
    bool WriteReportFile();
    void WriteOutputs(const weave::CaseFields& f);
    void WriteFields(const weave::CaseFields& f, bool outputsOnly);
    // Finds the control of every field of the case-field table.
    void BindFields();
    static QString ControlText(const QWidget* control);
    static void SetControlText(QWidget* control, const QString& text);
    void Restack(QWidget* above);
    // Hides one of the basic data's two states and shows the other, the
    // focus going to focusTo when it was in the part that goes.
    void SwapShown(QWidget* going, QWidget* coming, QWidget* focusTo);
    QString Text(const char* utf8) const;

    // Input handling (ChildFormInputs.cpp).
    struct Input {
        enum Kind { Numeric, Descriptive, Date, HelpOnly } kind = Numeric;
        weave::InputField field{};      // Numeric
        weave::OtherInput other{};      // the others' help id
        QLineEdit* edit = nullptr;      // the text (cbo_limit: its line edit)
        TUpDown* upDown = nullptr;
        int m = -1, c = -1;             // grid cells
        bool needsFocus = true;         // edit-state update only while it holds the focus
        bool mouseUp = false;           // MouseUp runs the edit-state update too
        bool editCommands = false;      // in the Edit commands' list
    };
    // A field's text as the results stand on it, and whether the user has
    // changed it since (waiting to be checked). Kept apart from the edit's
    // modified flag, which a save clears, and from the change the close
    // prompt reads (NoteUserChange).
    struct TextState {
        QString settled;
        bool pending = false;
    };
    class Busy;
    void WireInputs();
    bool InputEvent(QObject* watched, QEvent* event);
    void QueueExit(QObject* field, bool byMouse);
    void RunExit();
    void FieldKeyDown(QObject* field, int key, unsigned* deferred);
    void ValidateNumeric(const Input& in, unsigned* deferred);
    void Follow(const Input& in, unsigned then, bool changed, bool always, unsigned* deferred);
    void RunFollowUps(unsigned then);
    void UpDownClicked(weave::InputField field, TUpDown* upDown, QLineEdit* edit, int m);
    void CommitPending(const QObject* except, unsigned* deferred);
    bool LinkTexts(int m, weave::Link link);
    bool WriteInput(QLineEdit* edit, const QString& text);
    void Settle(QWidget* control);
    bool IsPending(const QObject* field) const;
    void Help(int contextId) const;
    // A help call; a help file that is not there is told (an unbound help
    // library stays silent).
    void CallHelp(const QString& file, unsigned command, std::uintptr_t value) const;
    QLineEdit* FocusedEditField() const;
    void SetGradeEnabled(bool enabled);
    void ShowConversionError(const QString& text);

    // The user changed this edit (typing, an up-down, the mix balancing)
    // since the window's creation, last load or save. Unlike the edit's own
    // modified flag, which every text the program writes clears, only a
    // save or load clears it: it is what the close prompt reads.
    void NoteUserChange(const QLineEdit* edit);

    // Per movement: its fhv was typed by the user and stands until the
    // movement's next mix or fhv entry; the other fhv follow the mix.
    std::array<bool, 4> fhvTyped_{};
    QHash<const QObject*, Input> inputs_;
    std::vector<QObject*> inputOrder_; // the order in which pending fields are committed
    QHash<const QLineEdit*, TextState> textStates_;
    // See NoteUserChange.
    QSet<const QLineEdit*> changedSinceSaved_;
    int busy_ = 0;                     // a handler runs (its message box may be open)
    QPointer<QObject> exitField_;      // left, to be checked once the mouse is released
    bool exitWaitsForRelease_ = false;

    struct FieldBinding {
        const weave::FieldSpec* spec;
        QWidget* control;
    };
    std::vector<FieldBinding> bindings_;
    AnalysisContext context_;
    weave::Edition edition_;
    platform::Services services_;
    int tag_ = 0;
    QString docName_;
    QString caseFilePath_;
    QString reportFailure_; // see ReportFailure()
    QMdiSubWindow* subWindow_ = nullptr;
    QWidget* dataContent_ = nullptr;
    QWidget* mainContent_ = nullptr;
    std::array<QWidget*, 7> clickSections_{}; // the group boxes whose click focuses sbox_data
    std::array<QWidget*, 4> wheelBoxes_{};    // boxes of the data area that turn with the wheel
    QString directory_;
    bool paintQueued_ = false;
};
