#pragma once
// The MDI frame of both programs: menus, speed bar, status bar with the
// loading progress bar, the paths found at start and the file history slots.

#include "weave/Edition.h"
#include "platform/Services.h"
#include "weave/FileHistory.h"

#include <QList>
#include <QPointer>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QEvent;
class QComboBox;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolButton;
class QWidget;
class TChiForm;
class TWebshow;
class TStartForm;

namespace platform {
class KeyboardMemory;
class MdiChild;
class SingleInstance;
enum class ChildKind;
}
namespace shell {
class StatusLine;
}

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        weave::Edition edition = weave::Edition::Chinese;
        platform::Services services;
        QString currentDir;   // where the tables, pictures and history are looked up
        QString reportFolder; // ".../ZEBRO Temp/F_temp", the root of both programs' report folders
        QString appDataRoot;  // the per-user data folder; AppDataPath adds "MXPL/"
    };

    // Panel widths of the status line.
    static constexpr std::array<int, 6> kPanelWidths{200, 400, 50, 50, 50, 50};

    explicit TMainForm(const Options& options, QWidget* parent = nullptr);
    ~TMainForm() override;

    weave::Edition edition() const { return options_.edition; }
    platform::Services& services() { return options_.services; }
    QMdiArea* mdiArea() const { return MdiArea; }
    // This program's own report folder under the root: each program empties
    // only its own at start, so neither deletes the other's live reports.
    // When that folder is not the user's alone, a fresh private folder
    // instead; empty when no folder could be had.
    const QString& reportFolder() const { return reportFolder_; }

    QString AppDataPath(const QString& relative) const;

    // True when another instance of this program was running: it has been
    // brought forward, this window's start-up stopped at once and the program
    // must end without running its event loop.
    bool InstanceEnded() const { return instanceEnded_; }

    // Status panel texts (six panels: 200, 400, 50, 50, 50, 50 pixels).
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;

    // Members shared with the other windows.
    QString LastOpenedName;
    int NewAnaType = 0; // 0 = A, 1 = B, 2 = C
    QString WatermarkPath;
    QString LogoPath;
    QString FwIniPath;
    QString PcuIniPath;
    QString LangIniPath;
    int OpenChildCount = 0;
    int BrowserCount = 0;
    bool StartShown = false;
    QProgressBar* StatusProgress = nullptr;
    weave::history::Slots FileHistory; // paths in UTF-8
    QString HistoryIniPath;

    // Menus and items (an item absent from the edition stays null).
    QMenu* FileMenu = nullptr;
    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileSaveItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* FileClose = nullptr;
    QAction* File_line1 = nullptr;
    QAction* FileOutItem = nullptr;
    QAction* FilePreview = nullptr;
    QAction* FilePrintItem = nullptr;
    QAction* FilePrintSetupItem = nullptr;
    QAction* File_line2 = nullptr;
    std::array<QAction*, 10> File_history{};
    QAction* Compare = nullptr;
    QAction* File_line3 = nullptr;
    QAction* FileExitItem = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* EditUndoItem = nullptr;
    QAction* Edit_line1 = nullptr;
    QAction* EditCutItem = nullptr;
    QAction* EditCopyItem = nullptr;
    QAction* EditPasteItem = nullptr;
    QMenu* ViewMenu = nullptr;
    QAction* ViewToolbar = nullptr;
    QAction* ViewStatusbar = nullptr;
    QAction* View_line1 = nullptr;
    QAction* ViewBrowser = nullptr;
    QMenu* WindowMenu = nullptr;
    QMenu* WindowTileItem = nullptr;
    QAction* WindowTiltleHor = nullptr;
    QAction* WindowTitleVer = nullptr;
    QAction* WindowCascadeItem = nullptr;
    QAction* WindowArrangeItem = nullptr;

    // Speed bar.
    QWidget* SpeedBar = nullptr;
    QToolButton* sbtn_new = nullptr;
    QToolButton* sbtn_open = nullptr;
    QToolButton* sbtn_save = nullptr;
    QToolButton* sbtn_cut = nullptr;
    QToolButton* sbtn_copy = nullptr;
    QToolButton* sbtn_paste = nullptr;
    QToolButton* sbtn_title = nullptr;
    QToolButton* sbtn_caste = nullptr;
    QToolButton* sbtn_arrange = nullptr;
    QToolButton* sbtn_print = nullptr;
    QToolButton* sbtn_vbw = nullptr;
    QToolButton* sbtn_undo = nullptr;
    QToolButton* sbtn_ff = nullptr;
    QToolButton* sbtn_bb = nullptr;
    QToolButton* sbtn_stop = nullptr;
    QToolButton* sbtn_refresh = nullptr;
    QToolButton* sbtn_uhome = nullptr;
    QToolButton* sbtn_search = nullptr;
    QComboBox* cbo_url = nullptr;

    QWidget* StatusLine = nullptr; // a shell::StatusLine
    QMdiArea* MdiArea = nullptr;

signals:
    // Right after the first paint of the main window, once.
    void FirstPainted();

public:
    // The command states (CommandState.cpp): what a child's creation, its
    // modified mark, its selection, its activation and its close do to the
    // main window's commands.
    void EnableDocumentCommands();
    void ResetMainMenus();
    // A child marked itself modified: Save and Undo apply while it is the
    // active one.
    void MarkDocumentModified(const platform::MdiChild* child);
    void SetCopyCutEnabled(bool enable);
    void SetSaveEnabled(bool enabled);
    // The forms the entry creates once: the about box, shown from the
    // analysis windows' Help menu, and (Pellworth) the comparison window.
    void SetAboutBox(QDialog* box);
    // Shown once, right after the first paint.
    void SetStartForm(TStartForm* form) { startForm_ = form; }
    void SetCompareCommand(std::function<void()> command) { compareCommand_ = std::move(command); }

    // The current child when it is an analysis window, else null. The
    // current window counts also while a message box has the focus.
    TChiForm* ActiveAnalysis() const;

    // What OpenCaseFile did.
    enum OpenResult { NotOpened = 0, Opened = 1, AlreadyOpen = 2 };
    // Reads a case file into a new analysis window. The whole file is read
    // and checked first; a file that cannot be read, is no case file or
    // holds a value that does not convert is refused with a message and
    // changes nothing. A file an analysis window already holds (by its
    // canonical path) is not opened twice: that window comes forward.
    OpenResult OpenCaseFile(const QString& path);
    // Makes the window the active child, with the keyboard in it, and the
    // main window the active window again after a dialog or box.
    void BringForward(QMdiSubWindow* window);

    // The file history (FileHistory.cpp): an open or save enters its file.
    void AddFileHistory(const QString& path);
    void SortFileHistory(int n);
    void ShowFileHistory(int n);
    void RebuildFileHistory(int n);
    void FileHistoryClick(int item);

    // The browser bar's controls, in their order on the speed bar.
    std::array<QWidget*, 7> BrowserBar() const;

    // The Edit commands (EditCommands.cpp) on the active analysis window's
    // fields; with any other child active, or none, they do nothing.
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void SetPasteEnabled(bool enabled);

public slots:
    // File commands.
    void FileNew();
    void FileSave();
    void FileSaveAs();
    void FileCloseClick();
    // Shows the comparison window modally (Pellworth).
    void CompareClick();
    // The open dialog, then the reader; true when a case file was handed to
    // the reader and opened or found open (the start dialog's FileOpened).
    bool FileOpen();
    void FilePreviewClick();
    void FilePrint();
    void FileOutItemClick();
    // Writes the history (the Exit form), then closes the main window.
    void FileExit();
    void ShowAboutBox();

    // Window commands (WindowCommands.cpp), on every child of either kind.
    void WindowTiltleHorClick();
    void WindowTitleVerClick();
    void WindowCascade();
    void WindowArrange();

    // View switches, the browser window and its bar (ViewCommands.cpp).
    void ViewToolbarClick();
    void ViewStatusbarClick();
    void ViewBrowserClick();
    void sbtn_ffClick();
    void sbtn_bbClick();
    void sbtn_stopClick();
    void sbtn_refreshClick();
    void sbtn_uhomeClick();
    void sbtn_searchClick();
    // Every key typed into the address box; Enter (13) navigates.
    void cbo_urlKeyPress(QChar key);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // No context menu of tool bars: the speed bar is switched by the View menu.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void BuildMenus();
    void BuildSpeedBar();
    void BuildStatusLine();
    QAction* AddItem(QMenu* menu, const char* name);
    void FormCreate();
    void CheckDisplay();
    bool AcquireInstance();
    void PrepareReportFolder();
    void FindStartFiles();
    // The file history is counted, read, sorted and shown by its own
    // commands; the start-up calls them from these two places once they
    // exist: the count before the report folder is emptied, the rest after
    // it (the sort reads file times) and after the progress bar.
    void FindFileHistory();
    void LoadFileHistory();
    void StatusLineResize();
    void ShowHint(const QString& hint);
    void FormPaint();
    void ShowStartForm();
    void RebuildWindowList();
    // A new analysis window of the type NewAnaType names, its signals
    // connected to the command states.
    TChiForm* CreateAnalysisWindow();
    // The Edit menu's items and speed buttons to their commands.
    void ConnectEditCommands();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnChildClosed();
    // Status panel 1 tells that a window's report could not be written,
    // until that window writes it again or closes.
    void ShowReportNotice(const QObject* from, const QString& text);
    void ClearReportNotice(const QObject* from);

    // The browser window's part of the command states (CommandState.cpp).
    void EnableChildCommands(platform::ChildKind kind);
    void ShowBrowserBar(bool on);
    void ShowBrowserLocation(const QString& url);
    void OnBrowserNavigated(TWebshow* browser);
    void OnBrowserClosed();
    // The current child when it is a browser window, else null.
    TWebshow* ActiveBrowser() const;
    void ConnectWindowCommands();
    void ConnectViewCommands();

    Options options_;
    QString reportFolder_;
    bool freshReportFolder_ = false; // made at start, removed at the end
    QString reportNotice_;
    const QObject* reportNoticeFrom_ = nullptr;
    shell::StatusLine* statusLine_ = nullptr;
    platform::SingleInstance* instance_ = nullptr;
    bool instanceEnded_ = false;
    QList<QAction*> windowListItems_;
    // Where the keyboard was in each child, for the commands that switch
    // or arrange them.
    platform::KeyboardMemory* keyboard_ = nullptr;
    QList<QPointer<QMenu>> mergedMenus_;
    QPointer<QDialog> aboutBox_;
    TStartForm* startForm_ = nullptr;
    std::function<void()> compareCommand_;
};
