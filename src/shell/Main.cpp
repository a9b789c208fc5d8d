#include "shell/Main.h"

#include "platform/Application.h"
#include "weave/EditionProfile.h"
#include "platform/core/ReportFolder.h"
#include "platform/MdiFrame.h"
#include "platform/SingleInstance.h"
#include "platform/Teardown.h"
#include "shell/EngineTexts.h"
#include "shell/Glyphs.h"
#include "shell/MainTexts.h"
#include "shell/StatusLine.h"
#include "shell/SttForm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

#include <initializer_list>
#include <vector>

using weave::Edition;

namespace {

// A minimized child's property: it was maximized before.
constexpr const char* kRestoreMaximized = "restoreMaximized";

// The display the program is laid out for.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;

void SetHint(QAction* action, const QString& hint)
{
    if (hint.isEmpty()) return;
    action->setToolTip(shell::ShortHint(hint));
    action->setStatusTip(shell::LongHint(hint));
}

void SetHint(QWidget* widget, const QString& hint)
{
    widget->setToolTip(shell::ShortHint(hint));
    widget->setStatusTip(shell::LongHint(hint));
}

void DisableAndHide(QAction* action)
{
    action->setEnabled(false);
    action->setVisible(false);
}

} // namespace

TMainForm::TMainForm(const Options& options, QWidget* parent) : QMainWindow(parent), options_(options)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(shell::MainCaption(options_.edition));

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(MdiArea);
    // The main window's own area is covered by the MDI client, so its first
    // paint is seen there.
    MdiArea->viewport()->installEventFilter(this);
    // A window that closes hands over to the window that was active before
    // it; the Window list keeps the order the windows were made in.
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    keyboard_ = new platform::KeyboardMemory(MdiArea);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::OnSubWindowActivated);
    // A child is active before its own button minimizes it: from then on this
    // window sees the state it had, to restore it from the Window list.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window) window->installEventFilter(this);
    });

    BuildMenus();
    BuildSpeedBar();
    ConnectEditCommands();
    BuildStatusLine();
    ConnectWindowCommands();
    ConnectViewCommands();
    setWindowState(Qt::WindowMaximized);

    FormCreate();
}

TMainForm::~TMainForm()
{
    // The MDI area still activates the remaining children while they go, and
    // the children still send their signals; none of it may reach this
    // window's slots once its members are going.
    platform::DisconnectDescendants(*this);
    // A fresh folder has a name no later start knows: it goes with the program.
    if (freshReportFolder_) platform::RemoveFreshReportFolder(QFile::encodeName(reportFolder_).toStdString());
}

QAction* TMainForm::AddItem(QMenu* menu, const char* name)
{
    if (!shell::ItemExists(name, options_.edition)) return nullptr;
    const QString caption = shell::ItemCaption(name, options_.edition);
    QAction* action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    SetHint(action, shell::ItemHint(name, options_.edition));
    return action;
}

void TMainForm::BuildMenus()
{
    const Edition edition = options_.edition;
    const auto addMenu = [this, edition](QMenu* parentMenu, const char* name) {
        const QString caption = shell::ItemCaption(name, edition);
        QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        SetHint(menu->menuAction(), shell::ItemHint(name, edition));
        return menu;
    };

    FileMenu = addMenu(nullptr, "FileMenu");
    FileNewItem = AddItem(FileMenu, "FileNewItem");
    FileOpenItem = AddItem(FileMenu, "FileOpenItem");
    FileSaveItem = AddItem(FileMenu, "FileSaveItem");
    FileSaveAsItem = AddItem(FileMenu, "FileSaveAsItem");
    FileClose = AddItem(FileMenu, "FileClose");
    File_line1 = AddItem(FileMenu, "File_line1");
    FileOutItem = AddItem(FileMenu, "FileOutItem");
    FilePreview = AddItem(FileMenu, "FilePreview");
    FilePrintItem = AddItem(FileMenu, "FilePrintItem");
    // enPellworth only; the item has no command.
    FilePrintSetupItem = AddItem(FileMenu, "FilePrintSetupItem");
    File_line2 = AddItem(FileMenu, "File_line2");
    for (std::size_t i = 0; i < File_history.size(); ++i) {
        QAction* item = FileMenu->addAction(QString());
        item->setObjectName(QStringLiteral("File_history%1").arg(i + 1));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] { FileHistoryClick(static_cast<int>(i)); });
        File_history[i] = item;
    }
    Compare = AddItem(FileMenu, "Compare");
    File_line3 = AddItem(FileMenu, "File_line3");
    File_line3->setVisible(false);
    FileExitItem = AddItem(FileMenu, "FileExitItem");

    EditMenu = addMenu(nullptr, "EditMenu");
    EditUndoItem = AddItem(EditMenu, "EditUndoItem");
    Edit_line1 = AddItem(EditMenu, "Edit_line1");
    EditCutItem = AddItem(EditMenu, "EditCutItem");
    EditCopyItem = AddItem(EditMenu, "EditCopyItem");
    EditPasteItem = AddItem(EditMenu, "EditPasteItem");

    ViewMenu = addMenu(nullptr, "ViewMenu");
    ViewToolbar = AddItem(ViewMenu, "ViewToolbar");
    ViewStatusbar = AddItem(ViewMenu, "ViewStatusbar");
    View_line1 = AddItem(ViewMenu, "View_line1");
    ViewBrowser = AddItem(ViewMenu, "ViewBrowser");
    for (QAction* check : {ViewToolbar, ViewStatusbar}) {
        check->setCheckable(true);
        check->setChecked(true);
    }

    WindowMenu = addMenu(nullptr, "WindowMenu");
    WindowTileItem = addMenu(WindowMenu, "WindowTileItem");
    WindowTiltleHor = AddItem(WindowTileItem, "WindowTiltleHor");
    WindowTitleVer = AddItem(WindowTileItem, "WindowTitleVer");
    WindowCascadeItem = AddItem(WindowMenu, "WindowCascadeItem");
    WindowArrangeItem = AddItem(WindowMenu, "WindowArrangeItem");
    // Only one of the programs lists the open windows under the Window menu.
    if (weave::Profile(options_.edition).windowList)
        connect(WindowMenu, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowList);

    const std::pair<QAction*, QKeySequence> shortcuts[] = {
        {FileNewItem, QKeySequence(Qt::CTRL | Qt::Key_N)},   {FileOpenItem, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {FileSaveItem, QKeySequence(Qt::CTRL | Qt::Key_S)},  {FilePrintItem, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {FileExitItem, QKeySequence(Qt::CTRL | Qt::Key_Q)},  {EditUndoItem, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {EditCutItem, QKeySequence(Qt::CTRL | Qt::Key_X)},   {EditCopyItem, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {EditPasteItem, QKeySequence(Qt::CTRL | Qt::Key_V)}, {ViewBrowser, QKeySequence(Qt::CTRL | Qt::Key_B)},
    };
    for (const auto& [item, keys] : shortcuts) {
        if (item) item->setShortcut(keys);
    }

    if (FileNewItem) connect(FileNewItem, &QAction::triggered, this, &TMainForm::FileNew);
    connect(FileSaveItem, &QAction::triggered, this, &TMainForm::FileSave);
    connect(FileSaveAsItem, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(FileClose, &QAction::triggered, this, &TMainForm::FileCloseClick);
    if (Compare) connect(Compare, &QAction::triggered, this, &TMainForm::CompareClick);
    connect(FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(FilePreview, &QAction::triggered, this, &TMainForm::FilePreviewClick);
    connect(FilePrintItem, &QAction::triggered, this, &TMainForm::FilePrint);
    connect(FileOutItem, &QAction::triggered, this, &TMainForm::FileOutItemClick);
    connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
}

void TMainForm::BuildSpeedBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("SpeedBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(33);
    addToolBar(Qt::TopToolBarArea, bar);
    SpeedBar = bar;

    struct Button {
        const char* name;
        QToolButton** member;
        int left;
    };
    const Button buttons[] = {
        {"sbtn_new", &sbtn_new, 8},          {"sbtn_open", &sbtn_open, 33},
        {"sbtn_save", &sbtn_save, 58},       {"sbtn_cut", &sbtn_cut, 88},
        {"sbtn_copy", &sbtn_copy, 113},      {"sbtn_paste", &sbtn_paste, 138},
        {"sbtn_title", &sbtn_title, 168},    {"sbtn_caste", &sbtn_caste, 193},
        {"sbtn_arrange", &sbtn_arrange, 218}, {"sbtn_print", &sbtn_print, 248},
        {"sbtn_vbw", &sbtn_vbw, 273},        {"sbtn_undo", &sbtn_undo, 298},
        // The browser bar serves an active browser window only.
        {"sbtn_ff", &sbtn_ff, 376},          {"sbtn_bb", &sbtn_bb, 401},
        {"sbtn_stop", &sbtn_stop, 426},      {"sbtn_refresh", &sbtn_refresh, 451},
        {"sbtn_uhome", &sbtn_uhome, 476},    {"sbtn_search", &sbtn_search, 504},
    };
    for (const Button& spec : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setAutoRaise(true);
        button->setGeometry(spec.left, 4, 25, 25);
        button->setIcon(shell::SpeedGlyph(spec.name));
        button->setIconSize(QSize(18, 18));
        SetHint(button, shell::ItemHint(spec.name, options_.edition));
        *spec.member = button;
    }
    cbo_url = new QComboBox(bar);
    cbo_url->setObjectName(QStringLiteral("cbo_url"));
    cbo_url->setEditable(true);
    cbo_url->setGeometry(544, 6, 385, 21);
    SetHint(cbo_url, shell::ItemHint("cbo_url", options_.edition));

    for (QWidget* control : BrowserBar()) {
        control->setEnabled(false);
        control->setVisible(false);
    }

    connect(sbtn_new, &QToolButton::clicked, this, &TMainForm::FileNew);
    connect(sbtn_save, &QToolButton::clicked, this, &TMainForm::FileSave);
    connect(sbtn_open, &QToolButton::clicked, this, &TMainForm::FileOpen);
    connect(sbtn_print, &QToolButton::clicked, this, &TMainForm::FilePrint);
}

void TMainForm::BuildStatusLine()
{
    statusLine_ = new shell::StatusLine(std::vector<int>(kPanelWidths.begin(), kPanelWidths.end()), this);
    statusLine_->setObjectName(QStringLiteral("StatusLine"));
    setStatusBar(statusLine_);
    StatusLine = statusLine_;
    connect(statusLine_, &shell::StatusLine::resized, this, &TMainForm::StatusLineResize);
}

void TMainForm::FormCreate()
{
    if (weave::Profile(options_.edition).displayCheck) CheckDisplay();
    if (!AcquireInstance()) {
        // Another instance runs and has been brought forward: nothing of the
        // shared state (report folder, history) may be touched here.
        instanceEnded_ = true;
        return;
    }
    // A report view without its web engine says so in this program's words.
    platform::HtmlEngineModule::SetMessages(shell::EngineMessages(options_.edition));

    for (QAction* item : {FileSaveItem, FileSaveAsItem, FileClose, FilePreview, FilePrintItem,
                          EditMenu->menuAction(), WindowMenu->menuAction()})
        DisableAndHide(item);
    for (QToolButton* button : {sbtn_save, sbtn_print, sbtn_undo, sbtn_cut, sbtn_copy, sbtn_paste, sbtn_title,
                                sbtn_caste, sbtn_arrange})
        button->setEnabled(false);

    BrowserCount = 0;
    StartShown = false;

    FindStartFiles();
    FindFileHistory();
    PrepareReportFolder();

    StatusProgress = new shell::PanelProgress(statusLine_);
    StatusProgress->setObjectName(QStringLiteral("StatusProgress"));
    StatusProgress->setRange(0, 10);
    StatusProgress->setValue(0);
    // The bar lies over panel 0 at all times; it carries the panel's text so
    // that hints stay readable.
    StatusProgress->setTextVisible(true);
    StatusProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusProgress->setVisible(true);
    StatusLineResize();

    LoadFileHistory();
}

void TMainForm::CheckDisplay()
{
    platform::Display* display = options_.services.display;
    platform::DisplayMode mode;
    // A display that cannot be asked cannot be changed either.
    if (!display || !display->CurrentMode(mode)) return;
    if (mode.width == kDesignWidth && mode.height == kDesignHeight) return;
    const int answer = options_.services.dialogs->MessageBox(
        QStringLiteral("本軟體適用螢幕解析度為:1024*768，請問是否修改為適用螢幕解析度?"), QStringLiteral("Warning"),
        platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer == platform::IDYES) display->ChangeMode(kDesignWidth, kDesignHeight);
}

bool TMainForm::AcquireInstance()
{
    // The title names the instance, so each program runs once per user and
    // display.
    if (platform::Application* app = platform::Application::instance()) app->SetTitle(windowTitle());
    instance_ = new platform::SingleInstance(windowTitle(), this);
    if (!instance_->Acquire()) {
        delete instance_;
        instance_ = nullptr;
        return false;
    }
    instance_->SetWindow(this);
    return true;
}

void TMainForm::FindStartFiles()
{
    // Everything is tested in the current directory only; the pictures'
    // kept paths nevertheless point into the application-data folder.
    const QDir current(options_.currentDir);
    const auto present = [&current](const char* name) {
        return QFileInfo::exists(current.absoluteFilePath(QString::fromLatin1(name)));
    };
    if (present("QRV.gif")) WatermarkPath = AppDataPath(QStringLiteral("Img/QRV.gif"));
    if (present("qrv_logo_s.gif")) LogoPath = AppDataPath(QStringLiteral("Img/qrv_logo_s.gif"));

    const std::pair<const char*, QString*> tables[] = {
        {"WEAfw.ini", &FwIniPath}, {"WEApcu.ini", &PcuIniPath}, {"WEAlang.ini", &LangIniPath}};
    for (const auto& [name, path] : tables) {
        if (present(name)) *path = current.absoluteFilePath(QString::fromLatin1(name));
    }
}

void TMainForm::PrepareReportFolder()
{
    if (options_.reportFolder.isEmpty()) return;
    // A folder that is not the user's alone is not used: the reports then go
    // to a fresh private folder. Failures show later, when a report file
    // cannot be written.
    const platform::ReportFolderChoice choice = platform::PrepareReportFolder(
        QFile::encodeName(options_.reportFolder).toStdString(), weave::Profile(options_.edition).reportFolder);
    reportFolder_ = QFile::decodeName(QByteArray::fromStdString(choice.folder));
    freshReportFolder_ = choice.result == platform::ReportFolderResult::Fresh;
}

QString TMainForm::AppDataPath(const QString& relative) const
{
    QString root = options_.appDataRoot;
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    return root + QStringLiteral("MXPL/") + relative;
}

void TMainForm::SetPanelText(int panel, const QString& text)
{
    statusLine_->SetPanelText(panel, text);
    if (panel == 0 && StatusProgress) static_cast<shell::PanelProgress*>(StatusProgress)->SetText(text);
}

QString TMainForm::PanelText(int panel) const { return statusLine_->PanelText(panel); }

void TMainForm::StatusLineResize()
{
    if (!StatusProgress) return;
    const QRect panel = statusLine_->PanelRect(0);
    StatusProgress->setGeometry(panel.left(), panel.top(), kPanelWidths[0], panel.height());
}

void TMainForm::ShowHint(const QString& hint) { SetPanelText(0, hint); }

bool TMainForm::event(QEvent* event)
{
    // Every hint shown anywhere in the program (menu items, buttons, the
    // children's controls) arrives here as the long part of its hint.
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Kept as the child goes to its icon (later changes while it is one
        // say nothing about how it looked before).
        auto* window = qobject_cast<QMdiSubWindow*>(watched);
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (window && window->isMinimized() && !(old & Qt::WindowMinimized))
            window->setProperty(kRestoreMaximized, bool(old & Qt::WindowMaximized));
    }
    if (event->type() == QEvent::Paint && watched == MdiArea->viewport()) FormPaint();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    FormPaint();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    StatusLineResize();
}

void TMainForm::FormPaint()
{
    if (StartShown) return;
    StartShown = true;
    // A modal dialog cannot run inside a paint event; it follows right after.
    QMetaObject::invokeMethod(this, &TMainForm::ShowStartForm, Qt::QueuedConnection);
}

void TMainForm::ShowStartForm()
{
    emit FirstPainted();
    if (!startForm_) return;
    // The dialog ends with the user's choice; this window carries it out and
    // shows the dialog again when that failed.
    startForm_->RunUntilDone([this](const TStartForm::Choice& choice) {
        switch (choice.kind) {
        case TStartForm::Choice::NewAnalysis: FileNew(); return true;
        case TStartForm::Choice::Browse: return FileOpen();
        case TStartForm::Choice::OpenFile: return OpenCaseFile(choice.path) != NotOpened;
        case TStartForm::Choice::Cancel: break;
        }
        return true;
    });
}

void TMainForm::RebuildWindowList()
{
    for (QAction* item : windowListItems_) {
        WindowMenu->removeAction(item);
        delete item;
    }
    windowListItems_.clear();

    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty()) return;
    windowListItems_.append(WindowMenu->addSeparator());
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        QAction* item = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
        item->setCheckable(true);
        item->setChecked(window == MdiArea->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
            if (!target) return;
            // A window picked from the list comes back from its icon:
            // maximized like the window it takes over from, else as it was.
            if (target->isMinimized()) {
                if (target->property(kRestoreMaximized).toBool())
                    target->showMaximized();
                else
                    target->showNormal();
            }
            keyboard_->Activate(target);
        });
        windowListItems_.append(item);
    }
}
