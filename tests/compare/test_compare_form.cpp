// The case comparison window, offscreen: browsing through scripted open
// dialogs, the weaving-type warnings, edits that show only what was read and
// paths typed without Enter that compare and print read first, the page it
// writes and shows, the faults it tells, and printing.

#include "Printout.h"
#include "compare/CompareForm.h"
#include "platform/HtmlView.h"
#include "platform/QtServices.h"
#include "platform/core/Codepage.h"
#include "platform/testing/FakeServices.h"
#include "weave/CaseFile.h"
#include "weave/CaseFileReader.h"
#include "weave/Report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONSTOP;
using platform::MB_OK;

namespace {

const QString kGolden = QStringLiteral(PELLWORTH_GOLDEN_DIR "/compare");

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CompareFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(ReportFolder()));
        MakeForm();
    }

    void MakeForm()
    {
        TCompareForm::Options options;
        options.services = fakes.services();
        // The picture paths of the golden pages.
        options.watermarkPath = QStringLiteral("/opt/QRV tools/Img/QRV.gif");
        options.logoPath = QStringLiteral("/opt/QRV tools/Img/qrv_logo_s.gif");
        options.reportFolder = ReportFolder();
        form = std::make_unique<TCompareForm>(options);
        form->show();
    }

    QString ReportFolder() const { return dir.filePath(QStringLiteral("ZEBRO Temp/F_temp")); }
    static QString Case(const char* name) { return kGolden + QStringLiteral("/cases/") + QString::fromLatin1(name); }

    // A copy of a golden case with another weaving type on line 1.
    QString CaseOfType(const char* name, char type)
    {
        QByteArray bytes = FileBytes(Case(name));
        bytes[0] = type;
        const QString path = dir.filePath(QString::fromLatin1(name).replace(QStringLiteral(".WEA"),
                                                                            QStringLiteral("_%1.WEA").arg(type)));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Runs a browse step with the open dialog answering `path` (empty: cancel).
    void Browse(int column, const QString& path)
    {
        if (!path.isEmpty()) fakes.dialogs.openNames.push_back(path);
        QPushButton* buttons[] = {form->btn_browser1, form->btn_browser2, form->btn_browser3};
        QTest::mouseClick(buttons[column - 1], Qt::LeftButton);
    }

    int Warnings() const
    {
        int n = 0;
        for (const auto& box : fakes.dialogs.boxes)
            if (box.text == QStringLiteral("請選擇相同分析型態")) {
                EXPECT_EQ(box.caption, QStringLiteral("警告訊息視窗"));
                EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
                ++n;
            }
        return n;
    }

    // Clicks compare and waits for the page when one is sent to the view.
    bool CompareAndWait()
    {
        QSignalSpy loaded(form->CppWeb, &platform::HtmlView::LoadFinished);
        QTest::mouseClick(form->btn_compare, Qt::LeftButton);
        return loaded.wait(20000) && loaded.front().front().toBool();
    }

    QStringList ReportFiles() const { return QDir(ReportFolder()).entryList(QDir::Files, QDir::Name); }

    // The page for the case files named per column (empty: not chosen) with
    // every row group ticked, the cases read afresh from their files.
    static QByteArray PageOf(const std::array<QString, weave::kCompareCases>& cases)
    {
        weave::CompareValues values;
        weave::CompareChosen chosen{};
        for (size_t c = 0; c < cases.size(); ++c) {
            if (cases[c].isEmpty()) continue;
            EXPECT_EQ(weave::ReadCompareCase(values, static_cast<int>(c), cases[c].toStdString()).error,
                      weave::CaseReadError::None);
            chosen[c] = true;
        }
        weave::CompareTicks ticks{};
        ticks.fill(true);
        const std::string html = weave::BuildCompareHtml(values, chosen, ticks, "/opt/QRV tools/Img/QRV.gif",
                                                         "/opt/QRV tools/Img/qrv_logo_s.gif");
        QTemporaryDir out;
        std::string path;
        EXPECT_TRUE(weave::WriteCompareReport(out.path().toStdString(), "page.htm", html, path));
        return FileBytes(QString::fromStdString(path));
    }

    // Replaces an edit's text by typing, without Enter; an empty text
    // deletes it.
    static void TypeOver(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    // A refusal as the window tells it: the program's message, the path and
    // the cause.
    static QString Refusal(const char* first, const QString& path, const char* cause)
    {
        return QString::fromUtf8(first) + QLatin1Char('\n') + path + QLatin1Char('\n') + QString::fromUtf8(cause);
    }
    static QString Missing(const QString& path) { return Refusal("檔案不存在，無法開啟", path, "找不到這個檔案。"); }
    static QString NoCase(const QString& path, const char* cause)
    {
        return Refusal("檔案格式錯誤，無法開啟", path, cause);
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& box : fakes.dialogs.boxes)
            texts << box.text;
        return texts;
    }

    QTemporaryDir dir;
    platform::testing::FakeServices fakes;
    std::unique_ptr<TCompareForm> form;
};

// --- The form ------------------------------------------------------------------

TEST_F(CompareFormTest, StepsLabelsAndRowBoxesAsBuilt)
{
    EXPECT_EQ(form->gbox_select_file->title(), QStringLiteral("STEP 1：選擇檔案"));
    EXPECT_EQ(form->gbox_select_parameter->title(), QStringLiteral("STEP2：選擇顯示參數"));
    EXPECT_EQ(form->gbox_result->title(), QStringLiteral("STEP3：比較結果"));
    const std::pair<QLabel*, QColor> labels[] = {{form->Label1, QColor(128, 0, 0)},
                                                 {form->Label2, QColor(0, 128, 192)},
                                                 {form->Label3, QColor(0, 128, 0)}};
    for (const auto& [label, color] : labels) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), color) << label->text().toStdString();
        EXPECT_TRUE(label->font().bold());
    }
    for (QLineEdit* edit : {form->edt_File1, form->edt_File2, form->edt_File3}) {
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_TRUE(edit->text().isEmpty());
    }
    // 22 unticked boxes in three columns, in the page's order.
    int perColumn[3] = {0, 0, 0};
    for (QCheckBox* check : form->RowChecks) {
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->parent(), form->gbox_select_parameter);
        EXPECT_FALSE(check->isChecked());
        ++perColumn[check->x() < 160 ? 0 : check->x() < 300 ? 1 : 2];
    }
    EXPECT_EQ(perColumn[0], 9);
    EXPECT_EQ(perColumn[1], 9);
    EXPECT_EQ(perColumn[2], 4);
    EXPECT_EQ(form->RowChecks[weave::RowLimit], form->chk_limit);
    EXPECT_EQ(form->chk_limit->text(), QStringLiteral("行車速限"));
    EXPECT_EQ(form->RowChecks[weave::RowFreeFlow], form->chk_fsp);
    EXPECT_EQ(form->chk_15cap->text(), QStringLiteral("整體基本狀況下最大15分鐘流率"));

    form->btn_selectall->click();
    for (QCheckBox* check : form->RowChecks) EXPECT_TRUE(check->isChecked());
    form->btn_selectnone->click();
    for (QCheckBox* check : form->RowChecks) EXPECT_FALSE(check->isChecked());
}

TEST_F(CompareFormTest, KeepsToTheAvailableScreenArea)
{
    form->PlaceOnScreen();
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
    EXPECT_EQ(frame.width(), std::min(690, area.width()));
    EXPECT_EQ(frame.height(), std::min(768, area.height()));
    if (area.width() >= 470 + 690 && area.height() >= 160 + 768) {
        EXPECT_EQ(frame.topLeft(), QPoint(470, 160));
    }
    // The page's box reaches down to the window's bottom.
    EXPECT_GT(form->gbox_result->geometry().bottom(), form->height() - 12);
}

// A case with some fifty values no field takes, each quoted at its longest,
// under a long path: the findings box of the comparison and of either
// program's window, shown as the program shows it, lies within the screen
// with its OK button.
TEST(FindingsBox, FitsTheScreenWithItsOkButton)
{
    std::vector<std::string> lines;
    {
        std::string text =
            weave::CaseFileText(weave::NewCaseFields(weave::Edition::Chinese, "2024/3/5"), weave::Edition::Chinese);
        for (size_t at = 0, end; (end = text.find("\n", at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
    }
    const std::string number = "-" + std::string(60, '9');
    const std::string word(600, 'x');
    auto row = [](const std::string& value, int count) {
        std::string line = value;
        for (int k = 1; k < count; ++k)
            line += "  " + value;
        return line;
    };
    lines[11] = row("-2147483648", 2); // whole numbers

    lines[12] = row(number, 2);
    lines[15] = row(number, 2);
    lines[16] = word + " ";
    for (size_t line = 17; line < 24; ++line)
        lines[line] = row(number, 4);
    for (size_t line = 24; line < 28; ++line)
        lines[line] = row(word, 4);
    lines[28] = row(number, 4);
    lines[29] = row(word, 4);
    for (const size_t line : {31, 32, 33, 34, 37, 39, 40, 41})
        lines[line] = word;
    // Whole, and cut after line 29, which adds the values it lacks.
    QTemporaryDir dir;
    std::vector<weave::Box> boxes;
    for (const size_t lineCount : {lines.size(), size_t{29}}) {
        std::string bytes;
        for (size_t line = 0; line < lineCount; ++line)
            bytes += lines[line] + "\r\n";
        const QString path = dir.filePath(
            QStringLiteral("QRV weaving segment MXPL interchange eastbound, peak hour %1.WEA").arg(lineCount));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(platform::ToAnsi(bytes)));
        }
        weave::CompareValues values;
        const weave::CaseReadResult compared = weave::ReadCompareCase(values, 0, path.toStdString());
        ASSERT_TRUE(compared);
        ASSERT_GE(compared.findings.untaken.size(), lineCount == lines.size() ? 50u : 40u);
        boxes.push_back(*weave::CompareFindingsBox(compared.findings, path.toStdString()));
        for (const weave::Edition edition : {weave::Edition::Chinese, weave::Edition::English}) {
            const weave::CaseReadResult read =
                weave::ReadCaseFile(path.toStdString(), edition, weave::NewCaseFields(edition, "2024/3/5"));
            ASSERT_TRUE(read) << weave::CaseReadMessage(read, edition, path.toStdString());
            boxes.push_back(*weave::CaseFindingsBox(read.findings, edition, weave::CaseReader::Analysis));
        }
    }

    const QByteArray expected = qgetenv("PLATFORM_EXPECT_SCREEN");
    for (const weave::Box& box : boxes) {
        SCOPED_TRACE(box.text.substr(0, 40));
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&watch, &expected] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown) return;
            watch.stop();
            QCoreApplication::processEvents();
            const QRect screen = shown->screen()->availableGeometry();
            if (!expected.isEmpty()) {
                EXPECT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                          QString::fromLatin1(expected));
            }
            const QRect frame = shown->frameGeometry();
            EXPECT_TRUE(screen.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            QAbstractButton* ok = shown->button(QMessageBox::Ok);
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            shown->accept();
        });
        watch.start();
        platform::QtDialogs dialogs;
        dialogs.MessageBox(QString::fromStdString(box.text), QString::fromStdString(box.caption), box.flags);
    }
}

// --- Browsing ------------------------------------------------------------------

TEST_F(CompareFormTest, BrowseReadsTheCaseAndTheDialogRemembersTheName)
{
    Browse(2, Case("caseB.WEA"));
    EXPECT_EQ(form->edt_File2->text(), Case("caseB.WEA"));
    EXPECT_EQ(form->CaseValues.GeoValues[weave::GeoLimit][1], "95");
    EXPECT_EQ(form->CaseValues.CaseAnaType[1], 1);
    EXPECT_TRUE(form->edt_File1->text().isEmpty());
    EXPECT_TRUE(fakes.dialogs.boxes.empty());

    Browse(1, QString()); // cancelled
    ASSERT_EQ(fakes.dialogs.openRequests.size(), 2u);
    const platform::FileDialogRequest& first = fakes.dialogs.openRequests[0];
    EXPECT_EQ(first.filter, QStringLiteral("WEAVING Files (*.WEA)|*.WEA|Text Files (*.TXT)|*.txt|All Files (*.*)|*.*"));
    EXPECT_EQ(first.defaultExtension, QStringLiteral("WEA"));
    EXPECT_TRUE(first.fileMustExist);
    EXPECT_TRUE(first.pathMustExist);
    EXPECT_TRUE(first.fileName.isEmpty());
    // The first dialog starts in the user's folders, never in the working
    // folder; the next in the folder the case was read from.
    EXPECT_FALSE(first.initialDir.isEmpty());
    EXPECT_NE(first.initialDir, QDir::currentPath());
    EXPECT_EQ(fakes.dialogs.openRequests[1].initialDir, QDir::cleanPath(kGolden + QStringLiteral("/cases")));
    // One dialog for all columns: it opens with the last chosen name.
    EXPECT_EQ(fakes.dialogs.openRequests[1].fileName, Case("caseB.WEA"));
    EXPECT_TRUE(form->edt_File1->text().isEmpty());
}

TEST_F(CompareFormTest, CasesOfAnotherTypeAreWarnedPairByPair)
{
    const QString typeB = CaseOfType("caseA.WEA", '2');
    Browse(1, typeB);
    EXPECT_EQ(Warnings(), 0);
    Browse(2, Case("caseA.WEA"));
    EXPECT_EQ(Warnings(), 1);
    // Pair 1-3 differs, pair 2-3 does not.
    Browse(3, Case("caseNew.WEA"));
    EXPECT_EQ(Warnings(), 2);
    EXPECT_EQ(fakes.dialogs.beeps, (std::vector<int>{MB_ICONEXCLAMATION, MB_ICONEXCLAMATION}));
    // A cancelled browse checks its pairs again.
    Browse(2, QString());
    EXPECT_EQ(Warnings(), 3);
    // Advice only: the cases stay.
    EXPECT_EQ(form->edt_File1->text(), typeB);
    EXPECT_EQ(form->CaseValues.CaseAnaType[0], 2);
    // Two warnings at once when the column differs from both others.
    Browse(3, CaseOfType("caseNew.WEA", '3'));
    EXPECT_EQ(Warnings(), 5);
}

TEST_F(CompareFormTest, EditsShowOnlyWhatWasRead)
{
    Browse(1, Case("caseA.WEA"));
    const weave::CompareValues before = form->CaseValues;

    struct Failure {
        const char* what;
        QString path;
        const char* cause; // nullptr: the file is missing
    };
    // The message of the File menu's Open for a file of another kind.
    const char* const otherName = "檔名不是以 .WEA 結尾，不是案例檔。";
    const QString fifo = dir.filePath(QStringLiteral("pipe.WEA"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString lower = dir.filePath(QStringLiteral("caseb.wea"));
    ASSERT_TRUE(QFile::copy(Case("caseB.WEA"), lower));
    const QString notes = dir.filePath(QStringLiteral("notes.WEA"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("meeting notes\r\n");
    }
    const Failure failures[] = {
        {"missing file", dir.filePath(QStringLiteral("gone.WEA")), nullptr},
        {"FIFO", fifo, "這不是一般檔案，而是具名管道、裝置或通訊端。"},
        {"folder", dir.filePath(QStringLiteral("folder.WEA")), "這是資料夾，不是檔案。"},
        {"text that is no case", notes, "第 1 行的值 'meeting notes' 不是分析型態代碼（1、2 或 3）"},
        {"lower-case extension", lower, otherName},
        {"no extension", dir.filePath(QStringLiteral("WEA")), otherName},
    };
    ASSERT_TRUE(QDir().mkpath(failures[2].path));
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        fakes.dialogs.boxes.clear();
        fakes.dialogs.beeps.clear();
        Browse(1, f.path);
        EXPECT_EQ(form->edt_File1->text(), Case("caseA.WEA"));
        EXPECT_EQ(form->CaseValues.GeoValues, before.GeoValues);
        EXPECT_EQ(form->CaseValues.ResultValues, before.ResultValues);
        ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
        EXPECT_EQ(fakes.dialogs.boxes[0].text, f.cause ? NoCase(f.path, f.cause) : Missing(f.path));
        EXPECT_EQ(fakes.dialogs.boxes[0].caption, QStringLiteral("錯誤訊息視窗"));
        EXPECT_EQ(fakes.dialogs.boxes[0].flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(fakes.dialogs.beeps, std::vector<int>{MB_ICONSTOP});
    }

    // A column that never read a case stays unchosen after a failure.
    Browse(2, dir.filePath(QStringLiteral("gone.WEA")));
    EXPECT_TRUE(form->edt_File2->text().isEmpty());
}

// A case holding values no field accepts is read into its column as it
// stands, and one warning box names each with line, value and what the
// field takes (a range, a whole number, a code, a result's range); a file
// cut short is read as far as it goes and the box says where it ends; a
// number no double holds refuses the file, naming its line and value. Each
// box names its file first, so that with three cases the user knows which
// one it tells.
TEST_F(CompareFormTest, ValuesNoFieldAcceptsAndFilesCutShortAreTold)
{
    const QByteArray caseA = FileBytes(Case("caseA.WEA"));
    auto write = [this](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    QByteArray lanes = caseA;
    lanes.replace("\r\n3  400\r\n", "\r\n99  400\r\n");
    ASSERT_NE(lanes, caseA);
    const int line18 = static_cast<int>(caseA.indexOf("1800  1500"));
    ASSERT_GT(line18, 0);
    QByteArray huge = caseA;
    huge.replace("1800  1500", "1e309  1500");
    QByteArray nul = caseA;
    nul.replace("1800  1500", QByteArray("1800\0  1500", 11));
    QByteArray codes = caseA;
    codes.replace("\r\n3.5  1.0\r\n0\r\n0\r\n", "\r\n3.5  1.0\r\n7\r\n-1\r\n");
    QByteArray forms = caseA;
    forms.replace("1800  1500", "2100.7  1500").replace("\r\n99.9\r\n", "\r\n1e308\r\n").replace("0.93333", "-7");
    ASSERT_NE(codes, caseA);

    const struct {
        const char* what;
        QString path;
        int column;
        bool read;
        QString text; // the box's text after the path and a line end (a refusal: all of it)
    } cases[] = {
        // Codes the report would show as "雙邊" and "坡度路段".
        {"obstacle 7, terrain -1", write("codes.WEA", codes), 1, true,
         QStringLiteral(
             "下列數值不是欄位接受的值：\n第 14 行 障礙物：7（接受 0 或 1）\n第 15 行 地形：-1（接受 0 或 1）")},
        {"a fraction and results no calculation gives", write("forms.WEA", forms), 2, true,
         QStringLiteral("下列數值不是欄位接受的值：\n"
                        "第 18 行 尖峰小時流率(Q) A-C：2100.7（接受範圍 0 ～ 99999 的整數）\n"
                        "第 35 行 非交織車流密度：1e308（接受範圍 -3.4×10^38 ～ 3.4×10^38）\n"
                        "第 41 行 橫向淨距調整因素(fw)：-7（接受範圍 0 ～ 2，或 -1）")},
        {"lanes 99", write("lanes.WEA", lanes), 1, true,
         QStringLiteral("下列數值不是欄位接受的值：\n第 12 行 單向車道數(N)：99（接受範圍 2 ～ 6 的整數）")},
        {"cut in line 18", write("cut.WEA", caseA.left(line18 + 8)), 2, true,
         QStringLiteral("檔案在第 18 行就結束了。\n下列數值不在檔案中，比較時留空：\n尖峰小時流率(Q) A-D、B-C；")},
        {"NUL byte", write("nul.WEA", nul), 3, false,
         NoCase(dir.filePath(QStringLiteral("nul.WEA")), "第 18 行有 NUL 位元組（0x00），這不是文字檔。")},
        {"huge flow", write("huge.WEA", huge), 3, false,
         NoCase(dir.filePath(QStringLiteral("huge.WEA")), "第 18 行的值 '1e309' 不是有效的數值")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakes.dialogs.boxes.clear();
        fakes.dialogs.beeps.clear();
        Browse(c.column, c.path);
        QLineEdit* edits[] = {form->edt_File1, form->edt_File2, form->edt_File3};
        EXPECT_EQ(edits[c.column - 1]->text(), c.read ? c.path : QString());
        ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
        const auto& box = fakes.dialogs.boxes[0];
        if (c.read)
            EXPECT_TRUE(box.text.startsWith(c.path + QLatin1Char('\n') + c.text)) << box.text.toStdString();
        else
            EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.read ? QStringLiteral("警告訊息視窗") : QStringLiteral("錯誤訊息視窗"));
        EXPECT_EQ(box.flags, MB_OK | (c.read ? MB_ICONEXCLAMATION : MB_ICONSTOP));
        EXPECT_EQ(fakes.dialogs.beeps, std::vector<int>{c.read ? MB_ICONEXCLAMATION : MB_ICONSTOP});
    }
    // The columns hold what the files hold: the lane count as written, the
    // values after the cut empty; the refused file left its column unread.
    EXPECT_EQ(form->CaseValues.GeoValues[weave::GeoLanes][0], "99");
    EXPECT_EQ(form->CaseValues.FlowValues[weave::FlowQ][1], (weave::Row4{"1800", "15", "", ""}));
    EXPECT_EQ(form->CaseValues.ResultValues[weave::ResCap15][1], "");
    EXPECT_EQ(form->CaseValues.CaseAnaType[2], 0);
}

TEST_F(CompareFormTest, AChosenCaseCanBeTakenOutAndATypedPathIsReadOnEnter)
{
    Browse(1, Case("caseA.WEA"));
    Browse(2, Case("caseB.WEA"));
    Browse(3, Case("caseNew.WEA"));
    form->btn_selectall->click();
    const auto shows = [&](const std::array<QString, weave::kCompareCases>& cases) {
        fakes.clock.now = fakes.clock.now.addSecs(1);
        return CompareAndWait() && FileBytes(form->ReportFile) == PageOf(cases);
    };

    // Select, Delete: case 2 is out; 1 and 3 are compared.
    form->edt_File2->setFocus();
    form->edt_File2->selectAll();
    QTest::keyClick(form->edt_File2, Qt::Key_Delete);
    EXPECT_TRUE(form->edt_File2->text().isEmpty());
    EXPECT_TRUE(shows({Case("caseA.WEA"), QString(), Case("caseNew.WEA")}));

    // Enter reads a typed path at once.
    const QString typeB = CaseOfType("caseB.WEA", '2');
    QTest::keyClicks(form->edt_File2, typeB);
    EXPECT_EQ(form->CaseValues.CaseAnaType[1], 1);
    QTest::keyClick(form->edt_File2, Qt::Key_Return);
    EXPECT_EQ(form->CaseValues.CaseAnaType[1], 2);
    EXPECT_EQ(Warnings(), 2);
    EXPECT_TRUE(shows({Case("caseA.WEA"), typeB, Case("caseNew.WEA")}));

    // A typed path that cannot be read is told and chooses nothing.
    fakes.dialogs.boxes.clear();
    form->edt_File3->setText(dir.filePath(QStringLiteral("gone.WEA")));
    QTest::keyClick(form->edt_File3, Qt::Key_Return);
    ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes.dialogs.boxes[0].text, Missing(dir.filePath(QStringLiteral("gone.WEA"))));

    // All three taken out: nothing is chosen.
    for (QLineEdit* edit : {form->edt_File1, form->edt_File2, form->edt_File3}) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    fakes.dialogs.boxes.clear();
    QTest::mouseClick(form->btn_compare, Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes.dialogs.boxes[0].text, QStringLiteral("請選擇檔案"));
}

// Compare first reads an edit whose path was typed without Enter, as Enter
// reads it: with its messages, and a path that cannot be read leaves its
// column out while the others are compared.
TEST_F(CompareFormTest, ComparePathsTypedWithoutEnterAreReadFirst)
{
    const QString otherType = QStringLiteral("請選擇相同分析型態");
    const QString gone = dir.filePath(QStringLiteral("gone.WEA"));
    const QString missing = Missing(gone);
    const QString notes = dir.filePath(QStringLiteral("notes.WEA"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("meeting notes\r\n");
    }
    const QString asText = dir.filePath(QStringLiteral("caseNew.txt"));
    ASSERT_TRUE(QFile::copy(Case("caseNew.WEA"), asText));
    const QString typeB = CaseOfType("caseNew.WEA", '2');
    // Column 3's case when one is read into it before the typing; the file
    // then holds another case, so that reading it again would show.
    const QString read = dir.filePath(QStringLiteral("column3.WEA"));

    struct Row {
        const char* what;
        bool readFirst;   // column 3 holds a case read by browsing
        QString typed;    // typed over column 3 without Enter; empty: deleted
        QStringList told; // the messages, in order
        QString compared; // the case column 3 shows; empty: left out
    };
    const Row rows[] = {
        {"a case", false, Case("caseNew.WEA"), {}, Case("caseNew.WEA")},
        {"a missing file", false, gone, {missing}, QString()},
        {"a file that is no case",
         false,
         notes,
         {NoCase(notes, "第 1 行的值 'meeting notes' 不是分析型態代碼（1、2 或 3）")},
         QString()},
        {"a case named without .WEA", false, asText, {NoCase(asText, "檔名不是以 .WEA 結尾，不是案例檔。")}, QString()},
        {"a case of another type", false, typeB, {otherType, otherType}, typeB},
        {"a read case's path deleted", true, QString(), {}, QString()},
        {"a read case typed again", true, read, {}, Case("caseNew.WEA")},
        {"a read case replaced by a missing file", true, gone, {missing}, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeForm();
        Browse(1, Case("caseA.WEA"));
        Browse(2, Case("caseB.WEA"));
        if (row.readFirst) {
            QFile::remove(read);
            ASSERT_TRUE(QFile::copy(Case("caseNew.WEA"), read));
            Browse(3, read);
            ASSERT_EQ(form->edt_File3->text(), read);
            QFile::remove(read);
            ASSERT_TRUE(QFile::copy(Case("caseB.WEA"), read));
        }
        TypeOver(form->edt_File3, row.typed);
        form->btn_selectall->click();
        fakes.dialogs.boxes.clear();
        fakes.dialogs.beeps.clear();
        fakes.clock.now = fakes.clock.now.addSecs(1);
        ASSERT_TRUE(CompareAndWait());
        EXPECT_EQ(BoxTexts(), row.told);
        EXPECT_EQ(fakes.dialogs.beeps.size(), static_cast<size_t>(row.told.size()));
        EXPECT_TRUE(FileBytes(form->ReportFile) == PageOf({Case("caseA.WEA"), Case("caseB.WEA"), row.compared}));
        EXPECT_EQ(FileBytes(form->ReportFile).count("<th width=100 align=\"center\">"), row.compared.isEmpty() ? 2 : 3);
    }
    // The three cases of the first row give the golden page.
    EXPECT_EQ(PageOf({Case("caseA.WEA"), Case("caseB.WEA"), Case("caseNew.WEA")}),
              FileBytes(kGolden + QStringLiteral("/all_three/expected.htm")));
}

// --- The page ------------------------------------------------------------------

TEST_F(CompareFormTest, CompareWritesThePageAndShowsIt)
{
    Browse(1, Case("caseA.WEA"));
    Browse(2, Case("caseB.WEA"));
    Browse(3, Case("caseNew.WEA"));
    form->btn_selectall->click();
    ASSERT_TRUE(CompareAndWait());

    // The clock says 14:05:09.
    EXPECT_EQ(form->ReportFile, QDir(ReportFolder()).filePath(QStringLiteral("9514.htm")));
    EXPECT_EQ(FileBytes(form->ReportFile), FileBytes(kGolden + QStringLiteral("/all_three/expected.htm")));
    EXPECT_EQ(form->CppWeb->view()->url(), QUrl::fromLocalFile(form->ReportFile));
    EXPECT_TRUE(fakes.dialogs.boxes.empty());
}

// What holds a name already, an analysis report or a link put there, is
// left alone: the page takes the next free name, and the link's target is
// not written.
TEST_F(CompareFormTest, AnAnalysisReportOrALinkOfTheSameNameIsLeftAlone)
{
    const QString analysis = QDir(ReportFolder()).filePath(QStringLiteral("9514.htm"));
    const QString precious = dir.filePath(QStringLiteral("precious.txt"));
    for (const QString& path : {analysis, precious}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path == analysis ? "analysis page" : "precious");
    }
    const QString link = QDir(ReportFolder()).filePath(QStringLiteral("9514_2.htm"));
    ASSERT_TRUE(QFile::link(precious, link));
    Browse(2, Case("caseB.WEA"));
    form->btn_selectall->click();
    ASSERT_TRUE(CompareAndWait());
    EXPECT_EQ(FileBytes(analysis), QByteArray("analysis page"));
    EXPECT_EQ(FileBytes(precious), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(form->ReportFile, QDir(ReportFolder()).filePath(QStringLiteral("9514_3.htm")));
    EXPECT_EQ(FileBytes(form->ReportFile), FileBytes(kGolden + QStringLiteral("/only_case2/expected.htm")));

    // A second click in the same second keeps the first page too.
    ASSERT_TRUE(CompareAndWait());
    EXPECT_EQ(ReportFiles(), (QStringList{"9514.htm", "9514_2.htm", "9514_3.htm", "9514_4.htm"}));
}

TEST_F(CompareFormTest, NoCaseChosenWarnsAndCreatesNothing)
{
    form->btn_selectall->click();
    Browse(1, dir.filePath(QStringLiteral("gone.WEA"))); // a failed read chooses nothing
    fakes.dialogs.boxes.clear();
    fakes.dialogs.beeps.clear();
    QTest::mouseClick(form->btn_compare, Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes.dialogs.boxes[0].text, QStringLiteral("請選擇檔案"));
    EXPECT_EQ(fakes.dialogs.boxes[0].caption, QStringLiteral("警告訊息視窗"));
    EXPECT_EQ(fakes.dialogs.boxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(fakes.dialogs.beeps, std::vector<int>{MB_ICONEXCLAMATION});
    EXPECT_TRUE(ReportFiles().isEmpty());
    EXPECT_TRUE(form->ReportFile.isEmpty());
}

TEST_F(CompareFormTest, FailedWriteIsToldAndThePageStays)
{
    Browse(1, Case("caseA.WEA"));
    form->chk_lannum->setChecked(true);
    ASSERT_TRUE(CompareAndWait());
    const QString shown = form->ReportFile;
    const QUrl url = form->CppWeb->view()->url();

    // The report folder has gone.
    ASSERT_TRUE(QDir(ReportFolder()).removeRecursively());
    fakes.clock.now = fakes.clock.now.addSecs(1);
    QSignalSpy loaded(form->CppWeb, &platform::HtmlView::LoadFinished);
    QTest::mouseClick(form->btn_compare, Qt::LeftButton);
    ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
    const QString expected = QStringLiteral("無法寫入比較報表：") + QDir(ReportFolder()).filePath(QStringLiteral("10514.htm"));
    EXPECT_TRUE(fakes.dialogs.boxes[0].text.startsWith(expected + QLatin1Char('\n'))) << fakes.dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(fakes.dialogs.boxes[0].caption, QStringLiteral("錯誤訊息視窗"));
    EXPECT_EQ(fakes.dialogs.boxes[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(fakes.dialogs.beeps, std::vector<int>{MB_ICONSTOP});
    EXPECT_FALSE(loaded.wait(300));
    EXPECT_EQ(form->CppWeb->view()->url(), url);
    EXPECT_EQ(form->ReportFile, shown);
}

TEST_F(CompareFormTest, EverythingStaysAcrossShowings)
{
    Browse(3, Case("caseEn.WEA"));
    form->chk_den->setChecked(true);
    ASSERT_TRUE(CompareAndWait());
    const QUrl url = form->CppWeb->view()->url();
    form->hide();
    form->show();
    EXPECT_EQ(form->edt_File3->text(), Case("caseEn.WEA"));
    EXPECT_TRUE(form->chk_den->isChecked());
    EXPECT_EQ(form->CaseValues.ResultValues[weave::ResDensity][2], "");
    EXPECT_EQ(form->CaseValues.ResultValues[weave::ResCap15][2], "6900");
    EXPECT_EQ(form->CppWeb->view()->url(), url);
}

// --- Print ---------------------------------------------------------------------

TEST_F(CompareFormTest, PrintToAFileWritesThePageAsTextOnlyWithAPage)
{
    const QString pdf = dir.filePath(QStringLiteral("compare.pdf"));
    fakes.dialogs.printFiles = {pdf};
    QTest::mouseClick(form->btn_Print, Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.printDialogs, 0);

    Browse(1, Case("caseA.WEA"));
    form->btn_selectall->click();
    ASSERT_TRUE(CompareAndWait());
    QStringList titleWhileBusy;
    QObject::connect(form->CppWeb, &platform::HtmlView::WorkStarted,
                     [&] { titleWhileBusy << form->gbox_result->title(); });
    QTest::mouseClick(form->btn_Print, Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.printDialogs, 1);
    EXPECT_EQ(titleWhileBusy, QStringList{QStringLiteral("STEP3：比較結果（列印中…）")});
    EXPECT_EQ(form->gbox_result->title(), QStringLiteral("STEP3：比較結果"));
    QPdfDocument document;
    ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
    EXPECT_GE(document.pageCount(), 1);
    EXPECT_LT(QFileInfo(pdf).size(), 1024 * 1024);
    EXPECT_TRUE(document.getAllText(0).text().contains(QStringLiteral("比較")));
}

// Print reads a path typed without Enter first, as compare does; when the
// cases chosen are no longer those of the page shown, it prints the page of
// the paths shown once that has loaded.
TEST_F(CompareFormTest, PrintReadsAPathTypedWithoutEnterFirst)
{
    Browse(1, Case("caseA.WEA"));
    Browse(2, Case("caseB.WEA"));
    form->btn_selectall->click();
    ASSERT_TRUE(CompareAndWait());

    struct Row {
        const char* what;
        QString typed;
        QStringList told;
        QString compared; // the case column 3 shows; empty: left out
    };
    const Row rows[] = {
        {"a case", Case("caseNew.WEA"), {}, Case("caseNew.WEA")},
        {"a missing file",
         dir.filePath(QStringLiteral("gone.WEA")),
         {Missing(dir.filePath(QStringLiteral("gone.WEA")))},
         QString()},
        // The path read before, typed again: its case is back in.
        {"the case typed again", Case("caseNew.WEA"), {}, Case("caseNew.WEA")},
        {"the path deleted", QString(), {}, QString()},
    };
    int printed = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TypeOver(form->edt_File3, row.typed);
        const QString pdf = dir.filePath(QStringLiteral("print%1.pdf").arg(printed));
        fakes.dialogs.printFiles = {pdf};
        fakes.dialogs.boxes.clear();
        fakes.clock.now = fakes.clock.now.addSecs(1);
        QTest::mouseClick(form->btn_Print, Qt::LeftButton);
        EXPECT_EQ(BoxTexts(), row.told);
        ++printed;
        ASSERT_TRUE(QTest::qWaitFor([&] { return fakes.dialogs.printDialogs == printed; }, 30000));
        EXPECT_TRUE(FileBytes(form->ReportFile) == PageOf({Case("caseA.WEA"), Case("caseB.WEA"), row.compared}));
        QPdfDocument document;
        ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
        EXPECT_EQ(document.getAllText(0).text().contains(QStringLiteral("案例三")), !row.compared.isEmpty());
    }
    // Nothing changed: the page shown is printed as it is.
    const QStringList pages = ReportFiles();
    fakes.dialogs.printFiles = {dir.filePath(QStringLiteral("again.pdf"))};
    QTest::mouseClick(form->btn_Print, Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.printDialogs, printed + 1);
    EXPECT_EQ(ReportFiles(), pages);
}

// Print before any compare, or after the cases chosen changed, makes the page
// as compare would and prints it, on every press: a typed path that cannot
// be read is told each time and its column left out.
TEST_F(CompareFormTest, PrintMakesThePageAsCompareWouldAndPrintsIt)
{
    const QString gone = dir.filePath(QStringLiteral("gone.WEA"));
    const QString missing = Missing(gone);
    using Columns = std::array<QString, weave::kCompareCases>;
    struct Row {
        const char* what;
        bool comparedFirst; // a page of case A in column 1 made by compare
        Columns typed;      // typed over the columns without Enter; empty: left as it is
        QStringList told;   // the messages of each press
        Columns printed;    // the case each column of the printout shows; empty: left out
    };
    const Row rows[] = {
        {"one readable and one missing typed",
         false,
         {Case("caseA.WEA"), gone, QString()},
         {missing},
         {Case("caseA.WEA"), QString(), QString()}},
        {"two readable typed",
         false,
         {Case("caseA.WEA"), Case("caseB.WEA"), QString()},
         {},
         {Case("caseA.WEA"), Case("caseB.WEA"), QString()}},
        {"the cases changed after compare",
         true,
         {QString(), Case("caseB.WEA"), gone},
         {missing},
         {Case("caseA.WEA"), Case("caseB.WEA"), QString()}},
    };
    const char* const headings[] = {"案例一", "案例二", "案例三"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeForm();
        form->btn_selectall->click();
        if (row.comparedFirst) {
            Browse(1, Case("caseA.WEA"));
            ASSERT_TRUE(CompareAndWait());
        }
        QLineEdit* edits[] = {form->edt_File1, form->edt_File2, form->edt_File3};
        for (size_t c = 0; c < row.typed.size(); ++c)
            if (!row.typed[c].isEmpty()) TypeOver(edits[c], row.typed[c]);
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(row.what).arg(press));
            fakes.dialogs.printDialogs = 0;
            fakes.dialogs.printFiles = {pdf};
            fakes.dialogs.boxes.clear();
            fakes.clock.now = fakes.clock.now.addSecs(1);
            QTest::mouseClick(form->btn_Print, Qt::LeftButton);
            EXPECT_EQ(BoxTexts(), row.told);
            ASSERT_TRUE(QTest::qWaitFor([&] { return fakes.dialogs.printDialogs == 1; }, 30000));
            EXPECT_TRUE(FileBytes(form->ReportFile) == PageOf(row.printed));
            const Printout printout = Printout::Read(pdf);
            ASSERT_FALSE(printout.pages.isEmpty());
            for (size_t c = 0; c < row.printed.size(); ++c)
                EXPECT_EQ(printout.PageOf(QString::fromUtf8(headings[c])) == 0, !row.printed[c].isEmpty()) << c;
            EXPECT_EQ(printout.PageOf(QStringLiteral("輸入條件")), 0);
        }
    }
}

// The file printer proposes the comparison under the window's name, in the
// folder the file dialogs start in: here the one the cases came from.
TEST_F(CompareFormTest, PrintProposesTheComparisonInTheCaseFolder)
{
    Browse(1, Case("caseA.WEA"));
    ASSERT_TRUE(CompareAndWait());
    QTest::mouseClick(form->btn_Print, Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.printProposals,
              std::vector<QString>{QFileInfo(Case("caseA.WEA")).absolutePath() + QStringLiteral("/案例比較.pdf")});
}

// A comparison over several sheets: each sheet heads its columns with the
// cases, and the table begins on the first sheet, under the title.
TEST_F(CompareFormTest, PrintRepeatsTheCaseHeadingsOnEverySheet)
{
    Browse(1, Case("caseA.WEA"));
    Browse(2, Case("caseB.WEA"));
    Browse(3, Case("caseNew.WEA"));
    form->btn_selectall->click();
    ASSERT_TRUE(CompareAndWait());
    const QString pdf = dir.filePath(QStringLiteral("compare.pdf"));
    fakes.dialogs.printFiles = {pdf};
    QTest::mouseClick(form->btn_Print, Qt::LeftButton);

    const Printout printout = Printout::Read(pdf);
    ASSERT_GE(printout.pages.size(), 2);
    EXPECT_EQ(printout.PageOf(QStringLiteral("輸入條件")), 0);
    EXPECT_EQ(printout.PageOf(QStringLiteral("整體基本狀況下最大15分鐘流率")), printout.pages.size() - 1);
    for (int p = 0; p < printout.pages.size(); ++p)
        EXPECT_TRUE(printout.pages[p].contains(QStringLiteral("案例一案例二案例三"))) << p;
}

// The output section's heading never ends a sheet. A lane count of more and
// more words in the first case moves the rows down; the count after which
// the heading moves to the next sheet is searched for, and on both sides
// of that break the heading has its first row with it.
TEST_F(CompareFormTest, NoSheetEndsWithTheOutputHeading)
{
    Browse(2, Case("caseB.WEA"));
    Browse(3, Case("caseNew.WEA"));
    form->btn_selectall->click();
    const QList<QByteArray> lines = FileBytes(Case("caseA.WEA")).split('\n');
    ASSERT_TRUE(lines.size() > 12 && lines[11].startsWith("3  400"));
    GrowingPrintout printouts([&](int n) {
        QList<QByteArray> changed = lines;
        QByteArrayList words;
        for (int i = 0; i < n; ++i)
            words << (i % 2 ? "MXPL" : "QRV");
        changed[11] = (n > 0 ? words.join(' ') : QByteArray("3")) + "  400\r";
        const QString path = dir.filePath(QStringLiteral("grown%1.WEA").arg(n));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(changed.join('\n')) < 0) return Printout();
        file.close();
        Browse(1, path);
        if (!CompareAndWait()) return Printout();
        const QString pdf = dir.filePath(QStringLiteral("grown%1.pdf").arg(n));
        fakes.dialogs.printFiles = {pdf};
        QTest::mouseClick(form->btn_Print, Qt::LeftButton);
        return Printout::Read(pdf);
    });
    const QString heading = QStringLiteral("輸出結果");
    const int n = printouts.WordsBeforeMove(heading, 512);
    ASSERT_GE(n, 0);
    for (const int words : {n, n + 1}) {
        const Printout& printout = printouts.With(words);
        EXPECT_GE(printout.LastPageOf(heading), 0) << words;
        EXPECT_EQ(printout.LastPageOf(heading), printout.LastPageOf(QStringLiteral("自由速率(FF)"))) << words;
    }
}

// --- Shown modally ---------------------------------------------------------------

// Qt makes a shown window's native window anew when a child comes that needs
// another kind of surface, as the browser does once it is ready where it
// draws through the graphics card. This window does it on demand, for
// whatever its view may put inside itself, and when; only while no child
// has asked for such a surface yet, as Qt's own remaking tells those
// children first.
class RemadeCompareForm : public TCompareForm {
public:
    using TCompareForm::TCompareForm;
    void RemakeNativeWindow()
    {
        if (windowHandle()->surfaceType() != QSurface::RasterSurface) return;
        destroy();
        create();
    }
};

// A real modal window over the comparison that comes and goes, as the open
// dialog of a browse step does; the desktop then gives the keyboard back to
// the window that had it.
void ModalComesAndGoes()
{
    QWidget* before = QApplication::activeWindow();
    QDialog modal(before);
    modal.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &modal, &QDialog::accept);
    modal.exec();
    if (before) before->activateWindow();
}

// From its first showing on, the comparison keeps the keyboard and the main
// window takes no keys and no clicks until it closes, also when its native
// window was made anew before the user browses and compares. (Run once more
// on an X server, where the browser makes the window anew by itself.)
TEST_F(CompareFormTest, TheMainWindowTakesNothingWhileTheComparisonShows)
{
    form.reset();
    QMainWindow main;
    QMenu* view = main.menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("&Toolbar"));
    QAction* exitItem = main.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    auto* newButton = new QPushButton(QStringLiteral("New"), &main);
    main.setCentralWidget(newButton);
    QSignalSpy exits(exitItem, &QAction::triggered);
    QSignalSpy clicks(newButton, &QPushButton::clicked);
    main.resize(1024, 768);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    TCompareForm::Options options;
    options.services = fakes.services();
    options.reportFolder = ReportFolder();
    RemadeCompareForm compare(options, &main);
    fakes.dialogs.onFileDialog = ModalComesAndGoes;

    for (const char* showing : {"first showing", "second showing"}) {
        SCOPED_TRACE(showing);
        QTimer::singleShot(0, &compare, [&] {
            compare.RemakeNativeWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &compare; }));
            fakes.dialogs.openNames.push_back(Case("caseA.WEA"));
            QTest::mouseClick(compare.btn_browser1, Qt::LeftButton);
            QSignalSpy loaded(compare.CppWeb, &platform::HtmlView::LoadFinished);
            QTest::mouseClick(compare.btn_compare, Qt::LeftButton);
            EXPECT_TRUE(loaded.wait(20000));

            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &compare; }));
            EXPECT_EQ(QApplication::activeModalWidget(), &compare);
            // What the user does to the main window, as the window system
            // hands it on: the View menu's key, Exit's shortcut, a click.
            QTest::keyClick(main.windowHandle(), Qt::Key_V, Qt::AltModifier);
            QTest::keyClick(main.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {},
                              newButton->mapTo(&main, newButton->rect().center()));
            QCoreApplication::processEvents();
            EXPECT_FALSE(view->isVisible());
            view->hide();
            EXPECT_EQ(exits.count(), 0);
            EXPECT_EQ(clicks.count(), 0);
            compare.reject();
        });
        compare.ShowModal();
        EXPECT_FALSE(compare.isVisible());
    }
}

// The browser is the costly part of the window: the hidden window made at
// start-up has none until it is first shown.
TEST_F(CompareFormTest, BrowserIsMadeWhenTheWindowIsFirstShown)
{
    TCompareForm::Options options;
    options.services = fakes.services();
    options.reportFolder = ReportFolder();
    TCompareForm hidden(options);
    EXPECT_EQ(hidden.CppWeb, nullptr);
    EXPECT_EQ(hidden.findChild<QWebEngineView*>(), nullptr);
    hidden.show();
    ASSERT_NE(hidden.CppWeb, nullptr);
    EXPECT_EQ(hidden.CppWeb->parentWidget(), hidden.gbox_result);
    EXPECT_TRUE(hidden.CppWeb->isVisible());
    EXPECT_EQ(hidden.CppWeb->geometry(), QRect(2, 15, 661, hidden.gbox_result->height() - 17));
    platform::HtmlView* const first = hidden.CppWeb;
    hidden.hide();
    hidden.show();
    EXPECT_EQ(hidden.CppWeb, first);
}

} // namespace
