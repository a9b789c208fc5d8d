#include "compare/CompareForm.h"

#include "weave/FileHistory.h"
#include "weave/FormTexts.h"
#include "platform/QtStrings.h"

#include "weave/Report.h"
#include "platform/HtmlView.h"
#include "platform/Teardown.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

using platform::Utf8;
using platform::LocalPath;

constexpr QRect kFormRect{470, 160, 690, 768};
constexpr int kResultTop = 420;

const char* const kWarningCaption = "警告訊息視窗";
const char* const kErrorCaption = "錯誤訊息視窗";
const char* const kPrintFailed = "列印失敗。";
const char* const kResultTitle = "STEP3：比較結果";
// The name of a printed comparison: the File menu's name of the window.
const char* const kPrintName = "案例比較";
// Added to the page's title while it is being printed.
const char* const kPrintingSuffix = "（列印中…）";

struct RowBox {
    const char* name;
    const char* caption;
    int left, top, width;
};
// In the order of weave::CompareRow.
const RowBox kChecks[weave::kCompareRows] = {
    {"chk_lannum", "單向車道數(N)", 10, 22, 143},
    {"chk_width", "車道寬", 10, 52, 97},
    {"chk_cross", "橫向淨距", 10, 82, 81},
    {"chk_obs", "障礙物", 10, 112, 129},
    {"chk_fw", "橫向淨距調整因素(fw)", 10, 142, 159},
    {"chk_terr", "地形", 10, 172, 153},
    {"chk_grad", "坡度", 10, 202, 153},
    {"chk_wvlen", "交織路段長度", 10, 232, 127},
    {"chk_limit", "行車速限", 10, 262, 119},
    {"chk_flow", "尖峰小時流率(Q)", 169, 22, 127},
    {"chk_PHF", "尖峰小時係數(PHF)", 169, 52, 161},
    {"chk_p15", "尖峰15分鐘流率(q)", 169, 82, 127},
    {"chk_percent", "車種比例", 169, 112, 119},
    {"chk_pce", "車種小客車當量值", 169, 142, 207},
    {"chk_fhv", "車種調整因素", 168, 172, 113},
    {"chk_fsp", "自由速率(FF)", 169, 202, 185},
    {"chk_adjflow", "尖峰15分鐘單方向對等流率(V)", 169, 232, 209},
    {"chk_optype", "運轉型態", 169, 262, 80},
    {"chk_avs", "平均行車速率(S)", 360, 22, 128},
    {"chk_den", "密度(D)", 360, 52, 56},
    {"chk_lev", "服務水準(LOS)", 360, 82, 97},
    {"chk_15cap", "整體基本狀況下最大15分鐘流率", 360, 112, 201},
};

template <class W>
W* Make(QWidget* parent, const char* name, const QRect& rect)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(rect);
    return w;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    auto* b = Make<QPushButton>(parent, name, rect);
    b->setText(Utf8(caption));
    b->setAutoDefault(false);
    return b;
}

void TellPrintFailed(platform::Dialogs& dialogs)
{
    dialogs.MessageBeep(platform::MB_ICONSTOP);
    dialogs.MessageBox(Utf8(kPrintFailed), Utf8(kErrorCaption), platform::MB_OK | platform::MB_ICONSTOP);
}

} // namespace

TCompareForm::TCompareForm(Options options, QWidget* parent) : QDialog(parent), options_(std::move(options))
{
    BuildForm();
}

TCompareForm::~TCompareForm() { platform::DisconnectDescendants(*this); }

void TCompareForm::BuildForm()
{
    setObjectName(QStringLiteral("CompareForm"));
    setWindowTitle(QStringLiteral("CompareForm"));
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    resize(kFormRect.size());

    // Step 1: the three cases, each in its colour.
    gbox_select_file = Make<QGroupBox>(this, "gbox_select_file", {8, 8, 665, 89});
    gbox_select_file->setTitle(Utf8("STEP 1：選擇檔案"));
    struct Column {
        QLabel** label;
        const char* labelName;
        const char* caption;
        QRect labelRect;
        QColor color;
        QLineEdit** edit;
        const char* editName;
        QRect editRect;
        QPushButton** button;
        const char* buttonName;
        QRect buttonRect;
    };
    const Column columns[] = {
        {&Label1, "Label1", "案例一", {72, 24, 73, 16}, QColor(0x80, 0, 0), &edt_File1, "edt_File1", {40, 48, 113, 21},
         &btn_browser1, "btn_browser1", {160, 48, 49, 21}},
        {&Label2, "Label2", "案例二", {280, 24, 81, 16}, QColor(0, 128, 192), &edt_File2, "edt_File2",
         {247, 48, 113, 21}, &btn_browser2, "btn_browser2", {370, 48, 49, 21}},
        {&Label3, "Label3", "案例三", {486, 24, 81, 16}, QColor(0, 0x80, 0), &edt_File3, "edt_File3",
         {456, 48, 113, 21}, &btn_browser3, "btn_browser3", {576, 48, 49, 21}},
    };
    for (const Column& c : columns) {
        QLabel* label = Make<QLabel>(gbox_select_file, c.labelName, c.labelRect);
        label->setText(Utf8(c.caption));
        QFont bold = label->font();
        bold.setPixelSize(13);
        bold.setBold(true);
        label->setFont(bold);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c.color);
        label->setPalette(palette);
        *c.label = label;
        // A path typed and confirmed with Enter is read as a browsed one
        // (compare and print read one typed without Enter first); an
        // emptied edit takes its case out of the comparison.
        QLineEdit* edit = Make<QLineEdit>(gbox_select_file, c.editName, c.editRect);
        *c.edit = edit;
        *c.button = Button(gbox_select_file, c.buttonName, "瀏覽", c.buttonRect);
    }
    connect(btn_browser1, &QPushButton::clicked, this, &TCompareForm::btn_browser1Click);
    connect(btn_browser2, &QPushButton::clicked, this, &TCompareForm::btn_browser2Click);
    connect(btn_browser3, &QPushButton::clicked, this, &TCompareForm::btn_browser3Click);
    for (int column = 1; column <= weave::kCompareCases; ++column) {
        QLineEdit* edit = FileEdit(column);
        connect(edit, &QLineEdit::returnPressed, this, [this, column] { EnterPath(column); });
        connect(edit, &QLineEdit::textChanged, this, [this, column](const QString& text) {
            if (text.isEmpty()) readPaths_[static_cast<size_t>(column - 1)].clear();
        });
    }

    // Step 2: the row groups and the commands.
    gbox_select_parameter = Make<QGroupBox>(this, "gbox_select_parameter", {8, 104, 665, 305});
    gbox_select_parameter->setTitle(Utf8("STEP2：選擇顯示參數"));
    for (int i = 0; i < weave::kCompareRows; ++i) {
        const RowBox& s = kChecks[i];
        QCheckBox* check = Make<QCheckBox>(gbox_select_parameter, s.name, {s.left, s.top, s.width, 17});
        check->setText(Utf8(s.caption));
        // Widths fit the captions in the original font; here a caption
        // never loses its end.
        check->resize(std::max(s.width, check->sizeHint().width()), 17);
        RowChecks[static_cast<size_t>(i)] = check;
    }
    QCheckBox** named[weave::kCompareRows] = {
        &chk_lannum, &chk_width, &chk_cross,   &chk_obs, &chk_fw,  &chk_terr,    &chk_grad,   &chk_wvlen,
        &chk_limit,  &chk_flow,  &chk_PHF,     &chk_p15, &chk_percent, &chk_pce, &chk_fhv,    &chk_fsp,
        &chk_adjflow, &chk_optype, &chk_avs,   &chk_den, &chk_lev, &chk_15cap};
    for (size_t i = 0; i < RowChecks.size(); ++i) *named[i] = RowChecks[i];
    btn_selectall = Button(gbox_select_parameter, "btn_selectall", "全選", {568, 24, 89, 25});
    btn_selectnone = Button(gbox_select_parameter, "btn_selectnone", "全不選", {568, 56, 89, 25});
    btn_compare = Button(gbox_select_parameter, "btn_compare", "進行比較", {568, 88, 89, 25});
    btn_Print = Button(gbox_select_parameter, "btn_Print", "列印", {568, 122, 89, 25});
    connect(btn_selectall, &QPushButton::clicked, this, &TCompareForm::btn_selectallClick);
    connect(btn_selectnone, &QPushButton::clicked, this, &TCompareForm::btn_selectnoneClick);
    connect(btn_compare, &QPushButton::clicked, this, &TCompareForm::btn_compareClick);
    connect(btn_Print, &QPushButton::clicked, this, &TCompareForm::btn_PrintClick);

    // Step 3: the page.
    gbox_result = Make<QGroupBox>(this, "gbox_result", {8, kResultTop, 665, 313});
    gbox_result->setTitle(Utf8(kResultTitle));

    OpenDialog.defaultExtension = QStringLiteral("WEA");
    OpenDialog.filter = QString::fromLatin1(weave::kCaseFileDialogFilter);
    OpenDialog.pathMustExist = true;
    OpenDialog.fileMustExist = true;
}

void TCompareForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The page takes what the screen leaves below the first two steps.
    const int h = std::max(100, height() - kResultTop - 8);
    gbox_result->setGeometry(8, kResultTop, 665, h);
    if (CppWeb) CppWeb->setGeometry(2, 15, 661, h - 17);
}

void TCompareForm::MakeView()
{
    // The browser is the window's one costly part; it is made when the
    // window is first shown, not with the hidden window at start-up.
    if (CppWeb) return;
    CppWeb = new platform::HtmlView(options_.services.dialogs, gbox_result);
    CppWeb->setObjectName(QStringLiteral("CppWeb"));
    CppWeb->setGeometry(2, 15, 661, gbox_result->height() - 17);
    CppWeb->SetPrintName(Utf8(kPrintName));
    connect(CppWeb, &platform::HtmlView::WorkStarted, this,
            [this] { gbox_result->setTitle(Utf8(kResultTitle) + Utf8(kPrintingSuffix)); });
    connect(CppWeb, &platform::HtmlView::WorkFinished, this, [this] { gbox_result->setTitle(Utf8(kResultTitle)); });
    CppWeb->show();
}

bool TCompareForm::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange) KeepModal();
    return QDialog::event(event);
}

void TCompareForm::KeepModal()
{
    // The browser, once ready, puts a child into the view that needs another
    // kind of surface, and Qt makes the shown window's native window anew
    // for it: shown before it is made modal, so the main window would take
    // keys and clicks again. The new one is made modal before it is shown
    // (this comes between), and gets the keyboard back once it shows.
    QWindow* window = windowHandle();
    if (!window || !isVisible() || windowModality() == Qt::NonModal) return;
    window->setModality(windowModality());
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && QApplication::activeModalWidget() == this && !isActiveWindow()) activateWindow();
    });
}

void TCompareForm::showEvent(QShowEvent* event)
{
    MakeView();
    QDialog::showEvent(event);
    // Once the window manager has framed the window, its frame counts too.
    if (!placed_) {
        placed_ = true;
        QTimer::singleShot(0, this, &TCompareForm::PlaceOnScreen);
    }
}

void TCompareForm::PlaceOnScreen()
{
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : kFormRect;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int w = std::min(kFormRect.width(), area.width());
    const int h = std::min(kFormRect.height(), area.height());
    const int x = std::clamp(kFormRect.x(), area.left(), area.left() + area.width() - w);
    const int y = std::clamp(kFormRect.y(), area.top(), area.top() + area.height() - h);
    setGeometry(x + frame.left(), y + frame.top(), w - frame.left() - frame.right(),
                h - frame.top() - frame.bottom());
}

void TCompareForm::ShowModal()
{
    if (!placed_) PlaceOnScreen();
    exec();
}

QLineEdit* TCompareForm::FileEdit(int column) const
{
    switch (column) {
    case 1: return edt_File1;
    case 2: return edt_File2;
    default: return edt_File3;
    }
}

bool TCompareForm::Chosen(int column) const
{
    const QString shown = FileEdit(column)->text();
    return !shown.isEmpty() && shown == readPaths_[static_cast<size_t>(column - 1)];
}

void TCompareForm::RefuseCase(const weave::CaseReadResult& refused, const QString& path)
{
    platform::Dialogs& dialogs = *options_.services.dialogs;
    dialogs.MessageBeep(platform::MB_ICONSTOP);
    const std::string text = weave::CaseReadMessage(refused, weave::Edition::Chinese, platform::ToStd(path));
    dialogs.MessageBox(QString::fromStdString(text), Utf8(weave::CaseReadCaption(weave::Edition::Chinese)),
                       platform::MB_OK | platform::MB_ICONSTOP);
}

bool TCompareForm::ReadCompareCase(int column, const QString& path)
{
    if (column < 1 || column > weave::kCompareCases) return false;
    const weave::CaseReadResult read = weave::ReadCompareCase(CaseValues, column - 1, LocalPath(path));
    if (!read) {
        RefuseCase(read, path);
        return false;
    }
    readPaths_[static_cast<size_t>(column - 1)] = path;
    reads_[static_cast<size_t>(column - 1)] = ++readCount_;
    FileEdit(column)->setText(path);
    options_.services.dialogs->RememberCaseFile(path);
    // Values no field accepts, or a file cut short: the column holds what
    // the file holds, and the user hears what to check.
    if (const auto box = weave::CompareFindingsBox(read.findings, platform::ToStd(path))) {
        options_.services.dialogs->MessageBeep(platform::MB_ICONEXCLAMATION);
        options_.services.dialogs->MessageBox(QString::fromStdString(box->text), QString::fromStdString(box->caption),
                                              box->flags);
    }
    return true;
}

void TCompareForm::ReadChosenPath(int column, const QString& path)
{
    // Only a name ending in ".WEA" is read, as the File menu's Open reads
    // it; any other is told as that command tells it.
    if (weave::history::HasCaseFileExtension(LocalPath(path)))
        ReadCompareCase(column, path);
    else
        RefuseCase(weave::RefusedCaseFile(weave::CaseRefusal::NotCaseName), path);
}

void TCompareForm::EnterPath(int column)
{
    const QString path = FileEdit(column)->text().trimmed();
    if (!path.isEmpty()) ReadChosenPath(column, path);
    CheckPairs(column);
}

void TCompareForm::Browse(int column)
{
    OpenDialog.initialDir = options_.services.dialogs->CaseFolder();
    const QString path = options_.services.dialogs->OpenFileName(OpenDialog);
    if (!path.isEmpty()) {
        OpenDialog.fileName = path;
        ReadChosenPath(column, path);
    }
    CheckPairs(column);
}

void TCompareForm::CheckPairs(int column)
{
    // The two pairs that hold this column, also after a cancel.
    switch (column) {
    case 1:
        CheckPair(1, 2);
        CheckPair(1, 3);
        break;
    case 2:
        CheckPair(1, 2);
        CheckPair(2, 3);
        break;
    default:
        CheckPair(1, 3);
        CheckPair(2, 3);
        break;
    }
}

void TCompareForm::CheckPair(int a, int b)
{
    if (!Chosen(a) || !Chosen(b)) return;
    if (CaseValues.CaseAnaType[static_cast<size_t>(a - 1)] == CaseValues.CaseAnaType[static_cast<size_t>(b - 1)])
        return;
    platform::Dialogs& dialogs = *options_.services.dialogs;
    dialogs.MessageBeep(platform::MB_ICONEXCLAMATION);
    dialogs.MessageBox(Utf8("請選擇相同分析型態"), Utf8(kWarningCaption), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void TCompareForm::SetAllChecked(bool checked)
{
    for (QCheckBox* check : RowChecks) check->setChecked(checked);
}

void TCompareForm::ReadTypedPaths()
{
    for (int c = 1; c <= weave::kCompareCases; ++c)
        if (FileEdit(c)->text() != readPaths_[static_cast<size_t>(c - 1)]) EnterPath(c);
}

TCompareForm::CaseReads TCompareForm::ChosenReads() const
{
    CaseReads chosen{};
    for (int c = 1; c <= weave::kCompareCases; ++c)
        if (Chosen(c)) chosen[static_cast<size_t>(c - 1)] = reads_[static_cast<size_t>(c - 1)];
    return chosen;
}

void TCompareForm::btn_compareClick()
{
    ReadTypedPaths();
    MakePage();
}

bool TCompareForm::MakePage()
{
    platform::Dialogs& dialogs = *options_.services.dialogs;
    weave::CompareChosen chosen{};
    for (int c = 1; c <= weave::kCompareCases; ++c) chosen[static_cast<size_t>(c - 1)] = Chosen(c);
    // Nothing chosen: the warning alone, no file.
    if (std::none_of(chosen.begin(), chosen.end(), [](bool b) { return b; })) {
        dialogs.MessageBeep(platform::MB_ICONEXCLAMATION);
        dialogs.MessageBox(Utf8("請選擇檔案"), Utf8(kWarningCaption), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    weave::CompareTicks ticks{};
    for (size_t i = 0; i < ticks.size(); ++i) ticks[i] = RowChecks[i]->isChecked();
    const std::string html = weave::BuildCompareHtml(CaseValues, chosen, ticks, LocalPath(options_.watermarkPath),
                                                     LocalPath(options_.logoPath));
    const QTime now = options_.services.clock->Now().time();
    std::string path;
    const weave::FileResult written =
        weave::WriteCompareReport(LocalPath(options_.reportFolder),
                                  weave::ReportFileName(now.hour(), now.minute(), now.second()), html, path);
    if (!written) {
        // The page shown stays; no older or missing page takes its place.
        dialogs.MessageBeep(platform::MB_ICONSTOP);
        dialogs.MessageBox(QString::fromUtf8(written.message), Utf8(kErrorCaption),
                           platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    ReportFile = QFile::decodeName(QByteArray::fromStdString(path));
    MakeView();
    CppWeb->Navigate(QStringLiteral("file:///") + ReportFile);
    pageShown_ = true;
    pageReads_ = ChosenReads();
    return true;
}

void TCompareForm::btn_PrintClick()
{
    ReadTypedPaths();
    if (pageShown_ && ChosenReads() == pageReads_) {
        PrintPage();
        return;
    }
    // No page yet, or the cases chosen have changed since it was made (a
    // path typed, read or taken out): the page of the paths shown is made as
    // compare makes it and printed once it has loaded.
    MakeView();
    QObject::disconnect(printOnLoad_);
    printOnLoad_ = connect(
        CppWeb, &platform::HtmlView::LoadFinished, this,
        [this](bool ok) {
            QObject::disconnect(printOnLoad_);
            if (ok)
                PrintPage();
            else
                TellPrintFailed(*options_.services.dialogs);
        },
        Qt::QueuedConnection);
    if (!MakePage()) QObject::disconnect(printOnLoad_);
}

void TCompareForm::PrintPage()
{
    if (!CppWeb->ExecWB(platform::HtmlView::OLECMDID_PRINT, platform::HtmlView::OLECMDEXECOPT_PROMPTUSER))
        TellPrintFailed(*options_.services.dialogs);
}
