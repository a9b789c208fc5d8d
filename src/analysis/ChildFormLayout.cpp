// The analysis window's form: every region with its controls, captions,
// hints, colours, enabled states and tab order, placed as the form was laid
// out for a 1024 x 768 screen.
#include "analysis/ChildForm.h"
#include "platform/QtStrings.h"
#include "weave/EditionProfile.h"
#include "analysis/ChildFormTexts.h"
#include "analysis/FormLook.h"
#include "weave/FormTexts.h"
#include "analysis/UpDown.h"
#include "platform/HtmlView.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace formlook;

// Text colour of the operation-type value and of the four overall values in the results box, each
// shown on kInfoBackground.
const QColor kOverallColor(0x00, 0x40, 0x80);
// Background of every value label that BuildResults creates through MakeValue.
const QColor kInfoBackground(0xFF, 0xFF, 0xE1);
// Fill of the LOS reference box gbox_seplos on the side tab.
const QColor kLosBackground(0xFF, 0xA3, 0xD0);

// Fixed size of dataContent_. The results box ends at 725 + 375 = 1100, so 1108 leaves an 8 pixel
// margin below it. The width, plus the scroll area's frames and scroll bar, gives sbox_data its
// fixed width.
constexpr QSize kDataContentSize(684, 1108);
// The side column (quick menu, file panel, reference table) ends here.
constexpr int kSideWidth = 312;
// Minimum height of the main content. The LOS tab takes what is left below its top of 226, that is
// 400 - 226 = 174 pixels.
constexpr int kSideHeight = 400;

// A caption as a label shows it: the doubled ampersand of the stored text
// stands for one.
QString Shown(const QString& caption)
{
    // Only the copy is changed, so the caller's string stays as it was. For example "A && B"
    // becomes "A & B", while a single "&" is left alone.
    return QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

using platform::Utf8;

// Every label gets an absolute rectangle, with word wrap on and left, vertically centred text.
// Callers that need one line turn wrapping off again. A null name leaves the object name unset.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect, const char* name = nullptr)
{
    auto* label = new QLabel(Shown(text), parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(rect);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A label that shows a value: centred on its own background.
QLabel* MakeValue(QWidget* parent, const char* name, const QRect& rect, const QColor& text, const QColor& back)
{
    // The value starts empty. Unlike a plain label it does not wrap, and it centres its text.
    auto* label = MakeLabel(parent, QString(), rect, name);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    // A QLabel paints no Window colour of its own unless it fills its background, so the back
    // colour below would not show without this.
    label->setAutoFillBackground(true);
    SetColor(label, QPalette::Window, back);
    SetColor(label, QPalette::WindowText, text);
    return label;
}

// A maxLength of zero or less leaves the edit's own limit unchanged.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& rect, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(rect);
    if (maxLength > 0) SetMaxLength(edit, maxLength);
    return edit;
}

// For line edits and combo boxes the Base role is the field's background, so this colours the area
// typed into.
void SetInputColor(QWidget* widget) { SetColor(widget, QPalette::Base, kInputColor); }

// The half-width alphanumeric input mode: no input method while typing.
void SetAlphanumeric(QWidget* widget) { widget->setAttribute(Qt::WA_InputMethodEnabled, false); }

QGroupBox* MakeSection(QWidget* parent, const char* name, const QString& caption, const QRect& rect)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(rect);
    box->setAutoFillBackground(true);
    return box;
}

// The up-down sits right against its edit: QRect::right() is left + width - 1, so for edt_nlan at
// x 128 and 50 wide it starts at 177 + 1 = 178, on the same top and kEditHeight tall. The bounds
// are set before the position, in that order.
TUpDown* MakeUpDown(QWidget* parent, const char* name, const QLineEdit* edit, int min, int max, int position)
{
    auto* upDown = new TUpDown(parent);
    upDown->setObjectName(QString::fromLatin1(name));
    upDown->setGeometry(edit->geometry().right() + 1, edit->y(), 15, kEditHeight);
    upDown->SetMin(min);
    upDown->SetMax(max);
    upDown->SetPosition(position);
    return upDown;
}

// The date picker is one stop of the tab order: Tab leaves it, while the
// arrow keys and typing move between its day, month and year.
class DatePicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Calling QWidget's version skips QDateTimeEdit's own handling, which would use Tab to step
    // between the date's sections.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

// Every caption, hint and item taken from the edition's text tables is converted from UTF-8 here.
QString TChiForm::Text(const char* utf8) const { return Utf8(utf8); }

// The 12 pixel font goes on the form first, so every child created below inherits it. A vertical
// splitter holds the scrolled input area above and the HTML report below, and the status bar sits
// under the splitter. The menus are built last.
void TChiForm::BuildForm()
{
    QFont font = this->font();
    // The size is set in pixels, not points, like every fixed geometry in this file.
    font.setPixelSize(12);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // A stretch of 1 gives the splitter all the height the status bar does not take.
    layout->addWidget(Splitter1, 1);

    sbox_main = new QScrollArea(Splitter1);
    sbox_main->setObjectName(QStringLiteral("sbox_main"));
    // Because the content widget is resized to the viewport, the stretch can push the data area
    // right. The minimum size set further down is what makes it scroll once the viewport is lower
    // than kSideHeight.
    sbox_main->setWidgetResizable(true);
    sbox_main->setFrameShape(QFrame::NoFrame);
    sbox_main->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on the free area takes no focus from the field being typed.
    sbox_main->setFocusPolicy(Qt::NoFocus);
    mainContent_ = new QWidget;
    mainContent_->setObjectName(QStringLiteral("sbox_mainContent"));
    // Installing the filter here lets this form's eventFilter see the events of the free area
    // around the panels.
    mainContent_->installEventFilter(this);
    auto* mainLayout = new QHBoxLayout(mainContent_);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // This stretch is added before sbox_data, so it takes all the spare width to the data area's
    // left.
    mainLayout->addStretch(1);
    sbox_main->setWidget(mainContent_);

    // The data area stands at the right edge, as wide as its sections.
    sbox_data = new QScrollArea(mainContent_);
    sbox_data->setObjectName(QStringLiteral("sbox_data"));
    sbox_data->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is always shown, so its width can be counted into dataWidth once and the data area
    // never changes width.
    sbox_data->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Only the area's own click handler gives it the focus (a click on the
    // area or on a box itself): a click on a caption, a result or the road
    // picture leaves the focus in the field being typed.
    sbox_data->setFocusPolicy(Qt::NoFocus);
    // The filter sits on the viewport rather than the scroll area, because the viewport is what
    // receives clicks inside the area.
    sbox_data->viewport()->installEventFilter(this);
    // For instance, a frame of 1 and a bar extent of 17 give 684 + 2 + 17 = 703.
    const int dataWidth = kDataContentSize.width() + 2 * sbox_data->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    sbox_data->setFixedWidth(dataWidth);
    // The minimum width leaves kSideWidth for the side column, which is placed at absolute
    // positions over the stretch, plus the fixed data area.
    mainContent_->setMinimumSize(kSideWidth + dataWidth, kSideHeight);
    mainLayout->addWidget(sbox_data);
    dataContent_ = new QWidget;
    dataContent_->setObjectName(QStringLiteral("sbox_dataContent"));
    // The content keeps a fixed size inside a scroll area that does not resize it, so its 1108
    // pixel height scrolls vertically.
    dataContent_->setFixedSize(kDataContentSize);
    dataContent_->installEventFilter(this);
    sbox_data->setWidget(dataContent_);

    // The side panels get absolute geometry on mainContent_ and are not added to mainLayout, so
    // they lie over the left stretch.
    BuildSidePanels(mainContent_);
    BuildDataArea(dataContent_);

    // The report view becomes the splitter's second pane, index 1.
    CppWeb = new platform::HtmlView(services_.dialogs, Splitter1);
    CppWeb->setObjectName(QStringLiteral("CppWeb"));
    // Stretch factors of 3 to 2 decide how the splitter shares extra height when the window is
    // resized.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    // Applied in proportion at the first layout: the inputs above, the
    // report below.
    Splitter1->setSizes({600, 400});
    // Neither pane can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);

    BuildStatusBar();
    // It is added after the splitter, so it sits below it.
    layout->addWidget(child_SBar);
    // The two menus are only created and parented to the form here, and are not placed in any
    // layout.
    BuildMenus();
}

void TChiForm::BuildSidePanels(QWidget* content)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);

    // The quick-menu caption is a bold, centred maroon label on the input colour.
    lab_fast = MakeLabel(content, Text(t.lab_fast), QRect(12, 8, 81, 18), "lab_fast");
    lab_fast->setAlignment(Qt::AlignCenter);
    lab_fast->setAutoFillBackground(true);
    SetColor(lab_fast, QPalette::Window, kInputColor);
    SetColor(lab_fast, QPalette::WindowText, kMaroon);
    SetBold(lab_fast);

    btn_language = new QPushButton(Text(t.btn_language), content);
    btn_language->setObjectName(QStringLiteral("btn_language"));
    // The left edge comes from the edition profile. The button starts hidden.
    btn_language->setGeometry(weave::Profile(edition_).languageButtonLeft, 0, 75, 25);
    btn_language->setVisible(false);
    connect(btn_language, &QPushButton::clicked, this, &TChiForm::btn_languageClick);

    // The file panel starts at y 36 and the LOS tab at y 226, one under the other.
    BuildFilePanel(content);
    BuildLosPage(content);
}

// The four controls are stacked 4 pixels apart inside the 184 pixel panel: 4 to 26, 30 to 106, 110
// to 154 and 158 to 180.
void TChiForm::BuildFilePanel(QWidget* parent)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    panel_file = new QFrame(parent);
    panel_file->setObjectName(QStringLiteral("panel_file"));
    panel_file->setFrameShape(QFrame::StyledPanel);
    panel_file->setGeometry(8, 36, 303, 184);

    DriveComboBox1 = new QComboBox(panel_file);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(4, 4, 295, 22);
    // Each item shows the drive in native separators and stores its absolute path as data, which
    // the activated handler hands to ShowDirectory.
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox1->addItem(QDir::toNativeSeparators(drive.absolutePath()), drive.absolutePath());
    SetHint(DriveComboBox1, t.driveHint);

    DirectoryListBox1 = new QListWidget(panel_file);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(4, 30, 295, 76);
    SetHint(DirectoryListBox1, t.directoryHint);

    FileListBox1 = new QListWidget(panel_file);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(4, 110, 295, 44);
    FileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    SetHint(FileListBox1, t.fileHint);

    FilterComboBox1 = new QComboBox(panel_file);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterComboBox1->setGeometry(4, 158, 295, 22);
    // Each filter's mask is kept as item data, and ShowFiles reads it back from the current item.
    for (const auto& [text, mask] : weave::kFileFilters)
        FilterComboBox1->addItem(Text(text), Text(mask));
    SetHint(FilterComboBox1, t.filterHint);

    // With click focus only, Tab passes over all four file controls.
    for (QWidget* box : {static_cast<QWidget*>(DriveComboBox1), static_cast<QWidget*>(DirectoryListBox1),
                         static_cast<QWidget*>(FileListBox1), static_cast<QWidget*>(FilterComboBox1)})
        box->setFocusPolicy(Qt::ClickFocus);

    // activated fires on every user choice, even of the drive already shown, and not on
    // programmatic changes.
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { ShowDirectory(DriveComboBox1->itemData(index).toString()); });
    // On activation (double click or Enter) the process's current directory changes as well as the
    // list.
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString path = item->data(Qt::UserRole).toString();
        QDir::setCurrent(path);
        ShowDirectory(path);
    });
    // Any change of filter, including a programmatic one, lists the files of directory_ again.
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { ShowFiles(); });
    // This runs last because ShowDirectory ends in ShowFiles, which reads the filter combo, so the
    // filter combo must already exist.
    ShowDirectory(QDir::currentPath());
}

void TChiForm::ShowDirectory(const QString& path)
{
    // The absolute path is stored so that ShowFiles lists from the same folder.
    directory_ = QDir(path).absolutePath();
    DirectoryListBox1->clear();
    // The folder's ancestors, then its own sub-folders one step further in.
    QStringList chain;
    // The loop walks up to the root, prepending each folder, so the chain runs from the root down.
    // For example /data/maps/x gives "/", "/data", "/data/maps", "/data/maps/x".
    for (QDir dir(directory_);; dir.cdUp()) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot()) break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // The root row (depth 0) shows its full native path, such as "C:\" or "/". Deeper rows
        // show only the folder name, indented two spaces per level.
        const QString name = depth == 0 ? QDir::toNativeSeparators(folder) : QDir(folder).dirName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, DirectoryListBox1);
        item->setData(Qt::UserRole, folder);
        ++depth;
    }
    // The last row of the chain, the folder itself, is selected.
    DirectoryListBox1->setCurrentRow(static_cast<int>(chain.size()) - 1);
    const QDir current(directory_);
    // After the loop, depth equals the chain's length, so the sub-folders are indented one level
    // past the folder. They are sorted by name, without "." and "..".
    for (const QString& sub : current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, DirectoryListBox1);
        // Each row stores its full path, which the itemActivated handler reads.
        item->setData(Qt::UserRole, current.filePath(sub));
    }
    ShowFiles();
}

void TChiForm::ShowFiles()
{
    FileListBox1->clear();
    // Only one mask applies at a time: the data of the current filter item.
    const QString mask = FilterComboBox1->currentData().toString();
    QDir dir(directory_);
    dir.setNameFilters({mask});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Only file names are listed, of plain files, sorted regardless of case.
    FileListBox1->addItems(dir.entryList());
}

void TChiForm::BuildLosPage(QWidget* parent)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    page_los = new QTabWidget(parent);
    page_los->setObjectName(QStringLiteral("page_los"));
    // The height is 400 - 226 = 174, so the tab ends at kSideHeight.
    page_los->setGeometry(8, 226, 303, kSideHeight - 226);
    tab_los = new QWidget;
    tab_los->setObjectName(QStringLiteral("tab_los"));
    page_los->addTab(tab_los, Text(t.tab_los));

    gbox_seplos = new QGroupBox(tab_los);
    gbox_seplos->setObjectName(QStringLiteral("gbox_seplos"));
    gbox_seplos->setGeometry(4, 2, 290, 122);
    gbox_seplos->setAutoFillBackground(true);
    SetColor(gbox_seplos, QPalette::Window, kLosBackground);
    // The box and each of its labels pass their events to this form's eventFilter.
    gbox_seplos->installEventFilter(this);

    // Every reference label is one line, black unless a colour is given, and filtered like the
    // box.
    auto add = [this](const QString& text, const QRect& rect, const QColor& color = Qt::black) {
        QLabel* label = MakeLabel(gbox_seplos, text, rect);
        label->setWordWrap(false);
        SetColor(label, QPalette::WindowText, color);
        label->installEventFilter(this);
        return label;
    };
    add(QStringLiteral("LOS"), QRect(10, 6, 40, 16));
    // The two columns of speed ranges, each under its heading.
    constexpr int kNonWeavingX = 56;
    constexpr int kWeavingX = 172;
    constexpr int kColumnWidth = 114;
    add(Text(t.losNonWeaving), QRect(kNonWeavingX, 6, kColumnWidth, 16), kNonWeavingColor)
        ->setAlignment(Qt::AlignCenter);
    add(Text(t.losWeaving), QRect(kWeavingX, 6, kColumnWidth, 16), kWeavingColor)->setAlignment(Qt::AlignCenter);
    // There are six rows, A to F, 16 pixels apart from y 24: row F starts at 104 and ends at 120,
    // inside the 122 pixel box.
    for (int level = 0; level < 6; ++level) {
        const int top = 24 + 16 * level;
        add(QString(QLatin1Char(static_cast<char>('A' + level))), QRect(18, top, 20, 16));
        // Column 0 of each range row holds the non-weaving speeds and column 1 the weaving speeds.
        add(Text(weave::kLosRanges[static_cast<size_t>(level)][0]), QRect(kNonWeavingX, top, kColumnWidth, 16),
            kNonWeavingColor);
        add(Text(weave::kLosRanges[static_cast<size_t>(level)][1]), QRect(kWeavingX, top, kColumnWidth, 16),
            kWeavingColor);
    }
    // The note is a child of the tab, not of the coloured box, and sits just below the box's
    // bottom at 122.
    MakeLabel(tab_los, Text(t.losNote), QRect(8, 126, 286, 18), "lab_losnote");
}

void TChiForm::BuildStatusBar()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    child_SBar = new QStatusBar(this);
    child_SBar->setObjectName(QStringLiteral("child_SBar"));
    child_SBar->setSizeGripEnabled(false);
    // Panel 0 holds the best-result text and panel 1 the mode text.
    child_SBarPanels[0] = new QLabel(Text(t.statusBest), child_SBar);
    child_SBarPanels[1] = new QLabel(Text(t.statusMode), child_SBar);
    // The mode panel is at least 200 wide and grows to show its whole text,
    // which stands against the window's right edge.
    child_SBarPanels[1]->setMinimumWidth(200);
    child_SBarPanels[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives panel 0 all the width the permanent mode panel, kept on the right,
    // leaves.
    child_SBar->addWidget(child_SBarPanels[0], 1);
    child_SBar->addPermanentWidget(child_SBarPanels[1]);
}

void TChiForm::BuildMenus()
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    MMenu = new QMenu(Text(t.MMenu), this);
    MMenu->setObjectName(QStringLiteral("MMenu"));
    M_Manual = MMenu->addAction(Text(t.M_Manual));
    M_Manual->setObjectName(QStringLiteral("M_Manual"));
    // Both mode items are checkable, and of the two only the automatic one starts checked.
    M_Manual->setCheckable(true);
    M_Auto = MMenu->addAction(Text(t.M_Auto));
    M_Auto->setObjectName(QStringLiteral("M_Auto"));
    M_Auto->setCheckable(true);
    M_Auto->setChecked(true);

    HMenu = new QMenu(Text(t.HMenu), this);
    HMenu->setObjectName(QStringLiteral("HMenu"));
    HContent = HMenu->addAction(Text(t.HContent));
    HContent->setObjectName(QStringLiteral("HContent"));
    // Ctrl+H opens the help contents.
    HContent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    HIndex = HMenu->addAction(Text(t.HIndex));
    HIndex->setObjectName(QStringLiteral("HIndex"));
    // The separator is an action too, so it can be given a name like the others.
    H_line1 = HMenu->addSeparator();
    H_line1->setObjectName(QStringLiteral("H_line1"));
    HAbout = HMenu->addAction(Text(t.HAbout));
    HAbout->setObjectName(QStringLiteral("HAbout"));
}

void TChiForm::BuildDataArea(QWidget* content)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // The heading's text depends on the edition. The title is 673 wide from x 7, spanning the
    // whole data area.
    panel_title = MakeLabel(content, Text(weave::AnalysisHeading(edition_)), QRect(7, 8, 673, 33), "panel_title");
    panel_title->setFrameShape(QFrame::Panel);
    panel_title->setFrameShadow(QFrame::Raised);
    panel_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = panel_title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    panel_title->setFont(titleFont);

    btn_openfile = new QPushButton(Text(t.btn_openfile), content);
    btn_openfile->setObjectName(QStringLiteral("btn_openfile"));
    // This button lies inside the title band's right end and starts hidden.
    btn_openfile->setGeometry(577, 13, 97, 25);
    SetHint(btn_openfile, t.btn_openfileHint);
    btn_openfile->setVisible(false);
    connect(btn_openfile, &QPushButton::clicked, this, &TChiForm::btn_openfileClick);

    // Top to bottom: basic data at the profile's position, geometry and demand boxes from y 198 to
    // 692, the compute button at 698, then the results from 725.
    BuildBasicData(content);
    BuildGeometry(content);
    BuildDemandBoxes(content);

    btn_com = new QPushButton(Text(t.btn_com), content);
    btn_com->setObjectName(QStringLiteral("btn_com"));
    btn_com->setGeometry(546, 698, 131, 25);
    SetBold(btn_com);
    // The compute button starts disabled, and no click handler is connected here.
    btn_com->setEnabled(false);

    BuildResults(content);
    // This list is filled only after BuildResults, because the result and check boxes come from
    // it.
    clickSections_ = {gbox_geo, gbox_flowdata, gbox_percent, gbox_pcu, gbox_result, gbox_check, gbox_inlan};
    for (QWidget* box : clickSections_)
        box->installEventFilter(this);
    // The three combos and the date picker pass their events to this form's eventFilter.
    wheelBoxes_ = {cbo_obs, cbo_terr, cbo_limit, DateTimePicker};
    for (QWidget* box : wheelBoxes_)
        box->installEventFilter(this);
}

void TChiForm::BuildBasicData(QWidget* content)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    const weave::BasicDataLayout& l = weave::Profile(edition_).basicData;
    panel_basdata = new QFrame(content);
    panel_basdata->setObjectName(QStringLiteral("panel_basdata"));
    panel_basdata->setFrameShape(QFrame::Panel);
    panel_basdata->setFrameShadow(QFrame::Raised);
    panel_basdata->setAutoFillBackground(true);
    // The panel's rectangle, and every column position and the row step, come from the edition's
    // profile.
    panel_basdata->setGeometry(l.left, l.top, l.width, l.height);

    // Two columns of label and field; the project description spans both.
    const int leftLabel = 8;
    const int leftField = l.leftField;
    const int leftWidth = l.leftWidth;
    const int rightLabel = l.rightLabel;
    const int rightField = l.rightField;
    const int rightWidth = l.rightWidth;
    const int descriptionWidth = l.descriptionWidth;
    const int rowTop = 8;
    const int rowStep = l.rowStep;
    // Row n starts at 8 + rowStep × n. With a step of 26, for example, the description row 4
    // starts at 112.
    auto rowY = [&](int row) { return rowTop + rowStep * row; };

    struct Field {
        QLineEdit** edit;
        const char* name;
        int textIndex; // into basicLabels / basicHints
    };
    // Rows of the right column differ between the programs.
    const Field right0 = l.routeFirst ? Field{&edt_FD, "edt_FD", 4} : Field{&edt_junction, "edt_junction", 5};
    const Field right1 = l.routeFirst ? Field{&edt_junction, "edt_junction", 5} : Field{&edt_FD, "edt_FD", 4};

    // The new edit is written through the pointer into the form's member, and its hint is picked
    // by the field's text index.
    auto makeField = [&](const Field& field, int x, int y, int width) {
        *field.edit = MakeEdit(panel_basdata, field.name, QRect(x, y, width, kEditHeight));
        (*field.edit)->setCursor(Qt::IBeamCursor);
        SetHint(*field.edit, t.basicHints[static_cast<size_t>(field.textIndex)]);
    };
    // Label widths end 4 pixels before the field's left edge.
    auto makeLabel = [&](int textIndex, int x, int y, int width, const char* name = nullptr) {
        return MakeLabel(panel_basdata, Text(t.basicLabels[static_cast<size_t>(textIndex)]),
                         QRect(x, y, width, kEditHeight), name);
    };

    // The left column's text indexes run 0, 1, 6, 3 from top to bottom, not in row order.
    lab_anaman = makeLabel(0, leftLabel, rowY(0), leftField - leftLabel - 4, "lab_anaman");
    makeField({&edt_anaman, "edt_anaman", 0}, leftField, rowY(0), leftWidth);
    makeLabel(1, leftLabel, rowY(1), leftField - leftLabel - 4);
    makeField({&edt_compan, "edt_compan", 1}, leftField, rowY(1), leftWidth);
    makeLabel(6, leftLabel, rowY(2), leftField - leftLabel - 4);
    makeField({&edt_jurisdict, "edt_jurisdict", 6}, leftField, rowY(2), leftWidth);
    makeLabel(3, leftLabel, rowY(3), leftField - leftLabel - 4);
    makeField({&edt_anatime, "edt_anatime", 3}, leftField, rowY(3), leftWidth);

    makeLabel(right0.textIndex, rightLabel, rowY(0), rightField - rightLabel - 4);
    makeField(right0, rightField, rowY(0), rightWidth);
    makeLabel(right1.textIndex, rightLabel, rowY(1), rightField - rightLabel - 4);
    makeField(right1, rightField, rowY(1), rightWidth);
    makeLabel(2, rightLabel, rowY(2), rightField - rightLabel - 4);
    DateTimePicker = new DatePicker(panel_basdata);
    DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
    DateTimePicker->setGeometry(rightField, rowY(2), rightWidth, kEditHeight);
    DateTimePicker->setCalendarPopup(true);
    // The date format comes from the clock service, not from this file.
    DateTimePicker->setDisplayFormat(services_.clock->ShortDateFormat());
    SetHint(DateTimePicker, t.basicHints[2]);
    makeLabel(7, rightLabel, rowY(3), rightField - rightLabel - 4);
    makeField({&edt_anayear, "edt_anayear", 7}, rightField, rowY(3), rightWidth);

    makeLabel(8, leftLabel, rowY(4), leftField - leftLabel - 4);
    // The description starts in the left field column and is descriptionWidth wide, reaching
    // across into the right column.
    makeField({&edt_prodescript, "edt_prodescript", 8}, leftField, rowY(4), descriptionWidth);

    btn_hide = new QPushButton(Text(t.btn_hide), panel_basdata);
    btn_hide->setObjectName(QStringLiteral("btn_hide"));
    // The hide button sits 8 pixels past the description's end and 2 pixels higher, 25 pixels
    // tall.
    btn_hide->setGeometry(leftField + descriptionWidth + 8, rowY(4) - 2, 65, 25);
    SetHint(btn_hide, t.btn_hideHint);
    connect(btn_hide, &QPushButton::clicked, this, &TChiForm::btn_hideClick);

    // In both orders the right column runs top to bottom. The two differ only in where the
    // description comes: after the right column when routeFirst, after the left column otherwise.
    const std::vector<QWidget*> order =
        l.routeFirst ? std::vector<QWidget*>{edt_anaman, edt_compan, edt_jurisdict, edt_anatime, edt_FD, edt_junction,
                                        DateTimePicker, edt_anayear, edt_prodescript, btn_hide}
                : std::vector<QWidget*>{edt_anaman, edt_compan, edt_jurisdict, edt_anatime, edt_prodescript,
                                        edt_junction, edt_FD, DateTimePicker, edt_anayear, btn_hide};
    // Each consecutive pair is chained, so Tab walks the list in order.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TChiForm::BuildGeometry(QWidget* content)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    const weave::FormLabels& labels = weave::Labels(edition_);
    // The section runs from y 198 to 692, level with the demand boxes.
    gbox_geo = MakeSection(content, "gbox_geo", Text(t.gbox_geo), QRect(7, 198, 245, 494));

    // Row 0: the diagram with the four movements.
    auto* bevel = new QFrame(gbox_geo);
    bevel->setObjectName(QStringLiteral("bevel_road"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(6, 18, 233, 126);
    SetHint(bevel, t.Img_roadHint);
    auto caption = [&](const QString& text, const QRect& rect, const QColor& color, Qt::Alignment align) {
        QLabel* label = MakeLabel(bevel, text, rect);
        label->setWordWrap(false);
        label->setAlignment(align | Qt::AlignVCenter);
        SetColor(label, QPalette::WindowText, color);
        return label;
    };
    // The two column headings switch back to wrapping and align to the top, keeping their left or
    // right alignment.
    for (QLabel* label : {caption(Text(t.nonWeavingVolumes), QRect(4, 2, 80, 30), kNonWeavingColor, Qt::AlignLeft),
                          caption(Text(t.weavingVolumes), QRect(149, 2, 80, 30), kWeavingColor, Qt::AlignRight)}) {
        label->setWordWrap(true);
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    }
    // A full-width V prefixes each movement caption.
    const QString v = QStringLiteral("Ｖ");
    caption(v + QStringLiteral("A-C"), QRect(4, 48, 48, 16), kNonWeavingColor, Qt::AlignLeft);
    caption(v + QStringLiteral("B-D"), QRect(4, 92, 48, 16), kNonWeavingColor, Qt::AlignLeft);
    caption(v + QStringLiteral("B-C"), QRect(181, 48, 48, 16), kWeavingColor, Qt::AlignRight);
    caption(v + QStringLiteral("A-D"), QRect(181, 92, 48, 16), kWeavingColor, Qt::AlignRight);
    Img_road = new QLabel(bevel);
    Img_road->setObjectName(QStringLiteral("Img_road"));
    Img_road->setGeometry(56, 36, 121, 81);
    // The picture is scaled once to the label's 121 × 81 pixels, keeping its proportions.
    Img_road->setPixmap(QPixmap(QStringLiteral(":/analysis/road.png"))
                            .scaled(Img_road->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    SetHint(Img_road, t.Img_roadHint);

    // Rows 1 to 10: label, control, up-down, unit.
    constexpr int kLabelX = 6;
    constexpr int kLabelWidth = 120;
    constexpr int kFieldX = 128;
    // Row 1 starts at 150 and each row adds 31, so row 10 starts at 429.
    auto rowY = [](int row) { return 150 + 31 * (row - 1); };
    auto rowLabel = [&](int row, const char* text, const char* name) {
        // A one-line caption's box runs from 6 pixels above the row to 27 below it.
        QLabel* label = MakeLabel(gbox_geo, Text(text), QRect(kLabelX, rowY(row) - 6, kLabelWidth, 33), name);
        // A caption of more lines than the row holds grows up and down
        // around its row, into the space the one-line captions leave.
        const int needed = label->fontMetrics()
                               .boundingRect(QRect(0, 0, kLabelWidth, 1000), Qt::TextWordWrap, label->text())
                               .height();
        // The grown caption stays centred on the field: with kEditHeight 21 and 45 pixels needed,
        // it starts 10 - 23 = 13 pixels above the row and is 46 tall.
        if (needed > label->height())
            label->setGeometry(kLabelX, rowY(row) + kEditHeight / 2 - (needed + 1) / 2, kLabelWidth, needed + 1);
        return label;
    };
    auto unit = [&](int row, const char* text, int x, const char* name) {
        QLabel* label = MakeLabel(gbox_geo, Text(text), QRect(x, rowY(row), 40, kEditHeight), name);
        label->setWordWrap(false);
        return label;
    };
    // Each typed field in this section gets the input colour, no input method, a length limit and
    // a hint.
    auto inputEdit = [&](int row, const char* name, int maxLength, const char* hint) {
        QLineEdit* edit = MakeEdit(gbox_geo, name, QRect(kFieldX, rowY(row), 50, kEditHeight), maxLength);
        SetInputColor(edit);
        SetAlphanumeric(edit);
        SetHint(edit, hint);
        return edit;
    };
    auto combo = [&](int row, const char* name, int width, const char* hint) {
        auto* box = new QComboBox(gbox_geo);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(kFieldX, rowY(row), width, kEditHeight);
        SetHint(box, hint);
        return box;
    };

    rowLabel(1, t.lab_nlan, "lab_nlan");
    edt_nlan = inputEdit(1, "edt_nlan", 1, t.nlanHint);
    UD_nlan = MakeUpDown(gbox_geo, "UD_nlan", edt_nlan, 2, 6, 2);
    // Of the up-downs built here, only this one is given SetAssociate.
    UD_nlan->SetAssociate(edt_nlan);
    SetHint(UD_nlan, t.nlanHint);

    rowLabel(2, labels.width, "lab_width");
    edt_width = inputEdit(2, "edt_width", 4, t.widthHint);
    // The width field takes up to 4 characters, stepping from 300 to 500 and starting at 375.
    UD_width = MakeUpDown(gbox_geo, "UD_width", edt_width, 300, 500, 375);
    SetHint(UD_width, t.UD_widthHint);
    unit(2, "m", 198, "lab_unit1");

    rowLabel(3, labels.cross, "lab_cross");
    edt_cross = inputEdit(3, "edt_cross", 3, t.crossHint);
    UD_cross = MakeUpDown(gbox_geo, "UD_cross", edt_cross, 0, 50, 20);
    SetHint(UD_cross, t.UD_crossHint);
    unit(3, "m", 198, "lab_unit2");

    rowLabel(4, labels.obs, "lab_obs");
    // The obstruction combo gets no hint.
    cbo_obs = combo(4, "cbo_obs", 96, nullptr);
    for (const char* item : weave::ObsItems(edition_))
        cbo_obs->addItem(Text(item));
    SetInputColor(cbo_obs);

    rowLabel(5, labels.fw, "lab_fw");
    // The field is 66 wide, has no length limit and is styled as display only from the form's
    // palette.
    edt_fw = MakeEdit(gbox_geo, "edt_fw", QRect(kFieldX, rowY(5), 66, kEditHeight));
    SetDisplayOnly(edt_fw, palette());

    rowLabel(6, labels.terr, "lab_terr");
    cbo_terr = combo(6, "cbo_terr", 96, t.terrHint);
    for (const char* item : weave::TerrItems(edition_))
        cbo_terr->addItem(Text(item));
    SetInputColor(cbo_terr);

    // The label is kept in a member, but only the field, its up-down and the unit start disabled.
    lab_grade = rowLabel(7, labels.grade, "lab_grade");
    edt_grad = MakeEdit(gbox_geo, "edt_grad", QRect(kFieldX, rowY(7), 50, kEditHeight), 3);
    SetAlphanumeric(edt_grad);
    SetHint(edt_grad, t.gradHint);
    edt_grad->setEnabled(false);
    UD_grad = MakeUpDown(gbox_geo, "UD_grad", edt_grad, 0, 70, 0);
    SetHint(UD_grad, t.gradHint);
    UD_grad->setEnabled(false);
    lab_unit3 = unit(7, "%", 198, "lab_unit3");
    lab_unit3->setEnabled(false);

    rowLabel(8, labels.wvlen, "lab_wvlen");
    edt_wvlen = inputEdit(8, "edt_wvlen", 3, t.wvlenHint);
    // The length steps by 10 between 1 and 800 and starts at 500. The field takes 3 characters.
    UD_wvlen = MakeUpDown(gbox_geo, "UD_wvlen", edt_wvlen, 1, 800, 500);
    UD_wvlen->SetIncrement(10);
    SetHint(UD_wvlen, t.wvlenHint);
    unit(8, "m", 198, "lab_unit4");

    rowLabel(9, labels.limit, "lab_limit");
    cbo_limit = combo(9, "cbo_limit", 60, t.limitHint);
    // With NoInsert, values typed into the box are never added to its list.
    cbo_limit->setEditable(true);
    cbo_limit->setInsertPolicy(QComboBox::NoInsert);
    // What the user types stands as typed: no completion from the list.
    cbo_limit->setCompleter(nullptr);
    cbo_limit->addItems({QStringLiteral("90"), QStringLiteral("100"), QStringLiteral("110")});
    // lineEdit() only exists once the combo is editable, so the limit must come after setEditable.
    SetMaxLength(cbo_limit->lineEdit(), 3);
    SetAlphanumeric(cbo_limit);
    unit(9, "kph", 198, "lab_unit5");

    rowLabel(10, labels.ffs, "lab_FFS");
    // The free-flow speed is a value label on the palette's Light colour, not an edit.
    lab_fsp = MakeValue(gbox_geo, "lab_fsp", QRect(kFieldX, rowY(10), 50, kEditHeight), Qt::black,
                        palette().color(QPalette::Light));
    unit(10, "kph", 198, "lab_unit6");

    // Only the editable controls, up-downs and combos are in the order. The array is const, so
    // each element is cast back for setTabOrder.
    const QWidget* order[] = {edt_nlan, UD_nlan, edt_width, UD_width, edt_cross, UD_cross, cbo_obs,
                              edt_fw, cbo_terr, edt_grad, UD_grad, edt_wvlen, UD_wvlen, cbo_limit};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

void TChiForm::BuildDemandBoxes(QWidget* content)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    const weave::FormLabels& labels = weave::Labels(edition_);
    // The three boxes stand on the right, one under the other, from y 200 down to 692.
    gbox_flowdata = MakeSection(content, "gbox_flowdata", Text(t.gbox_flowdata), QRect(259, 200, 421, 158));
    gbox_percent = MakeSection(content, "gbox_percent", Text(t.gbox_percent), QRect(258, 366, 422, 161));
    gbox_pcu = MakeSection(content, "gbox_pcu", Text(labels.pcuBox), QRect(257, 536, 422, 156));

    // The form's own controls of these boxes are children only; the grid's
    // cells are created later by CreateFlowGrid and are the boxes' only
    // owned controls.
    for (int m = 0; m < 4; ++m) {
        // The movement headings sit at x 128, 193, 258 and 323. The first two use the non-weaving
        // colour.
        QLabel* head = MakeLabel(gbox_flowdata, QString::fromLatin1(weave::kMovementNames[m]), QRect(128 + 65 * m, 24, 50, 18));
        head->setAlignment(Qt::AlignCenter);
        SetBold(head);
        SetColor(head, QPalette::WindowText, m < 2 ? kNonWeavingColor : kWeavingColor);
    }
    // Each row caption starts 8 pixels above its row's top and is 30 tall, leaving room for two
    // lines.
    auto rowLabel = [](QWidget* box, const QString& text, int top, const char* name) {
        return MakeLabel(box, text, QRect(8, top - 8, 116, 30), name);
    };
    rowLabel(gbox_flowdata, Text(t.lab_flow), 53, "lab_flow");
    rowLabel(gbox_flowdata, Text(t.lab_PHF), 87, "lab_PHF");
    rowLabel(gbox_flowdata, Text(t.lab_p15flow), 122, "lab_p15flow");
    static constexpr const char* kCarNames[] = {"lab_car1", "lab_car2", "lab_car3", "lab_car4"};
    static constexpr const char* kPceNames[] = {"lab_car11", "lab_car22", "lab_car33", "lab_car44"};
    for (int c = 0; c < 4; ++c) {
        // The percentage rows sit 32 apart from y 28, and the PCE rows 24 apart from y 31, so the
        // last one is at 103 and the heavy-vehicle row follows at 127.
        rowLabel(gbox_percent, Text(labels.car[static_cast<size_t>(c)]), 28 + 32 * c, kCarNames[c]);
        rowLabel(gbox_pcu, Text(labels.pceCar[static_cast<size_t>(c)]), 31 + 24 * c, kPceNames[c]);
    }
    rowLabel(gbox_pcu, Text(labels.fhv), 127, "lab_fhv");
}

void TChiForm::BuildResults(QWidget* content)
{
    const weave::ChildTexts& t = weave::ChildFormTexts(edition_);
    // The flag is used only at the end, to decide whether the density row is shown.
    const bool chinese = edition_ == weave::Edition::Chinese;
    gbox_result = MakeSection(content, "gbox_result", Text(t.gbox_result), QRect(7, 725, 673, 375));

    MakeLabel(gbox_result, Text(t.eqflowCaption1), QRect(10, 24, 148, 18));
    MakeLabel(gbox_result, Text(t.eqflowCaption2), QRect(10, 42, 148, 32));
    for (int m = 0; m < 4; ++m) {
        // The headings are 120 apart from x 162, matching the columns of values.
        QLabel* head = MakeLabel(gbox_result, QStringLiteral("Ｖ") + QString::fromLatin1(weave::kMovementNames[m]),
                                 QRect(162 + 120 * m, 28, 65, 18));
        head->setAlignment(Qt::AlignCenter);
        SetColor(head, QPalette::WindowText, m < 2 ? kNonWeavingColor : kWeavingColor);
    }
    MakeLabel(gbox_result, QStringLiteral("pcphpl"), QRect(612, 50, 56, 17), "lab_eqflowunit");

    // The nested box paints no background of its own, so the results box shows through.
    gbox_check = MakeSection(gbox_result, "gbox_check", Text(t.gbox_check), QRect(10, 82, 653, 170));
    gbox_check->setAutoFillBackground(false);
    auto rowCaption = [](QWidget* box, const char* text, int top) {
        return MakeLabel(box, QString::fromUtf8(text), QRect(10, top, 190, 21));
    };
    auto unitLabel = [](QWidget* box, const char* text, int x, int top) {
        QLabel* label = MakeLabel(box, QString::fromUtf8(text), QRect(x, top, 60, 21));
        label->setWordWrap(false);
        return label;
    };
    rowCaption(gbox_check, t.optype, 24);
    lab_optype = MakeValue(gbox_check, "lab_optype", QRect(210, 24, 160, 21), kOverallColor, kInfoBackground);
    QLabel* nonWeaving = MakeLabel(gbox_check, Text(t.nonWeavingFlow), QRect(210, 54, 160, 18));
    nonWeaving->setAlignment(Qt::AlignCenter);
    SetColor(nonWeaving, QPalette::WindowText, kNonWeavingColor);
    QLabel* weaving = MakeLabel(gbox_check, Text(t.weavingFlow), QRect(430, 54, 160, 18));
    weaving->setAlignment(Qt::AlignCenter);
    SetColor(weaving, QPalette::WindowText, kWeavingColor);
    // Each row gives a caption, a non-weaving and a weaving value with their member and object
    // names, and a unit shown beside each value.
    const struct {
        const char* caption;
        QLabel** nonWeaving;
        const char* nonWeavingName;
        QLabel** weaving;
        const char* weavingName;
        const char* unit;
    } rows[] = {
        {t.speed, &lab_nwavs, "lab_nwavs", &lab_wavs, "lab_wavs", "kph"},
        {t.density, &lab_nwden, "lab_nwden", &lab_wden, "lab_wden", t.densityUnit},
        {t.los, &lab_nwlev, "lab_nwlev", &lab_wlev, "lab_wlev", t.losUnit},
    };
    // The rows sit 28 apart: speed at 80, density at 108, LOS at 136.
    int top = 80;
    for (const auto& row : rows) {
        rowCaption(gbox_check, row.caption, top);
        *row.nonWeaving =
            MakeValue(gbox_check, row.nonWeavingName, QRect(210, top, 120, 21), kNonWeavingColor, kInfoBackground);
        unitLabel(gbox_check, row.unit, 336, top);
        *row.weaving =
            MakeValue(gbox_check, row.weavingName, QRect(430, top, 120, 21), kWeavingColor, kInfoBackground);
        unitLabel(gbox_check, row.unit, 556, top);
        top += 28;
    }

    gbox_inlan = MakeSection(gbox_result, "gbox_inlan", Text(t.gbox_inlan), QRect(10, 262, 653, 100));
    gbox_inlan->setAutoFillBackground(false);
    // Each overall value forms a caption, value and unit triple, returned so the caller can change
    // all three. The four triples form a 2 × 2 grid at x 10 and 330 and y 28 and 62.
    auto overall = [&](const char* caption, QLabel** value, const char* name, const char* unit, int x, int y) {
        QLabel* captionLabel = MakeLabel(gbox_inlan, Text(caption), QRect(x, y - 6, 170, 33));
        *value = MakeValue(gbox_inlan, name, QRect(x + 175, y, 90, 21), kOverallColor, kInfoBackground);
        QLabel* unitText = unitLabel(gbox_inlan, unit, x + 270, y);
        return std::array<QLabel*, 3>{captionLabel, *value, unitText};
    };
    overall(t.speed, &lab_awavs, "lab_awavs", "kph", 10, 28);
    overall(t.overallLos, &lab_awlev, "lab_awlev", t.losUnit, 10, 62);
    overall(t.maxFlow, &lab_15cap, "lab_15cap", t.maxFlowUnit, 330, 28);
    // Only the density triple is kept, for the visibility setting below.
    const auto density = overall(t.density, &lab_awden, "lab_awden", t.densityUnit, 330, 62);
    // The English program shows no overall density (the calculation still
    // writes it).
    for (QLabel* label : density)
        label->setVisible(chinese);
}
