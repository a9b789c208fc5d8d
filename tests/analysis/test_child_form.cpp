// The analysis window on its own: a new window's texts, states and colours,
// the grid's cells, the report file's name, the messages of missing tables,
// the main window's commands while the window is active, the progress bar,
// and the exact bytes of the report and the case file the window writes.

#include "golden_case.h"
#include "TextFit.h"
#include "window_fixture.h"

#include "weave/CaseFieldTable.h"
#include "analysis/FormLook.h"
#include "weave/Report.h"
#include "analysis/UpDown.h"
#include "platform/HtmlView.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using weave::Edition;

namespace {

// The Base colour of the inputs the user types or picks. Display-only fields, the grade and the
// speed limit are expected not to have it.
const QColor kYellow(0xFF, 0xFF, 0x80);
// Text colour of movements 0 and 1. These are the two whose equivalent flows the weaving
// calculation sums as non-weaving flow.
const QColor kBlue(0x00, 0x00, 0xFF);
// Text colour of movements 2 and 3. These are the two whose equivalent flows the weaving
// calculation sums as weaving flow.
const QColor kGreen(0x00, 0x80, 0x00);

// Each test runs once per edition, as the instantiation at the end of the namespace sets out.
// chinese() picks which expected text or size applies.
class ChildFormTest : public WindowTest {
protected:
    // A golden case of this edition: its date format and picture paths set
    // for the windows opened next.
    GoldenCase UseGolden(const char* kind)
    {
        // The golden files are compared byte for byte, so the English windows must use the date
        // format those files were made with.
        if (!chinese()) fakes_.clock.shortDateFormat = QStringLiteral("M/d/yyyy");
        // Kept for GoldenPage and the case-file comparison, so UseGolden has to run before either
        // of them.
        goldenDir_ = GoldenDir(kind, edition());
        GoldenCase golden = LoadGoldenCase((goldenDir_ + "/fields.txt").toStdString());
        // The report names its pictures by absolute file URLs, so the main window must hold the
        // same paths as the golden context for the page to match.
        Main().WatermarkPath = QString::fromStdString(golden.context.watermarkPath);
        Main().LogoPath = QString::fromStdString(golden.context.logoPath);
        return golden;
    }
    std::string GoldenPage(const GoldenCase& golden) const
    {
        // The expected page stays raw bytes rather than decoded text, because the report file it
        // is compared with is read with FileBytes. WithProgramDir fits it to the context's program
        // folder.
        return WithProgramDir(ReadBytes((goldenDir_ + "/expected.htm").toStdString()), golden.context.programDir);
    }

    QString goldenDir_;
};

// The length limit on what the user may type into an edit; -1 for none.
int TypedLimit(const QLineEdit* edit)
{
    // The dynamic_cast gives null for any other validator and for none at all, so both report -1.
    // Only a TypedLengthLimit counts, and its limit applies to typing alone.
    const auto* limit = dynamic_cast<const formlook::TypedLengthLimit*>(edit->validator());
    return limit ? limit->MaxLength() : -1;
}

// The next control that Tab reaches from a control.
QWidget* NextTabStop(QWidget* from)
{
    QWidget* next = from->nextInFocusChain();
    // Skips controls that take no Tab focus, controls that hand focus to a proxy, and the inner
    // parts of `from` itself, such as a combo box's line edit. If the chain comes back round,
    // `from` is returned.
    while (next && next != from &&
           (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy() || from->isAncestorOf(next)))
        next = next->nextInFocusChain();
    return next;
}

// --- a new window ------------------------------------------------------------

TEST_P(ChildFormTest, NewWindowShowsTheFormsDefaults)
{
    TChiForm* w = NewWindow();
    ASSERT_NE(w, nullptr);
    // The first window of a fresh main window gets the number 1, both as its title and as its
    // document name.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("WEAVING1"));
    EXPECT_EQ(w->DocName(), QStringLiteral("WEAVING1"));
    EXPECT_TRUE(w->CaseFilePath().isEmpty());
    EXPECT_EQ(w->AnaType, 1);
    EXPECT_EQ(w->Tag(), 0);
    EXPECT_EQ(w->LangFlag, 1);
    EXPECT_TRUE(w->AutoMode);
    EXPECT_FALSE(w->InputsChanged());
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_TRUE(w->subWindow()->isMaximized());

    EXPECT_EQ(w->panel_title->text(),
              chinese() ? QStringLiteral("高速公路交織路段分析") : QStringLiteral("Freeway Weaving Segment Analysis"));
    for (QLineEdit* e : {w->edt_anaman, w->edt_compan, w->edt_anatime, w->edt_FD, w->edt_junction, w->edt_jurisdict,
                         w->edt_anayear, w->edt_prodescript})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // The date picker starts at the fake clock's date, not the machine's.
    EXPECT_EQ(w->DateTimePicker->date(), fakes_.clock.now.date());

    // Geometry.
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("2"));
    EXPECT_EQ(w->edt_width->text(), QStringLiteral("3.75"));
    EXPECT_EQ(w->edt_cross->text(), QStringLiteral("2.0"));
    EXPECT_EQ(w->edt_wvlen->text(), QStringLiteral("500"));
    EXPECT_EQ(w->edt_grad->text(), QStringLiteral("0"));
    EXPECT_EQ(w->cbo_obs->currentText(), chinese() ? QStringLiteral("單邊") : QStringLiteral("Single"));
    EXPECT_EQ(w->cbo_obs->itemText(1), chinese() ? QStringLiteral("雙邊") : QStringLiteral("Double"));
    EXPECT_EQ(w->cbo_terr->currentText(), chinese() ? QStringLiteral("平坦路段") : QStringLiteral("Level"));
    EXPECT_EQ(w->cbo_terr->itemText(1), chinese() ? QStringLiteral("坡度路段") : QStringLiteral("Grade"));
    EXPECT_EQ(w->cbo_limit->currentText(), QStringLiteral("90"));
    EXPECT_EQ(w->cbo_limit->count(), 3);
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("97.0"));
    EXPECT_EQ(w->edt_fw->text(), QStringLiteral("1.0"));
    // fw is display only. The grade controls are off because the terrain starts as Level. Only the
    // grade's unit label is greyed; its caption stays on.
    EXPECT_FALSE(w->edt_fw->isEnabled());
    EXPECT_FALSE(w->edt_grad->isEnabled());
    EXPECT_FALSE(w->UD_grad->isEnabled());
    EXPECT_FALSE(w->lab_unit3->isEnabled());
    EXPECT_TRUE(w->lab_grade->isEnabled());
    for (QWidget* input : std::initializer_list<QWidget*>{w->edt_nlan, w->edt_width, w->edt_cross, w->edt_wvlen,
                                                          w->cbo_obs, w->cbo_terr})
        EXPECT_EQ(input->palette().color(QPalette::Base), kYellow) << input->objectName().toStdString();
    // The grade and the speed limit are inputs but not marked yellow.
    EXPECT_NE(w->edt_grad->palette().color(QPalette::Base), kYellow);
    EXPECT_NE(w->cbo_limit->palette().color(QPalette::Base), kYellow);

    // Up-downs: range, position, step.
    const struct {
        // The positions are whole numbers: width 3.75 sits at 375, cross clearance 2.0 at 20, and
        // PHF 0.9 at 90.
        TUpDown* upDown;
        int min, max, position, increment;
    } upDowns[] = {{w->UD_nlan, 2, 6, 2, 1},     {w->UD_width, 300, 500, 375, 1}, {w->UD_cross, 0, 50, 20, 1},
                   {w->UD_grad, 0, 70, 0, 1},    {w->UD_wvlen, 1, 800, 500, 10}};
    for (const auto& u : upDowns) {
        SCOPED_TRACE(u.upDown->objectName().toStdString());
        EXPECT_EQ(u.upDown->Min(), u.min);
        EXPECT_EQ(u.upDown->Max(), u.max);
        EXPECT_EQ(u.upDown->Position(), u.position);
        EXPECT_EQ(u.upDown->Increment(), u.increment);
    }
    EXPECT_EQ(w->UD_nlan->Associate(), w->edt_nlan);
    // The road picture must have loaded.
    ASSERT_NE(w->Img_road->pixmap().isNull(), true);
    // The speed limit combo limits typing through its line edit. fw and the analyst's name take
    // text of any length.
    const std::pair<QLineEdit*, int> limits[] = {{w->edt_nlan, 1},  {w->edt_width, 4}, {w->edt_cross, 3},
                                                 {w->edt_grad, 3},  {w->edt_wvlen, 3}, {w->cbo_limit->lineEdit(), 3},
                                                 {w->edt_fw, -1},   {w->edt_anaman, -1}};
    for (const auto& [edit, limit] : limits)
        EXPECT_EQ(TypedLimit(edit), limit) << edit->objectName().toStdString();

    // Grid.
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        // Movements 0 and 1 are blue and movements 2 and 3 green, in the flow, peak-15 and percent
        // cells as well as the equivalent-flow labels.
        const QColor movement = m < 2 ? kBlue : kGreen;
        EXPECT_EQ(w->edt_flow[m]->text(), QStringLiteral("0"));
        EXPECT_EQ(w->edt_PHF[m]->text(), QStringLiteral("0.9"));
        EXPECT_EQ(w->UD_PHF[m]->Position(), 90);
        EXPECT_EQ(w->UD_PHF[m]->Min(), 25);
        EXPECT_EQ(w->UD_PHF[m]->Max(), 100);
        EXPECT_EQ(w->edt_p15flow[m]->text(), QStringLiteral("0"));
        EXPECT_EQ(w->edt_fhv[m]->text(), QStringLiteral("0.535"));
        EXPECT_TRUE(w->edt_fhv[m]->font().bold());
        EXPECT_EQ(w->lab_eqflow[m]->text(), QStringLiteral("0"));
        EXPECT_EQ(w->lab_eqflow[m]->palette().color(QPalette::Window), QColor(0xFF, 0xFB, 0xF0));
        EXPECT_EQ(w->lab_eqflow[m]->palette().color(QPalette::WindowText), movement);
        EXPECT_EQ(w->edt_flow[m]->palette().color(QPalette::Text), movement);
        EXPECT_EQ(w->edt_flow[m]->palette().color(QPalette::Base), kYellow);
        EXPECT_EQ(w->edt_p15flow[m]->palette().color(QPalette::Text), movement);
        EXPECT_NE(w->edt_p15flow[m]->palette().color(QPalette::Base), kYellow);
        EXPECT_EQ(TypedLimit(w->edt_flow[m]), 5);
        EXPECT_EQ(TypedLimit(w->edt_PHF[m]), 4);
        EXPECT_EQ(TypedLimit(w->edt_p15flow[m]), 5);
        EXPECT_EQ(TypedLimit(w->edt_fhv[m]), 4);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(w->edt_percent[c][m]->text(), QStringLiteral("25"));
            EXPECT_EQ(TypedLimit(w->edt_percent[c][m]), 3);
            EXPECT_EQ(TypedLimit(w->edt_pcu[c][m]), -1);
            EXPECT_EQ(w->edt_percent[c][m]->palette().color(QPalette::Text), movement);
            // The PCE cells stay empty and off until the first PCE update writes them.
            EXPECT_TRUE(w->edt_pcu[c][m]->text().isEmpty());
            EXPECT_FALSE(w->edt_pcu[c][m]->isEnabled());
        }
    }

    // Results and calculation mode.
    for (QLabel* label : {w->lab_optype, w->lab_wavs, w->lab_nwavs, w->lab_wden, w->lab_nwden, w->lab_wlev,
                          w->lab_nwlev, w->lab_awavs, w->lab_awlev})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    // A case never calculated shows 0 for the maximum flow and the overall density and empty text
    // for every other result. This matches what the calculation clears to when it stops early.
    EXPECT_EQ(w->lab_15cap->text(), QStringLiteral("0"));
    EXPECT_EQ(w->lab_awden->text(), QStringLiteral("0"));
    // The overall density label is shown in the Chinese edition only.
    EXPECT_EQ(w->lab_awden->isVisibleTo(w), chinese());
    EXPECT_TRUE(w->M_Auto->isChecked());
    EXPECT_FALSE(w->M_Manual->isChecked());
    // While automatic mode is on, the Calculate button stays off.
    EXPECT_FALSE(w->btn_com->isEnabled());
    EXPECT_TRUE(w->page_los->isVisibleTo(w));
    EXPECT_FALSE(w->btn_openfile->isVisibleTo(w));
    EXPECT_FALSE(w->btn_language->isVisibleTo(w));

    EXPECT_EQ(w->child_SBarPanels[0]->text(), chinese() ? QStringLiteral("適用最佳解析度：1024*768")
                                                        : QStringLiteral("Best viewed with 1024*768 resolution"));
    EXPECT_EQ(w->child_SBarPanels[1]->text(),
              chinese() ? QStringLiteral("目前為[自動模式]，欲改為[手動模式]，請執行[模式切換]-->[手動模式]")
                        : QStringLiteral("[Automatic Mode]"));
}

// WCAG contrast of two colours (relative luminance of sRGB).
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Each sRGB channel is turned into linear light before the luminance weights are applied.
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a field's text as it is painted: the background is the
// colour most of the inside shows, the text the pixel furthest from it.
double PaintedContrast(QLineEdit* edit)
{
    // Three pixels are trimmed on each side so the frame is not counted as text or background.
    const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    // The colour that covers the most pixels is taken as the background.
    const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
    // Starts at 1, so a field that paints one colour only, with no visible text, gives the lowest
    // possible contrast.
    double most = 1.0;
    for (const auto& [pixel, count] : counts)
        most = std::max(most, Contrast(QColor(pixel), background));
    return most;
}

TEST_P(ChildFormTest, DisplayOnlyNumbersAreReadableAndTheGradeOnLevelTerrainLooksOff)
{
    // These texts are filled as the calculation would write them, so there is something to
    // measure.
    TChiForm* w = NewWindow();
    // As the calculation writes them.
    for (int c = 0; c < 4; ++c)
        for (int m = 0; m < 4; ++m)
            w->edt_pcu[c][m]->setText(QStringLiteral("2.5"));
    std::vector<QLineEdit*> shown{w->edt_fw};
    for (const auto& row : w->edt_pcu)
        shown.insert(shown.end(), row.begin(), row.end());
    for (QLineEdit* field : shown) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Display only: no typing, no tab stop, not yellow.
        EXPECT_FALSE(field->isEnabled());
        EXPECT_NE(field->palette().color(QPalette::Base), kYellow);
        // Disabled here means "not typeable", yet the numbers must still read at 4.5:1, the usual
        // threshold for normal text.
        EXPECT_GE(PaintedContrast(field), 4.5);
    }
    // Off because it does not apply: greyed as every disabled field.
    ASSERT_EQ(w->cbo_terr->currentIndex(), 0);
    EXPECT_FALSE(w->edt_grad->isEnabled());
    // A field that does not apply must look off. Below 3:1 it reads as greyed.
    EXPECT_LT(PaintedContrast(w->edt_grad), 3.0);
}

TEST_P(ChildFormTest, FormsTextsFollowTheEdition)
{
    TChiForm* w = NewWindow();
    const struct {
        const char* object;
        const char* chinese;
        const char* english;
    } captions[] = {
        {"gbox_geo", "幾何設計", "Geometric Design"},
        {"gbox_flowdata", "需求流率", "Demand Flow Rate"},
        {"gbox_percent", "車種比例", "% of Vehicle Type"},
        {"gbox_pcu", "車種小客車當量值及車種調整因素", "PCE&&Fhv"},
        {"gbox_result", "分析結果", "RESULTS"},
        {"btn_com", "執行計算", "Calculate"},
        {"btn_hide", "隱藏", "Hide"},
        {"btn_openfile", "顯示基本資料", "Show"},
        {"lab_fast", "快速選單", "Shortcut"},
        {"lab_fw", "橫向淨距調整因素(fw)", "Lateral Clearance & Width Adj. Factor(fw)"},
        {"lab_nlan", "單向車道數(N)", "No. of Lanes(N)"},
        {"lab_anaman", "分析人員", "Analyst"},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE(c.object);
        // The name is found as an object and read by its kind. An object that is no group box,
        // button or label leaves the text empty, and the check fails.
        QObject* object = w->findChild<QObject*>(QString::fromLatin1(c.object));
        ASSERT_NE(object, nullptr);
        QString text;
        if (auto* box = qobject_cast<QGroupBox*>(object)) text = box->title();
        else if (auto* button = qobject_cast<QPushButton*>(object)) text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(object)) text = label->text();
        // "PCE&&Fhv" is Qt's escaped ampersand. A group box title shows it as a single "&".
        EXPECT_EQ(text, QString::fromUtf8(chinese() ? c.chinese : c.english));
    }
    EXPECT_EQ(w->MMenu->title(), chinese() ? QStringLiteral("模式切換") : QStringLiteral("Manual/Automatic Change"));
    EXPECT_EQ(w->HMenu->title(), chinese() ? QStringLiteral("說明(&H)") : QStringLiteral("Help(&H)"));
    EXPECT_EQ(w->HContent->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    // The Help menu holds four entries, and the third is a separator.
    EXPECT_EQ(w->HMenu->actions().size(), 4);
    EXPECT_TRUE(w->HMenu->actions().at(2)->isSeparator());

    // Hints: two-part in Pellworth, and only the analyst's in enPellworth.
    EXPECT_EQ(w->edt_anaman->toolTip(), chinese() ? QStringLiteral("分析人員姓名") : QStringLiteral("Analyst Name"));
    // The English edition gives a hint to the analyst's field only, so the company's field has an
    // empty tooltip.
    EXPECT_EQ(w->edt_compan->toolTip(), chinese() ? QStringLiteral("機關/公司名稱") : QString());
    EXPECT_EQ(w->edt_flow[0]->toolTip(), chinese() ? QStringLiteral("尖峰小時流率範圍:0~99999(vph)")
                                                   : QStringLiteral("Peak-Hour Flow Rate Range:0~99999(vph)"));
    EXPECT_EQ(w->FileListBox1->toolTip(), chinese() ? QStringLiteral("開啟文件夾檔案") : QStringLiteral("Select File"));
    // The file filter is the same text in both editions.
    EXPECT_EQ(w->FilterComboBox1->itemText(0), QStringLiteral("Freeway Weaving Files (*.WEA)"));
}

TEST_P(ChildFormTest, BasicDataTabOrderFollowsTheEdition)
{
    TChiForm* w = NewWindow();
    const std::vector<QWidget*> order =
        chinese() ? std::vector<QWidget*>{w->edt_anaman, w->edt_compan, w->edt_jurisdict, w->edt_anatime, w->edt_FD,
                                          w->edt_junction, w->DateTimePicker, w->edt_anayear, w->edt_prodescript,
                                          w->btn_hide}
                  : std::vector<QWidget*>{w->edt_anaman, w->edt_compan, w->edt_jurisdict, w->edt_anatime,
                                          w->edt_prodescript, w->edt_junction, w->edt_FD, w->DateTimePicker,
                                          w->edt_anayear, w->btn_hide};
    // Each control must lead by Tab to the next one in the list. The two editions order the right
    // column differently, and both end at the Hide button.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(NextTabStop(order[i - 1]), order[i]) << i;
    // The right column's first row holds the route in Pellworth and the
    // segment name in enPellworth.
    QLineEdit* firstRight = chinese() ? w->edt_FD : w->edt_junction;
    // The first field of the right column shares its row with the analyst's name.
    EXPECT_EQ(firstRight->y(), w->edt_anaman->y());
    EXPECT_EQ(w->edt_anaman->width(), chinese() ? 193 : 129);
    EXPECT_EQ(firstRight->width(), chinese() ? 241 : 193);
    EXPECT_EQ(w->DateTimePicker->width(), chinese() ? 241 : 193);
    EXPECT_EQ(w->edt_prodescript->width(), chinese() ? 513 : 441);
}

// Every field of a case is found under its object name, and that control is
// the one the window shows the field in: writing a case through the table
// and reading each control by name gives the case's texts back.
TEST_P(ChildFormTest, EveryCaseFieldIsFoundByItsObjectName)
{
    TChiForm* w = NewWindow();
    weave::CaseFields f = w->ReadControls();
    int n = 0;
    for (const weave::FieldSpec& spec : weave::CaseFieldTable()) {
        // Each text field except the title gets a different value, "v0", "v1" and so on, in table
        // order.
        if (spec.kind != weave::FieldKind::Text || spec.key == std::string("title")) continue;
        weave::FieldText(f, spec) = "v" + std::to_string(n++);
    }
    w->WriteControls(f);
    n = 0;
    for (const weave::FieldSpec& spec : weave::CaseFieldTable()) {
        // Number fields have no control of their own. Every other field must have a control by
        // that name, but only text fields other than the title are read back.
        if (spec.kind == weave::FieldKind::Number) continue;
        const QString name = QString::fromStdString(spec.ControlName());
        auto* control = w->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        // This loop skips the same fields, in the same order, as the loop that wrote the values.
        // That is why n gives back the value each field was given.
        if (spec.kind != weave::FieldKind::Text || spec.key == std::string("title")) continue;
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
        else if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control)) text = combo->currentText();
        EXPECT_EQ(text.toStdString(), "v" + std::to_string(n++)) << name.toStdString();
    }
    // Grid cells are named by class and movement, so "edt_percent_2_3" is edt_percent[2][3].
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edt_percent_2_3")), w->edt_percent[2][3]);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lab_15cap")), w->lab_15cap);
}

TEST_P(ChildFormTest, GridCellsStandAtTheirOwnedIndexAndPlace)
{
    TChiForm* w = NewWindow();
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        // OwnedIndex is the place of a cell within its group box. In the flow box, the flows come
        // first at 0–3, then PHF at 4–7, the PHF up-downs at 8–11 and the peak-15 flows at 12–15.
        EXPECT_EQ(TChiForm::OwnedIndex(w->edt_flow[m]), m);
        EXPECT_EQ(TChiForm::OwnedIndex(w->edt_PHF[m]), 4 + m);
        EXPECT_EQ(TChiForm::OwnedIndex(w->UD_PHF[m]), 8 + m);
        EXPECT_EQ(TChiForm::OwnedIndex(w->edt_p15flow[m]), 12 + m);
        EXPECT_EQ(TChiForm::OwnedIndex(w->edt_fhv[m]), 16 + m);
        EXPECT_EQ(TChiForm::OwnedIndex(w->lab_eqflow[m]), m);
        for (int c = 0; c < 4; ++c) {
            // Cells are numbered class by class, so class 2 of movement 3 has index 4 * 2 + 3 =
            // 11.
            EXPECT_EQ(TChiForm::OwnedIndex(w->edt_percent[c][m]), 4 * c + m);
            EXPECT_EQ(TChiForm::OwnedIndex(w->edt_pcu[c][m]), 4 * c + m);
            EXPECT_EQ(w->edt_percent[c][m]->parentWidget(), w->gbox_percent);
            // Grid columns stand 65 pixels apart from x = 128. Percent rows are 32 pixels apart
            // and PCE rows 24.
            EXPECT_EQ(w->edt_percent[c][m]->pos(), QPoint(128 + 65 * m, 20 + 32 * c));
            EXPECT_EQ(w->edt_pcu[c][m]->pos(), QPoint(128 + 65 * m, 28 + 24 * c));
        }
        EXPECT_EQ(w->edt_flow[m]->pos(), QPoint(128 + 65 * m, 50));
        EXPECT_EQ(w->edt_PHF[m]->geometry(), QRect(128 + 65 * m, 85, 37, 21));
        EXPECT_EQ(w->UD_PHF[m]->geometry(), QRect(165 + 65 * m, 85, 13, 21));
        EXPECT_EQ(w->edt_p15flow[m]->pos(), QPoint(128 + 65 * m, 120));
        EXPECT_EQ(w->edt_fhv[m]->pos(), QPoint(128 + 65 * m, 123));
        // The equivalent-flow labels stand 120 pixels apart from x = 162.
        EXPECT_EQ(w->lab_eqflow[m]->geometry(), QRect(162 + 120 * m, 50, 65, 17));
    }
    // The boxes own the grid and nothing else.
    EXPECT_EQ(TChiForm::OwnedControls(w->gbox_flowdata).size(), 16);
    EXPECT_EQ(TChiForm::OwnedControls(w->gbox_percent).size(), 16);
    EXPECT_EQ(TChiForm::OwnedControls(w->gbox_pcu).size(), 20);
    EXPECT_EQ(TChiForm::OwnedControls(w->gbox_result).size(), 4);
    // A control outside the grid has no index.
    EXPECT_EQ(TChiForm::OwnedIndex(w->edt_nlan), -1);
    // Tab order within a box is the order of creation.
    EXPECT_EQ(NextTabStop(w->edt_flow[3]), w->edt_PHF[0]);
    EXPECT_EQ(NextTabStop(w->edt_PHF[3]), w->UD_PHF[0]);
    EXPECT_EQ(NextTabStop(w->edt_percent[0][3]), w->edt_percent[1][0]);
}

// --- creation -------------------------------------------------------------------

TEST_P(ChildFormTest, ReportFileIsNamedBySecondsMinutesHours)
{
    const struct {
        QTime time;
        const char* name;
    } cases[] = {
        {QTime(14, 5, 9), "9514.htm"},
        {QTime(1, 11, 1), "1111.htm"},
        {QTime(11, 1, 1), "1111.htm"},
        {QTime(0, 0, 0), "000.htm"},
        {QTime(23, 59, 58), "585923.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes_.clock.now.setTime(c.time);
        TChiForm* w = NewWindow();
        EXPECT_EQ(w->ReportFile, QDir(ReportFolder()).filePath(QString::fromLatin1(c.name)));
        EXPECT_TRUE(QFile::exists(w->ReportFile));
        // Without this removal, the second "1111.htm" case would find the first case's file and
        // get a suffixed name.
        QFile::remove(w->ReportFile); // the next case may use the same name
    }
}

TEST_P(ChildFormTest, WindowsOpenedInTheSameSecondKeepTheirOwnReports)
{
    fakes_.clock.now.setTime(QTime(14, 5, 9));
    TChiForm* first = NewWindow();
    TChiForm* second = NewWindow();
    TChiForm* third = NewWindow();
    EXPECT_EQ(QFileInfo(first->ReportFile).fileName(), QStringLiteral("9514.htm"));
    // A later window in the same second gets _2, then _3, instead of taking over the first
    // window's file.
    EXPECT_EQ(QFileInfo(second->ReportFile).fileName(), QStringLiteral("9514_2.htm"));
    EXPECT_EQ(QFileInfo(third->ReportFile).fileName(), QStringLiteral("9514_3.htm"));
    QFile report(first->ReportFile);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The first window's report must still hold its page after the other two are created.
    EXPECT_FALSE(report.readAll().isEmpty()); // the first window's report was not emptied by the others
}

// The report folder is the user's alone: with a folder of another user's,
// open to all, in its place, no report goes there (nor is anything of
// theirs deleted); the reports go to a fresh folder only the user can
// enter. A link put in place of a report file is replaced when the next
// value is entered, and the file it points to stays as it was.
TEST_P(ChildFormTest, ReportsGoNowhereOthersCanReachAndNeverThroughALink)
{
    // The main window is closed so its report folder can be replaced before a new main window
    // starts.
    main_.reset();
    const QString theirs = ReportFolder();
    const QString theirPage = QDir(theirs).filePath(QStringLiteral("9514.htm"));
    {
        QFile page(theirPage);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("their page");
    }
    const QByteArray theirsPath = QFile::encodeName(theirs);
    // As root, the folder is handed to another uid so it is not the user's own. Otherwise it is
    // the user's own but open to everyone, and it must be refused for that alone.
    if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(theirsPath.constData(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(theirsPath.constData(), 0777), 0);
    MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
    fakes_.clock.now.setTime(QTime(14, 5, 9));
    TChiForm* w = NewWindow();

    const QString mine = QFileInfo(w->ReportFile).path();
    EXPECT_NE(mine, theirs);
    // The main window now names the fresh folder as the report folder.
    EXPECT_EQ(Main().reportFolder(), mine);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(mine).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // The fresh folder is owned by the user and closed to everyone else.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // The other folder still holds only its own page, unchanged.
    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("9514.htm")});
    EXPECT_EQ(FileBytes(theirPage), "their page");

    const QString precious = TempPath(QStringLiteral("precious.txt"));
    {
        QFile file(precious);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    ASSERT_TRUE(QFile::remove(w->ReportFile));
    // The report is replaced by a link to a file outside the folder.
    ASSERT_TRUE(QFile::link(precious, w->ReportFile));
    w->edt_anaman->setFocus();
    QTest::keyClicks(w->edt_anaman, QStringLiteral("QRV"));
    // Return after typing enters the value, which rebuilds the report.
    QTest::keyClick(w->edt_anaman, Qt::Key_Return);
    // The file the link pointed to keeps its bytes, and the report is a plain file again holding
    // the typed name.
    EXPECT_EQ(FileBytes(precious), "precious");
    EXPECT_FALSE(QFileInfo(w->ReportFile).isSymLink());
    EXPECT_NE(FileBytes(w->ReportFile).find("<td width=300>QRV</td>"), std::string::npos);

    // The fresh folder goes with the program.
    main_.reset();
    // Closing the main window removes the fresh folder.
    EXPECT_FALSE(QFileInfo::exists(mine));
}

TEST_P(ChildFormTest, MissingTablesAreToldWithoutBeepAndTheWindowOpens)
{
    // The main window reads its tables from a folder that holds none.
    MakeMain(TempPath(QStringLiteral("empty")));
    TChiForm* w = NewWindow();
    ASSERT_NE(w, nullptr);
    // One stop box per table, in the order fw, pcu, lang, with no beep. The window opens anyway
    // and its report is still written.
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 3u);
    const char* const expected[2][3] = {{"找不到fw.ini檔", "找不到pcu.ini檔", "找不到lang.ini檔"},
                                        {"Can't Find \"fw.ini\" file!", "Can't Find \"pcu.ini\" file!",
                                         "Can't find \"lang.ini\" file!"}};
    for (int i = 0; i < 3; ++i) {
        const auto& box = fakes_.dialogs.boxes[static_cast<size_t>(i)];
        EXPECT_EQ(box.text, QString::fromUtf8(expected[chinese() ? 0 : 1][i]));
        EXPECT_EQ(box.caption, chinese() ? QStringLiteral("錯誤訊息視窗") : QStringLiteral("ERROR"));
        EXPECT_EQ(box.flags, platform::MB_ICONSTOP);
    }
    EXPECT_TRUE(fakes_.dialogs.beeps.empty());
    EXPECT_TRUE(QFile::exists(w->ReportFile));
}

// Damaged files named like the tables: each is told in one box naming the
// file (and, where a value is at fault, its row), like a missing table, and
// the window opens.
TEST_P(ChildFormTest, DamagedTablesAreToldWithTheirFileAndRow)
{
    auto shipped = [](const char* name) {
        QFile file(QStringLiteral(PELLWORTH_DATA_DIR "/") + QLatin1String(name));
        // A table that cannot be read gives empty bytes, so the cases built from it are empty too.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray fw = shipped("WEAfw.ini");
    const QByteArray pcu = shipped("WEApcu.ini");
    QByteArray comma = pcu;
    // Every decimal point becomes a comma.
    comma.replace('.', ',');
    QByteArray nul = pcu;
    // The first "2.16" in the table has its first byte replaced by NUL.
    nul[nul.indexOf("2.16")] = '\0';
    QByteArray nan = fw;
    nan.replace("0.60 0.97", "0.60 nan");
    QByteArray huge = pcu;
    huge.replace("0.03 0.04", "0.03 1e39");
    QByteArray swapped = fw;
    swapped.replace("3.75 3.50", "3.50 3.75");
    enum Kind { Bytes, Folder, Pipe };
    struct Case {
        const char* what;
        const char* table;
        Kind kind;
        QByteArray bytes;
        // For Bytes cases, bytes is the whole content written in the table's place. For a pipe, it
        // is what waits in the pipe.
        int row; // -1: the fault has no row
    } cases[] = {
        {"cut in half", "WEApcu.ini", Bytes, pcu.left(pcu.size() / 2), 10},
        {"NUL byte", "WEApcu.ini", Bytes, nul, 3},
        {"UTF-8 byte-order mark", "WEAfw.ini", Bytes, "\xEF\xBB\xBF" + fw, 0},
        {"comma decimals", "WEApcu.ini", Bytes, comma, 0},
        {"nan", "WEAfw.ini", Bytes, nan, 5},
        {"huge value", "WEApcu.ini", Bytes, huge, 0},
        {"widths swapped", "WEAfw.ini", Bytes, swapped, 0},
        {"huge file", "WEAfw.ini", Bytes, fw.repeated(100), -1},
        {"short character table", "WEAlang.ini", Bytes, "ABCDEFGHI\r\nJKL\r\n", 1},
        {"folder", "WEAlang.ini", Folder, {}, -1},
        {"pipe", "WEAfw.ini", Pipe, fw, -1},
    };
    const QString shortName[3] = {QStringLiteral("fw.ini"), QStringLiteral("pcu.ini"), QStringLiteral("lang.ini")};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, holding the two good tables copied from the shipped data
        // and the broken one.
        const QDir dir(TempPath(QStringLiteral("tables%1").arg(n++)));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        for (const char* name : {"WEAfw.ini", "WEApcu.ini", "WEAlang.ini"})
            if (qstrcmp(name, c.table) != 0)
                QFile::copy(QStringLiteral(PELLWORTH_DATA_DIR "/") + QLatin1String(name), dir.filePath(name));
        const QString path = dir.filePath(QLatin1String(c.table));
        int writer = -1;
        if (c.kind == Bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        } else if (c.kind == Folder) {
            ASSERT_TRUE(dir.mkdir(QLatin1String(c.table)));
        } else {
            // A whole table waits in the pipe and a writer keeps it open: a
            // window that took the pipe for a file would read it silently.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Opening a FIFO for reading and writing without blocking needs no reader. The whole
            // table must fit in the pipe's buffer for the write to complete.
            writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, c.bytes.constData(), static_cast<size_t>(c.bytes.size())), c.bytes.size());
        }
        MakeMain(dir.path());
        // Boxes left over from earlier cases are cleared so each case counts its own.
        fakes_.dialogs.boxes.clear();
        TChiForm* w = NewWindow();
        // The writer stays open until the window has been created, so a read of the pipe would not
        // end early.
        if (writer >= 0) ::close(writer);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(QFile::exists(w->ReportFile));
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        const auto& box = fakes_.dialogs.boxes[0];
        // Index into shortName: 0 for fw, 1 for pcu, 2 for lang.
        const int table = qstrcmp(c.table, "WEAfw.ini") == 0 ? 0 : qstrcmp(c.table, "WEApcu.ini") == 0 ? 1 : 2;
        // The box starts with the table's short name, quoted or not, and gives the full path on a
        // line of its own.
        EXPECT_TRUE(box.text.startsWith(QLatin1Char('"') + shortName[table]) ||
                    box.text.startsWith(shortName[table]))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1Char('\n') + path + QLatin1Char('\n'))) << box.text.toStdString();
        if (c.row >= 0) {
            // A row is named as "第 n 列" in Chinese and "Row n " in English. Row 0 is a valid row
            // number here, which is distinct from -1, meaning no row.
            const QString row = chinese() ? QStringLiteral("第 %1 列").arg(c.row) : QStringLiteral("Row %1 ").arg(c.row);
            EXPECT_TRUE(box.text.contains(row)) << box.text.toStdString();
        }
        EXPECT_EQ(box.caption, chinese() ? QStringLiteral("錯誤訊息視窗") : QStringLiteral("ERROR"));
        EXPECT_EQ(box.flags, platform::MB_ICONSTOP);
        EXPECT_TRUE(fakes_.dialogs.beeps.empty());
    }
}

TEST_P(ChildFormTest, CreationTurnsOnTheDocumentCommands)
{
    NewWindow();
    TMainForm& main = Main();
    for (QAction* item : {main.FileSaveAsItem, main.FileClose, main.FilePreview, main.FilePrintItem,
                          main.EditMenu->menuAction(), main.WindowMenu->menuAction()}) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_TRUE(item->isVisible()) << item->objectName().toStdString();
    }
    for (QToolButton* button : {main.sbtn_print, main.sbtn_title, main.sbtn_caste, main.sbtn_arrange})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // Cut and Copy stay off after creation.
    for (QAction* item : {main.EditCutItem, main.EditCopyItem})
        EXPECT_FALSE(item->isEnabled());
    for (QToolButton* button : {main.sbtn_cut, main.sbtn_copy})
        EXPECT_FALSE(button->isEnabled());
}

// --- activation -----------------------------------------------------------------

TEST_P(ChildFormTest, SaveAndUndoFollowTheModifiedFlagOnActivation)
{
    TMainForm& main = Main();
    auto saveAndUndo = [&main] {
        return std::vector<bool>{main.FileSaveItem->isEnabled(), main.sbtn_save->isEnabled(),
                                 main.EditUndoItem->isEnabled(), main.sbtn_undo->isEnabled()};
    };
    const std::vector<bool> off(4, false);
    const std::vector<bool> on(4, true);

    TChiForm* first = NewWindow();
    // Creation enabled Save; the activation that follows takes it back.
    EXPECT_EQ(saveAndUndo(), off);
    // MarkModified sets the window's Tag to 1. Save and Undo then follow the Tag of whichever
    // window is active.
    first->MarkModified();
    EXPECT_EQ(first->Tag(), 1);
    EXPECT_EQ(saveAndUndo(), on);

    TChiForm* second = NewWindow();
    ASSERT_NE(second, first);
    // A new window is unmodified, so activating it turns Save and Undo off. Switching back to the
    // modified first window turns them on again.
    EXPECT_EQ(saveAndUndo(), off);
    main.mdiArea()->setActiveSubWindow(first->subWindow());
    EXPECT_EQ(saveAndUndo(), on);
    main.mdiArea()->setActiveSubWindow(second->subWindow());
    EXPECT_EQ(saveAndUndo(), off);

    // The browser bar is hidden while an analysis window is active.
    for (QWidget* control : std::initializer_list<QWidget*>{main.sbtn_ff, main.sbtn_bb, main.sbtn_stop,
                                                            main.sbtn_refresh, main.sbtn_uhome, main.sbtn_search,
                                                            main.cbo_url})
        EXPECT_FALSE(control->isVisibleTo(&main));
}

// A saved window that comes back to the front gets its focus back; the next
// click elsewhere in it is no entry of that field.
TEST_P(ChildFormTest, ActivatingASavedWindowAndClickingInItKeepsSaveAndUndoOff)
{
    TMainForm& main = Main();
    auto saveOrUndo = [&main] {
        return main.FileSaveItem->isEnabled() || main.sbtn_save->isEnabled() || main.EditUndoItem->isEnabled() ||
               main.sbtn_undo->isEnabled();
    };
    auto click = [](QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    TChiForm* first = NewWindow();
    // The fake save dialog answers with this name, so FileSave writes there without showing a
    // dialog.
    fakes_.dialogs.saveNames.push_back(TempPath(QStringLiteral("saved.WEA")));
    main.FileSave();
    ASSERT_EQ(first->CaseFilePath(), TempPath(QStringLiteral("saved.WEA")));
    click(first->edt_nlan);
    click(first->cbo_limit->lineEdit());

    TChiForm* second = NewWindow();
    click(second->edt_flow[0]);
    // Activating the saved window gives its focus back to the field it last had. That must not
    // count as an entry of that field.
    main.mdiArea()->setActiveSubWindow(first->subWindow());
    QCoreApplication::processEvents();
    EXPECT_FALSE(saveOrUndo());
    click(first->edt_flow[1]);
    click(first->edt_nlan);

    // After all these clicks the window is still unmodified, and fw has not been recalculated.
    EXPECT_EQ(first->Tag(), 0);
    EXPECT_FALSE(first->InputsChanged());
    EXPECT_FALSE(saveOrUndo());
    EXPECT_EQ(first->edt_fw->text(), QStringLiteral("1.0"));
}

TEST_P(ChildFormTest, OwnMenusJoinTheMenuBarWhileActive)
{
    TMainForm& main = Main();
    TChiForm* first = NewWindow();
    const QList<QAction*> before = main.menuBar()->actions();
    // The active window's mode and help menus are the last two entries of the menu bar.
    EXPECT_EQ(before.mid(before.size() - 2), (QList<QAction*>{first->MMenu->menuAction(), first->HMenu->menuAction()}));

    TChiForm* second = NewWindow();
    QList<QAction*> bar = main.menuBar()->actions();
    EXPECT_FALSE(bar.contains(first->MMenu->menuAction()));
    EXPECT_TRUE(bar.contains(second->MMenu->menuAction()));
    // Activating another window swaps its menus in, rather than adding them, so the bar keeps the
    // same size.
    EXPECT_EQ(bar.size(), before.size());

    main.mdiArea()->setActiveSubWindow(first->subWindow());
    bar = main.menuBar()->actions();
    EXPECT_TRUE(bar.contains(first->HMenu->menuAction()));
    EXPECT_FALSE(bar.contains(second->HMenu->menuAction()));
}

TEST_P(ChildFormTest, PaintAfterTheBarMovedFillsItThenResetsIt)
{
    TMainForm& main = Main();
    TChiForm* w = NewWindow();
    QProgressBar* bar = main.StatusProgress;
    ASSERT_NE(bar, nullptr);
    // The thread steps the bar on the UI thread; a paint then fills it to
    // its maximum, stops the thread and clears the bar and the text.
    ASSERT_FALSE(ProgressThread.isNull());
    // Waits up to 5 seconds until the bar has moved or the thread has already ended on its own.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 || !ProgressThread, 5000);
    if (ProgressThread) {
        EXPECT_EQ(main.PanelText(1), chinese() ? QStringLiteral("載入中...") : QStringLiteral("Loading..."));
        // Asking the window to repaint is what fills the bar and stops the thread.
        w->update();
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressThread, 5000);
    }
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(main.PanelText(1).isEmpty());
    // Steps that were already posted change nothing once it is stopped.
    QTest::qWait(250);
    EXPECT_EQ(bar->value(), 0);
}

// --- what the window writes --------------------------------------------------------

TEST_P(ChildFormTest, ReportOfANewWindowIsTheGoldenPage)
{
    const GoldenCase golden = UseGolden("new");
    TChiForm* w = NewWindow();
    EXPECT_EQ(FileBytes(w->ReportFile), GoldenPage(golden));
}

TEST_P(ChildFormTest, CalculatedWindowReportsTheGoldenResults)
{
    const GoldenCase golden = UseGolden("calc");
    TChiForm* w = NewWindow();

    // The inputs only; the window computes the rest.
    weave::CaseFields inputs = golden.fields;
    const weave::CaseFields fresh = w->ReadControls();
    inputs.pcu = fresh.pcu;
    inputs.fhv = fresh.fhv;
    inputs.eqflow = fresh.eqflow;
    inputs.fw = fresh.fw;
    for (auto [result, initial] : {std::pair{&inputs.optype, &fresh.optype}, {&inputs.wavs, &fresh.wavs},
                                   {&inputs.nwavs, &fresh.nwavs}, {&inputs.wden, &fresh.wden},
                                   {&inputs.nwden, &fresh.nwden}, {&inputs.wlev, &fresh.wlev},
                                   {&inputs.nwlev, &fresh.nwlev}, {&inputs.awavs, &fresh.awavs},
                                   {&inputs.awden, &fresh.awden}, {&inputs.awlev, &fresh.awlev},
                                   {&inputs.cap15, &fresh.cap15}})
        *result = *initial;
    w->WriteControls(inputs);
    // Writing the controls from code does not count as the user changing inputs.
    EXPECT_FALSE(w->InputsChanged());
    // The order matters: the calculation reads the fhv texts the PCE update writes, and the report
    // is built from the results.
    w->UpdatePceAndFhv();
    w->CalculateWeaving();
    w->BuildReport();

    const weave::CaseFields shown = w->ReadControls();
    EXPECT_EQ(shown.pcu, golden.fields.pcu);
    EXPECT_EQ(shown.fhv, golden.fields.fhv);
    EXPECT_EQ(shown.eqflow, golden.fields.eqflow);
    EXPECT_EQ(shown.optype, golden.fields.optype);
    EXPECT_EQ(shown.awlev, golden.fields.awlev);
    EXPECT_EQ(shown.cap15, golden.fields.cap15);
    // The golden mix adds up to 100 per cent in each movement.
    for (float sum : w->MixSum)
        EXPECT_EQ(sum, 100.0f);
    EXPECT_EQ(FileBytes(w->ReportFile), GoldenPage(golden));
}

TEST_P(ChildFormTest, CaseFileSavedStraightAfterCreationIsTheGoldenFile)
{
    UseGolden("new");
    TChiForm* w = NewWindow();
    const QString path = TempPath(QStringLiteral("new.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    Main().FileSave();
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes, ReadBytes((goldenDir_ + "/expected.WEA").toStdString()));
    // The Chinese edition's case file has two more lines than the English one.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), chinese() ? 42 : 40);
    EXPECT_EQ(w->CaseFilePath(), path);
}

TEST_P(ChildFormTest, LengthLimitsHoldForTypingOnly)
{
    TChiForm* w = NewWindow();
    w->edt_flow[0]->clear();
    Type(w->edt_flow[0], QStringLiteral("1234567"));
    // Typing stops at the flow's limit of five characters.
    EXPECT_EQ(w->edt_flow[0]->text(), QStringLiteral("12345"));
    // A longer text written by the program stands whole, can be shortened,
    // but does not grow by typing.
    QLineEdit* fhv = w->edt_fhv[0];
    EXPECT_EQ(fhv->text(), QStringLiteral("0.535"));
    fhv->end(false);
    Type(fhv, QStringLiteral("9"));
    // fhv allows four typed characters, yet the program wrote five. The text stays whole, but a
    // typed character is refused.
    EXPECT_EQ(fhv->text(), QStringLiteral("0.535"));
    QTest::keyClick(fhv, Qt::Key_Backspace);
    EXPECT_EQ(fhv->text(), QStringLiteral("0.53"));
    // Shortening by Backspace is allowed and marks the field as changed by the user.
    EXPECT_TRUE(fhv->isModified());
}

TEST_P(ChildFormTest, ModePanelShowsItsWholeTextAgainstTheRightEdge)
{
    TChiForm* w = NewWindow();
    QCoreApplication::processEvents();
    QLabel* mode = w->child_SBarPanels[1];
    EXPECT_TRUE(mode->alignment() & Qt::AlignRight);
    EXPECT_GE(mode->width(), 200);
    EXPECT_GE(mode->contentsRect().width(), mode->fontMetrics().horizontalAdvance(mode->text()));
    // The panel ends within 12 pixels of the status bar's right edge.
    EXPECT_GE(mode->geometry().right(), w->child_SBar->width() - 12);
}

// Drags a window's frame with the left button, from one point of the frame
// to another (both in the window's coordinates), as the user does.
void DragFrame(QWidget* window, QPoint from, QPoint to)
{
    // The frame only finds the edge under the mouse after a move, so it must come before the
    // press.
    QTest::mouseMove(window, from); // the frame finds what lies under the mouse
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

TEST_P(ChildFormTest, EnglishWindowCannotBeSizedByItsFrame)
{
    // A large main window leaves room for tiling and for the drag below.
    Main().resize(1800, 1400);
    TChiForm* first = NewWindow();
    TChiForm* second = NewWindow();
    QMdiArea* area = Main().mdiArea();
    QMdiSubWindow* window = second->subWindow();
    EXPECT_TRUE(window->isMaximized());
    const Qt::WindowFlags flags = window->windowFlags();
    // The title buttons stay in both editions. Only sizing by the frame differs.
    for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags & button) << button;

    // The Window menu's tiling still places the windows side by side.
    area->tileSubWindows();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_NE(first->subWindow()->geometry().topLeft(), window->geometry().topLeft());

    // A drag on the lower right corner sizes a Pellworth window only.
    const QSize normal = window->minimumSizeHint() + QSize(100, 100);
    window->setGeometry(QRect(QPoint(20, 20), normal));
    const QPoint corner(window->width() - 2, window->height() - 2);
    DragFrame(window, corner, corner + QPoint(60, 40));
    // Only a Chinese window grows by the drag. An English one keeps its size.
    EXPECT_EQ(window->size(), chinese() ? normal + QSize(60, 40) : normal);
    // Nor does the window menu's Size command size an enPellworth window.
    bool sizeCommandSeen = false;
    for (QAction* command : window->systemMenu()->actions()) {
        if (command->text().remove(QLatin1Char('&')) != QStringLiteral("Size")) continue;
        sizeCommandSeen = true;
        // The system menu's Size command exists in both editions but works only in the Chinese
        // one.
        EXPECT_EQ(command->isEnabled(), chinese());
    }
    EXPECT_TRUE(sizeCommandSeen);

    // Maximize and minimize stay.
    window->showMaximized();
    EXPECT_TRUE(window->isMaximized());
    window->showMinimized();
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    EXPECT_FALSE(window->isMinimized());
}

TEST_P(ChildFormTest, HiddenLanguageButtonTogglesTheAnalystLabel)
{
    TChiForm* w = NewWindow();
    // The button is hidden, but a direct call still switches LangFlag between 1 and 0, and the
    // analyst label's text with it.
    w->btn_languageClick();
    EXPECT_EQ(w->LangFlag, 0);
    // The button shows the language it switches to next.
    EXPECT_EQ(w->btn_language->text(), QStringLiteral("中文"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lab_anaman"))->text(), QStringLiteral("B"));
    w->btn_languageClick();
    EXPECT_EQ(w->LangFlag, 1);
    EXPECT_EQ(w->btn_language->text(), QStringLiteral("English"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lab_anaman"))->text(), QStringLiteral("C"));
}

TEST_P(ChildFormTest, EveryTextOfTheFormFitsItsControl)
{
    TChiForm* w = NewWindow();
    ASSERT_NE(w, nullptr);
    const auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        // ClippedTexts lists each text its control cannot show whole. The check passes only when
        // the list is empty.
        const std::vector<std::string> clipped = textfit::ClippedTexts(*w);
        std::string list;
        for (const std::string& text : clipped) list += "\n  " + text;
        EXPECT_TRUE(clipped.empty()) << clipped.size() << " texts do not fit:" << list;
    };
    check("new window");
    // The basic data hidden: its Show button stands in its place.
    w->btn_hide->click();
    check("basic data hidden");
}

// The tests run for the Chinese and the English edition, each named by EditionParamName.
INSTANTIATE_TEST_SUITE_P(Editions, ChildFormTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
