// Opening case files into analysis windows, the Open command and the file
// history of the main window, in both programs.
#include "window_fixture.h"

#include "Printout.h"
#include "golden_case.h"
#include "platform/HtmlView.h"
#include "shell/MainTexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using weave::Edition;

namespace {

class OpenCaseTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The golden files were written under each program's date format.
        if (!chinese()) fakes_.clock.shortDateFormat = QStringLiteral("M/d/yyyy");
    }
    // The golden case file of this program, copied to name.
    QString CopyGolden(const QString& name, const char* golden = nullptr)
    {
        const QString source = QStringLiteral(PELLWORTH_GOLDEN_DIR "/%1/expected.WEA")
                                   .arg(QString::fromLatin1(golden ? golden : chinese() ? "calc_zh" : "calc_en"));
        const QString path = TempPath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(source, path));
        return path;
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = TempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QString ErrorCaption() const { return chinese() ? QStringLiteral("錯誤訊息視窗") : QStringLiteral("ERROR"); }
};

TEST_P(OpenCaseTest, OpenedCaseSavesBackToTheSameBytes)
{
    const QString a = CopyGolden(QStringLiteral("a.WEA"));
    ASSERT_EQ(Main().OpenCaseFile(a), TMainForm::Opened);
    TChiForm* w = Current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("a.WEA"));
    EXPECT_EQ(w->CaseFilePath(), a);
    EXPECT_EQ(w->DocName(), a);
    EXPECT_EQ(w->Tag(), 0);
    EXPECT_FALSE(w->InputsChanged());
    EXPECT_FALSE(Main().FileSaveItem->isEnabled());
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    // Values of the file, results included, without a recalculation.
    const GoldenCase golden = LoadGoldenCase(
        std::string(PELLWORTH_GOLDEN_DIR) + (chinese() ? "/calc_zh/fields.txt" : "/calc_en/fields.txt"));
    EXPECT_EQ(w->edt_nlan->text().toStdString(), golden.fields.nlan);
    EXPECT_EQ(w->lab_wavs->text().toStdString(), golden.fields.wavs);
    EXPECT_EQ(w->edt_percent[1][2]->text().toStdString(), golden.fields.percent[1][2]);

    const QString b = TempPath(QStringLiteral("b.WEA"));
    fakes_.dialogs.saveNames.push_back(b);
    Main().FileSaveAs();
    EXPECT_EQ(FileBytes(b), FileBytes(a));
}

TEST_P(OpenCaseTest, OddInputsAndNewCasesRoundTrip)
{
    for (const char* golden : {"odd_inputs_zh", "new_zh", "new_en"}) {
        const QString a = CopyGolden(QStringLiteral("%1.WEA").arg(QString::fromLatin1(golden)), golden);
        ASSERT_EQ(Main().OpenCaseFile(a), TMainForm::Opened) << golden;
        const QString b = TempPath(QStringLiteral("%1_b.WEA").arg(QString::fromLatin1(golden)));
        fakes_.dialogs.saveNames.push_back(b);
        Main().FileSaveAs();
        // A file of the other program has other line counts; read by this
        // one it comes back in this one's form, so compare within a program.
        const bool sameProgram = (std::string(golden).find("_zh") != std::string::npos) == chinese();
        if (sameProgram) {
            EXPECT_EQ(FileBytes(b), FileBytes(a)) << golden;
        }
    }
}

TEST_P(OpenCaseTest, TypeAndUpDownsAndGradeFollowTheFile)
{
    QByteArray bytes = QByteArray::fromStdString(FileBytes(CopyGolden(QStringLiteral("t.WEA"))));
    bytes[0] = '2';
    const QString path = Write(QStringLiteral("t2.WEA"), bytes);
    ASSERT_EQ(Main().OpenCaseFile(path), TMainForm::Opened);
    EXPECT_EQ(Main().NewAnaType, 1);
    TChiForm* w = Current();
    EXPECT_EQ(w->AnaType, 2);
    // The grade's controls follow the file's terrain.
    EXPECT_EQ(w->edt_grad->isEnabled(), w->cbo_terr->currentIndex() != 0);
    EXPECT_EQ(w->cbo_terr->currentIndex(), chinese() ? 1 : 0);
    // A following New makes type A again.
    Main().FileNew();
    EXPECT_EQ(Current()->AnaType, 1);
}

// An fhv the file holds that its mix would not give was typed before the
// save: it stands through a grade as it did then; the others follow.
TEST_P(OpenCaseTest, TypedFhvOfAnOpenedCaseStandsThroughAGrade)
{
    QByteArray bytes =
        QByteArray::fromStdString(FileBytes(QStringLiteral(PELLWORTH_GOLDEN_DIR "/%1/expected.WEA")
                                                .arg(QString::fromLatin1(chinese() ? "new_zh" : "new_en"))));
    const QByteArray computed = "0.535  0.535  0.535  0.535\r\n";
    ASSERT_TRUE(bytes.contains(computed));
    bytes.replace(computed, "0.535  0.8  0.535  0.535\r\n");
    ASSERT_EQ(Main().OpenCaseFile(Write(QStringLiteral("typed.WEA"), bytes)), TMainForm::Opened);
    TChiForm* w = Current();
    ASSERT_NE(w, nullptr);

    w->cbo_terr->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->cbo_terr, Qt::Key_Down);
    w->edt_grad->setFocus(Qt::MouseFocusReason);
    w->edt_grad->selectAll();
    QTest::keyClicks(w->edt_grad, QStringLiteral("3"));
    QTest::keyClick(w->edt_grad, Qt::Key_Return);
    EXPECT_EQ(w->edt_grad->text(), QStringLiteral("3"));
    EXPECT_EQ(w->edt_fhv[1]->text(), QStringLiteral("0.8"));
    for (int m : {0, 2, 3})
        EXPECT_EQ(w->edt_fhv[m]->text(), QStringLiteral("0.37")) << m;
}

// A refused file opens no window and changes nothing; its box names the
// file and the cause below the program's message.
TEST_P(OpenCaseTest, RefusedFilesOpenNoWindowAndChangeNothing)
{
    const QString good = CopyGolden(QStringLiteral("good.WEA"));
    QByteArray bad = QByteArray::fromStdString(FileBytes(good));
    // Line 12's lane count is no number.
    QList<QByteArray> lines = bad.split('\n');
    lines[11] = "x" + lines[11].mid(lines[11].indexOf("  "));
    bad = lines.join('\n');
    QByteArray nul = QByteArray::fromStdString(FileBytes(good));
    nul.insert(nul.indexOf('\n', nul.indexOf('\n') + 1) - 1, '\0');
    const QString folder = TempPath(QStringLiteral("folder.WEA"));
    QDir().mkpath(folder);
    const QString fifo = TempPath(QStringLiteral("fifo.WEA"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString format = chinese() ? QStringLiteral("檔案格式錯誤，無法開啟")
                                     : QStringLiteral("Can't find file or File is unknown type!");
    const QString missing = chinese() ? QStringLiteral("檔案不存在，無法開啟")
                                      : QStringLiteral("File doesn't exist!Can't open file.");
    const auto told = [this](const QString& first, const QString& path, const char* zh, const char* en) {
        return first + QLatin1Char('\n') + path + QLatin1Char('\n') + QString::fromUtf8(chinese() ? zh : en);
    };
    const QString garbage = Write(QStringLiteral("garbage.WEA"), QByteArray("\x01\x02\x00\xff", 4));
    const QString empty = Write(QStringLiteral("empty.WEA"), QByteArray());
    const QString type9 = Write(QStringLiteral("type9.WEA"), QByteArray("9\r\nx\r\n"));
    const QString withNul = Write(QStringLiteral("nul.WEA"), nul);
    const QString gone = TempPath(QStringLiteral("missing.WEA"));
    const struct {
        QString path;
        QString text; // the box's text; a conversion: a part of it
    } cases[] = {
        {garbage, told(format, garbage, "第 1 行有 NUL 位元組（0x00），這不是文字檔。",
                       "Line 1 holds a NUL byte (0x00): this is no text file.")},
        {withNul, told(format, withNul, "第 2 行有 NUL 位元組（0x00），這不是文字檔。",
                       "Line 2 holds a NUL byte (0x00): this is no text file.")},
        {empty, told(format, empty, "檔案是空的。", "The file is empty.")},
        {type9, told(format, type9, "第 1 行的值 '9' 不是分析型態代碼（1、2 或 3）",
                     "Line 1: '9' is not a weaving type code (1, 2 or 3)")},
        {TempPath(QStringLiteral("bad.WEA")), QStringLiteral("x")},
        {folder, told(format, folder, "這是資料夾，不是檔案。", "This is a folder, not a file.")},
        {fifo, told(format, fifo, "這不是一般檔案，而是具名管道、裝置或通訊端。",
                    "This is no regular file but a pipe, a device or a socket.")},
        {gone, told(missing, gone, "找不到這個檔案。", "There is no such file.")},
    };
    Write(QStringLiteral("bad.WEA"), bad);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Main().NewAnaType = 2;
        fakes_.dialogs.boxes.clear();
        // File > Open, as the user chooses it.
        fakes_.dialogs.openNames.push_back(c.path);
        Main().FileOpenItem->trigger();
        EXPECT_EQ(ChildCount(), 0);
        EXPECT_EQ(Main().NewAnaType, 2);
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        if (c.text.contains(QLatin1Char('\n')))
            EXPECT_EQ(fakes_.dialogs.boxes[0].text, c.text);
        else
            EXPECT_TRUE(fakes_.dialogs.boxes[0].text.contains(c.text)) << fakes_.dialogs.boxes[0].text.toStdString();
        EXPECT_EQ(fakes_.dialogs.boxes[0].caption, ErrorCaption());
        EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_ICONSTOP);
        EXPECT_FALSE(Main().File_history[0]->isVisible());
    }
    // The conversion message names the file, the line and the value.
    Main().OpenCaseFile(cases[4].path);
    const QString text = fakes_.dialogs.boxes.back().text;
    EXPECT_TRUE(text.contains(cases[4].path)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12"))) << text.toStdString();
}

// A case holding values no field accepts opens as it stands, unchanged, and
// one warning box names each with line, value and what the field takes: a
// value outside its range, a code the list does not offer, a sign, a
// fraction in a whole-number field, a result that is no number. A file cut
// short opens with a new window's values for what it lacks, and the box says
// where it ends and what kept those values.
TEST_P(OpenCaseTest, ValuesNoFieldAcceptsAndFilesCutShortAreTold)
{
    const QByteArray golden = QByteArray::fromStdString(FileBytes(CopyGolden(QStringLiteral("g.WEA"))));
    const QList<QByteArray> goldenLines = golden.split('\n');
    QList<QByteArray> lines = goldenLines;
    lines[11] = "99  500\r";
    lines[18] = "0.9  5  0.9  0.9\r";
    const QString outside = Write(QStringLiteral("outside.WEA"), lines.join('\n'));
    lines = goldenLines;
    lines[13] = "7\r";
    lines[14] = "-1\r";
    const QString codes = Write(QStringLiteral("codes.WEA"), lines.join('\n'));
    lines = goldenLines;
    lines[11] = "+4  500\r";
    lines[17] = "2100.7" + lines[17].mid(lines[17].indexOf("  "));
    lines[33] = "nan\r";
    const QString forms = Write(QStringLiteral("forms.WEA"), lines.join('\n'));
    const qsizetype line18 = golden.indexOf(chinese() ? "1800  1500" : "900  700");
    ASSERT_GT(line18, 0);
    const QString cut = Write(QStringLiteral("cut.WEA"), golden.left(line18 + (chinese() ? 8 : 7)));

    const struct {
        QString path;
        QString text;
    } cases[] = {
        {outside, chinese() ? QStringLiteral("下列數值不是欄位接受的值：\n"
                                             "第 12 行 單向車道數(N)：99（接受範圍 2 ～ 6 的整數）\n"
                                             "第 19 行 尖峰小時係數(PHF) B-D：5（接受範圍 0.25 ～ 1）")
                            : QStringLiteral("These values are not what their fields accept:\n"
                                             "Line 12, No. of Lanes(N): 99 (accepted: whole numbers 2 to 6)\n"
                                             "Line 19, Peak Hour Factor(PHF) B-D: 5 (accepted: 0.25 to 1)")},
        {codes, chinese() ? QStringLiteral("下列數值不是欄位接受的值：\n"
                                           "第 14 行 障礙物：7（接受 0 或 1）\n"
                                           "第 15 行 地形：-1（接受 0 或 1）")
                          : QStringLiteral("These values are not what their fields accept:\n"
                                           "Line 14, Barrier: 7 (accepted: 0 or 1)\n"
                                           "Line 15, Terrain: -1 (accepted: 0 or 1)")},
        {forms,
         chinese() ? QStringLiteral("下列數值不是欄位接受的值：\n"
                                    "第 12 行 單向車道數(N)：+4（接受範圍 2 ～ 6 的整數，不帶正負號）\n"
                                    "第 18 行 尖峰小時流率(Q) A-C：2100.7（接受範圍 0 ～ 99999 的整數）\n"
                                    "第 34 行 交織車流密度：nan（接受 0 以上的數值）")
                   : QStringLiteral("These values are not what their fields accept:\n"
                                    "Line 12, No. of Lanes(N): +4 (accepted: whole numbers 2 to 6, without a sign)\n"
                                    "Line 18, Peak Hour Flow Rate(Q) A-C: 2100.7 (accepted: whole numbers 0 to 99999)\n"
                                    "Line 34, Weaving Flow Density: nan (accepted: a number 0 or more)")},
        {cut, chinese()
                  ? QStringLiteral("檔案在第 18 行就結束了。\n下列數值不在檔案中，保留新案例的值：\n"
                                   "尖峰小時流率(Q) A-D、B-C；尖峰小時係數(PHF)；")
                  : QStringLiteral("The file ends at line 18.\nThese values are not in the file and keep the "
                                   "values of a new case:\nPeak Hour Flow Rate(Q) A-D, B-C; Peak Hour Factor(PHF); ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.beeps.clear();
        ASSERT_EQ(Main().OpenCaseFile(c.path), TMainForm::Opened);
        TChiForm* w = Current();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CaseFilePath(), c.path);
        EXPECT_EQ(w->Tag(), 0);
        EXPECT_FALSE(Main().FileSaveItem->isEnabled());
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        const auto& box = fakes_.dialogs.boxes[0];
        EXPECT_TRUE(box.text.startsWith(c.text)) << box.text.toStdString();
        EXPECT_EQ(box.caption, chinese() ? QStringLiteral("警告訊息視窗") : QStringLiteral("Warning"));
        EXPECT_EQ(box.flags, platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{platform::MB_ICONEXCLAMATION});
    }
    // The outside values stand as the file holds them; the cut file's
    // window has what it gave, and a new window's values after it.
    QMdiSubWindow* first = Main().MdiArea->subWindowList().front();
    auto* outsideWindow = qobject_cast<TChiForm*>(first->widget());
    ASSERT_NE(outsideWindow, nullptr);
    EXPECT_EQ(outsideWindow->edt_nlan->text(), QStringLiteral("99"));
    EXPECT_EQ(outsideWindow->edt_PHF[1]->text(), QStringLiteral("5"));
    auto* codesWindow = qobject_cast<TChiForm*>(Main().MdiArea->subWindowList().at(1)->widget());
    ASSERT_NE(codesWindow, nullptr);
    EXPECT_EQ(codesWindow->cbo_obs->currentIndex(), -1);
    EXPECT_EQ(codesWindow->cbo_terr->currentIndex(), -1);
    auto* formsWindow = qobject_cast<TChiForm*>(Main().MdiArea->subWindowList().at(2)->widget());
    ASSERT_NE(formsWindow, nullptr);
    EXPECT_EQ(formsWindow->edt_nlan->text(), QStringLiteral("+4"));
    EXPECT_EQ(formsWindow->edt_flow[0]->text(), QStringLiteral("2100.7"));
    EXPECT_EQ(formsWindow->lab_wden->text(), QStringLiteral("nan"));
    TChiForm* cutWindow = Current();
    EXPECT_EQ(cutWindow->edt_flow[0]->text(), chinese() ? QStringLiteral("1800") : QStringLiteral("900"));
    EXPECT_EQ(cutWindow->edt_flow[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(cutWindow->edt_PHF[0]->text(), QStringLiteral("0.9"));
    EXPECT_EQ(cutWindow->lab_wavs->text(), QString());
}

TEST_P(OpenCaseTest, TheSameFileByAnotherPathIsNotOpenedTwice)
{
    const QString a = CopyGolden(QStringLiteral("a.WEA"));
    const QString link = TempPath(QStringLiteral("link.WEA"));
    ASSERT_TRUE(QFile::link(a, link));
    ASSERT_EQ(Main().OpenCaseFile(a), TMainForm::Opened);
    Main().FileNew();
    EXPECT_EQ(Main().OpenCaseFile(link), TMainForm::AlreadyOpen);
    EXPECT_EQ(ChildCount(), 2);
    EXPECT_EQ(Current()->CaseFilePath(), a);
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text,
              chinese() ? QStringLiteral("檔案已經開啟！") : QStringLiteral("File has opened."));
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_ICONEXCLAMATION);
}

// Whatever way a case is opened, once the dialogs and boxes have closed its
// window is the active one, holds the keyboard, and is the one the Window
// menu checks; so is a window found already open.
TEST_P(OpenCaseTest, OpenedCaseIsInFrontWithTheKeyboardOnceTheDialogsHaveClosed)
{
    const QString a = CopyGolden(QStringLiteral("a.WEA"));
    QByteArray bytes = QByteArray::fromStdString(FileBytes(a));
    bytes.replace(chinese() ? "2024/3/5" : "3/5/2024", "someday");
    const QString undated = Write(QStringLiteral("undated.WEA"), bytes);

    struct Way {
        const char* name;
        std::function<void(TChiForm& typingIn)> open;
        QString opened; // the case that is to be in front
    };
    const Way ways[] = {
        {"Ctrl+O and the open dialog",
         [this, a](TChiForm& typingIn) {
             fakes_.dialogs.openNames.push_back(a);
             QTest::keyClick(typingIn.edt_anaman, Qt::Key_O, Qt::ControlModifier);
         },
         a},
        {"a history item and the date's message box",
         [this, undated](TChiForm&) {
             Main().AddFileHistory(undated);
             Main().File_history[0]->trigger();
         },
         undated},
        {"the file panel and the date's message box",
         [](TChiForm& typingIn) {
             QListWidget* list = typingIn.FileListBox1;
             const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("undated.WEA"), Qt::MatchExactly);
             ASSERT_EQ(found.size(), 1);
             const QPoint at = list->visualItemRect(found[0]).center();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
         },
         undated},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        fakes_.dialogs.onFileDialog = ModalComesAndGoes;
        fakes_.dialogs.onMessageBox = [](const platform::testing::FakeDialogs::Box&) { ModalComesAndGoes(); };
        // Its file panel shows the folder of the cases.
        const QString before = QDir::currentPath();
        QDir::setCurrent(TempPath(QString()));
        TChiForm* typingIn = NewWindow();
        QDir::setCurrent(before);
        QTest::mouseClick(typingIn->edt_anaman, Qt::LeftButton);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), typingIn->edt_anaman);

        way.open(*typingIn);
        Settle();

        ASSERT_EQ(ChildCount(), 2);
        QMdiSubWindow* active = Main().mdiArea()->activeSubWindow();
        ASSERT_NE(active, nullptr);
        auto* child = qobject_cast<TChiForm*>(active->widget());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->CaseFilePath(), way.opened);
        QWidget* keyboard = QApplication::focusWidget();
        EXPECT_TRUE(keyboard && child->isAncestorOf(keyboard))
            << (keyboard ? keyboard->objectName().toStdString() : "no focus");
        // What is typed next goes into its first field.
        QTest::keyClicks(keyboard, QStringLiteral("Q"));
        EXPECT_TRUE(child->edt_anaman->text().endsWith(QLatin1Char('Q'))) << child->edt_anaman->text().toStdString();
        EXPECT_FALSE(typingIn->edt_anaman->text().endsWith(QLatin1Char('Q')));

        // The file already open comes forward again, with the keyboard, from
        // a field of the other window.
        Main().mdiArea()->setActiveSubWindow(typingIn->subWindow());
        QTest::mouseClick(typingIn->edt_anaman, Qt::LeftButton);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), typingIn->edt_anaman);
        fakes_.dialogs.openNames.push_back(way.opened);
        QTest::keyClick(typingIn->edt_anaman, Qt::Key_O, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(ChildCount(), 2);
        EXPECT_EQ(Main().mdiArea()->activeSubWindow(), child->subWindow());
        keyboard = QApplication::focusWidget();
        EXPECT_TRUE(keyboard && child->isAncestorOf(keyboard))
            << (keyboard ? keyboard->objectName().toStdString() : "no focus");

        // The Window menu checks it (the program that lists the windows).
        emit Main().WindowMenu->aboutToShow();
        for (QAction* item : Main().WindowMenu->actions()) {
            if (item->isCheckable() && item->isChecked()) {
                EXPECT_TRUE(item->text().endsWith(child->windowTitle())) << item->text().toStdString();
            }
        }
        fakes_.dialogs.onFileDialog = nullptr;
        fakes_.dialogs.onMessageBox = nullptr;
    }
}

TEST_P(OpenCaseTest, UnreadableDateFallsBackToTodayAndSaysSo)
{
    QByteArray bytes = QByteArray::fromStdString(FileBytes(CopyGolden(QStringLiteral("d.WEA"))));
    bytes.replace(chinese() ? "2024/3/5" : "3/5/2024", "someday");
    fakes_.clock.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    ASSERT_EQ(Main().OpenCaseFile(Write(QStringLiteral("d2.WEA"), bytes)), TMainForm::Opened);
    EXPECT_EQ(Current()->DateTimePicker->date(), QDate(2026, 12, 14));
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(fakes_.dialogs.boxes[0].text.contains(QStringLiteral("someday")));
}

TEST_P(OpenCaseTest, OpenCommandChecksTheExtensionAndEntersTheHistory)
{
    const QString lower = CopyGolden(QStringLiteral("x.wea"));
    fakes_.dialogs.openNames.push_back(lower);
    EXPECT_FALSE(Main().FileOpen());
    EXPECT_EQ(ChildCount(), 0);
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].caption, ErrorCaption());
    EXPECT_FALSE(Main().File_history[0]->isVisible());

    const QString a = CopyGolden(QStringLiteral("a.WEA"));
    fakes_.dialogs.openNames.push_back(a);
    EXPECT_TRUE(Main().FileOpen());
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_TRUE(Main().File_history[0]->isVisible());
    EXPECT_EQ(Main().File_history[0]->text(), QStringLiteral("0") + a);
    EXPECT_TRUE(Main().File_line3->isVisible());

    // A refused file does not enter the history.
    const QString empty = Write(QStringLiteral("empty.WEA"), QByteArray());
    fakes_.dialogs.openNames.push_back(empty);
    EXPECT_FALSE(Main().FileOpen());
    EXPECT_FALSE(Main().File_history[1]->isVisible());
}

TEST_P(OpenCaseTest, HistoryIsReadAtStartWrittenAtExitAndReopensItsCases)
{
    // A working folder with the tables and a history naming two cases.
    const QString work = TempPath(QStringLiteral("work"));
    QDir().mkpath(work);
    for (const char* table : {"WEAfw.ini", "WEApcu.ini", "WEAlang.ini"})
        QFile::copy(QStringLiteral(PELLWORTH_DATA_DIR "/") + table, work + "/" + table);
    const QString a = CopyGolden(QStringLiteral("a.WEA"));
    const QString b = CopyGolden(QStringLiteral("b.WEA"));
    const QString ini = work + QStringLiteral("/WEAfile.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((a + "?\r\n" + b + "??").toLocal8Bit());
    }
    MakeMain(work);
    EXPECT_EQ(Main().HistoryIniPath, ini);
    EXPECT_TRUE(Main().File_history[0]->isVisible());
    EXPECT_TRUE(Main().File_history[1]->isVisible());
    EXPECT_FALSE(Main().File_history[2]->isVisible());

    // An item opens the case it shows.
    const QString shown = Main().File_history[1]->text().mid(1);
    Main().File_history[1]->trigger();
    ASSERT_EQ(ChildCount(), 1);
    EXPECT_EQ(Current()->CaseFilePath(), shown);

    // A save enters its file; Exit writes every entry.
    Main().FileNew();
    const QString c = TempPath(QStringLiteral("c.WEA"));
    fakes_.dialogs.saveNames.push_back(c);
    Main().FileSave();
    Main().FileExit();
    const std::string written = FileBytes(ini);
    EXPECT_NE(written.find(c.toStdString() + "?"), std::string::npos) << written;
    EXPECT_NE(written.find(a.toStdString() + "?"), std::string::npos) << written;
    EXPECT_EQ(written.substr(written.size() - 2), "??");
}

TEST_P(OpenCaseTest, OutputToFileSavesTheShownReportAndTellsAFailure)
{
    // Without an analysis window the command does nothing.
    Main().FileOutItemClick();
    EXPECT_TRUE(fakes_.dialogs.saveRequests.empty());

    TChiForm* w = NewWindow();
    QSignalSpy loaded(w->CppWeb, &platform::HtmlView::LoadFinished);
    ASSERT_TRUE(loaded.wait(20000));
    const QString out = TempPath(QStringLiteral("report.htm"));
    fakes_.dialogs.saveNames.push_back(out);
    Main().FileOutItemClick();
    EXPECT_EQ(FileBytes(out), FileBytes(w->ReportFile));
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());

    // A folder that cannot take the file: the user is told.
    fakes_.dialogs.saveNames.push_back(TempPath(QStringLiteral("missing/report.htm")));
    Main().FileOutItemClick();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].caption, ErrorCaption());
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_ICONSTOP);
}

TEST_P(OpenCaseTest, PrintToAFileWritesTheReportAsTextAndTellsTheWorkMeanwhile)
{
    TChiForm* w = NewWindow();
    QSignalSpy loaded(w->CppWeb, &platform::HtmlView::LoadFinished);
    ASSERT_TRUE(loaded.wait(20000));
    const QString pdf = TempPath(QStringLiteral("report.pdf"));
    fakes_.dialogs.printFiles.push_back(pdf);
    QStringList panelWhileBusy;
    QObject::connect(w->CppWeb, &platform::HtmlView::WorkFinished, [&] { panelWhileBusy << Main().PanelText(0); });

    Main().FilePrint();

    EXPECT_EQ(fakes_.dialogs.printDialogs, 1);
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_EQ(panelWhileBusy, QStringList{QString::fromUtf8(shell::FileTexts(GetParam()).printing)});
    EXPECT_TRUE(Main().PanelText(0).isEmpty());
    QPdfDocument document;
    ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
    EXPECT_GE(document.pageCount(), 1);
    EXPECT_LT(QFileInfo(pdf).size(), 1024 * 1024);
    const QString text = document.getAllText(0).text();
    EXPECT_TRUE(text.contains(chinese() ? QStringLiteral("交織") : QStringLiteral("Weaving"))) << text.toStdString();
}

// --- Printouts -------------------------------------------------------------------

class PrintoutTest : public OpenCaseTest {
protected:
    // The golden case of this program, opened; its report shown.
    TChiForm* OpenGolden()
    {
        if (Main().OpenCaseFile(CopyGolden(QStringLiteral("print.WEA"))) != TMainForm::Opened) return nullptr;
        TChiForm* w = Current();
        QSignalSpy loaded(w->CppWeb, &platform::HtmlView::LoadFinished);
        if (!loaded.wait(20000)) return nullptr;
        return w;
    }
    // A descriptive text entered as typed (Enter), and the report that shows it.
    static bool Enter(TChiForm* w, QLineEdit* edit, const QString& text)
    {
        QSignalSpy loaded(w->CppWeb, &platform::HtmlView::LoadFinished);
        edit->setFocus(Qt::MouseFocusReason);
        edit->setText(text);
        edit->setModified(true);
        QTest::keyClick(edit, Qt::Key_Return);
        return loaded.wait(20000);
    }
    // File > Print to a PDF file.
    Printout Print()
    {
        const QString pdf = TempPath(QStringLiteral("printout%1.pdf").arg(++prints_));
        fakes_.dialogs.printFiles.push_back(pdf);
        Main().FilePrint();
        return Printout::Read(pdf);
    }
    int prints_ = 0;
    // One word of length letters, A to Z over and over.
    static QString LongWord(int length)
    {
        QString word;
        for (int i = 0; i < length; ++i)
            word += QLatin1Char(static_cast<char>('A' + i % 26));
        return word;
    }
    // n words, QRV and MXPL in turn.
    static QString Words(int n)
    {
        QStringList words;
        for (int i = 0; i < n; ++i)
            words << (i % 2 ? QStringLiteral("MXPL") : QStringLiteral("QRV"));
        return words.join(QLatin1Char(' '));
    }
};

// One long word (a reference code) in the analyst or project field: it
// breaks within its cell, and the right-hand column with route, segment and
// date stays on the paper.
TEST_P(PrintoutTest, LongWordKeepsEveryValueOnThePaper)
{
    TChiForm* w = OpenGolden();
    ASSERT_NE(w, nullptr);
    const QString word = LongWord(150);
    const QString analyst = w->edt_anaman->text();
    for (QLineEdit* field : {w->edt_anaman, w->edt_prodescript}) {
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_TRUE(Enter(w, w->edt_anaman, field == w->edt_anaman ? word : analyst));
        ASSERT_TRUE(Enter(w, w->edt_prodescript, field == w->edt_prodescript ? word : QStringLiteral("QRV")));

        const Printout printout = Print();
        ASSERT_FALSE(printout.pages.isEmpty());
        EXPECT_EQ(printout.PageOf(word), 0);
        for (const QString& value : {w->edt_FD->text(), w->edt_junction->text(), w->DateTimePicker->text()})
            EXPECT_EQ(printout.PageOf(value), 0) << value.toStdString();
        // Nothing reaches into the margins, let alone past the paper's edge.
        const double margin = platform::HtmlView::kMinMarginMm / 25.4 * 72;
        for (int p = 0; p < printout.pages.size(); ++p) {
            EXPECT_GE(printout.textBounds[p].left(), margin - 0.5) << p;
            EXPECT_LE(printout.textBounds[p].right(), printout.pageSizes[p].width() - margin + 0.5) << p;
        }
    }
}

// The results table is not broken between its heading rows and its values.
// A project text of more and more words moves the table down the sheet; the
// text after which its heading would no longer fit on the sheet is searched
// for, so the test finds the break wherever the fonts put it.
TEST_P(PrintoutTest, ResultsHeadingsStayWithTheirValues)
{
    TChiForm* w = OpenGolden();
    ASSERT_NE(w, nullptr);
    const QStringList results =
        chinese()
            ? QStringList{QStringLiteral("分析結果"), QStringLiteral("運轉型態"), QStringLiteral("非交織車流"),
                          QStringLiteral("尖峰15分鐘單向對等流率(V)"), QStringLiteral("基本狀況下最大15分鐘流率容量")}
            : QStringList{QStringLiteral("Result"), QStringLiteral("Operation Type"), QStringLiteral("Nonweaving Flow"),
                          QStringLiteral("Equivalent Passenger car Flow"),
                          QStringLiteral("Peak 15mins FLow Rate under Base Conditions")};
    // The pages of the results table's rows with a project text of n words.
    std::map<int, std::vector<int>> seen;
    const auto pagesWith = [&](int n) {
        if (seen.count(n)) return seen[n];
        std::vector<int> pages;
        if (Enter(w, w->edt_prodescript, Words(n))) {
            const Printout printout = Print();
            for (const QString& text : results)
                pages.push_back(printout.PageOf(text));
        }
        return seen[n] = pages;
    };
    const int first = pagesWith(0).front();
    ASSERT_GE(first, 0);
    int lo = 0, hi = 64;
    while (pagesWith(hi).front() == first) {
        lo = hi;
        hi *= 2;
        ASSERT_LE(hi, 8192);
    }
    // One word more moves the heading to the next sheet.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (pagesWith(mid).front() == first ? lo : hi) = mid;
    }
    for (const int n : {lo, hi}) {
        const std::vector<int> pages = pagesWith(n);
        ASSERT_EQ(pages.size(), static_cast<size_t>(results.size())) << n;
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], pages.front()) << results[static_cast<int>(i)].toStdString() << " with " << n;
    }
}

// No page ends with a heading row: each heading and the row under it share
// a sheet. A project text of more and more words moves the rows down; for
// each heading the text after which it moves to the next sheet is searched
// for, and on both sides of that break the heading has its row with it.
TEST_P(PrintoutTest, NoPageEndsWithAHeading)
{
    TChiForm* w = OpenGolden();
    ASSERT_NE(w, nullptr);
    // A long analyst word and a route of many words, as a user might type.
    ASSERT_TRUE(Enter(w, w->edt_anaman, LongWord(40)));
    ASSERT_TRUE(Enter(w, w->edt_FD, QStringLiteral("QRV MXPL ").repeated(12)));
    struct Heading {
        QString heading, row;
    };
    const std::vector<Heading> headings =
        chinese()
            ? std::vector<Heading>{{QStringLiteral("幾何設計"), QStringLiteral("非交織路段")},
                                   {QStringLiteral("車種比例"), QStringLiteral("單向車道數")},
                                   {QStringLiteral("車種小客車當量值及車種調整因素"), QStringLiteral("地形")},
                                   {QStringLiteral("分析結果"), QStringLiteral("運轉型態")},
                                   {QStringLiteral("非交織車流"), QStringLiteral("尖峰15分鐘單向對等流率(V)")},
                                   {QStringLiteral("交織路段整體分析"), QStringLiteral("基本狀況下最大15分鐘流率容量")}}
            : std::vector<Heading>{{QStringLiteral("Geometric Design"), QStringLiteral("Non-Weaving Segment")},
                                   {QStringLiteral("% of Vehicle Type"), QStringLiteral("No. of Lanes")},
                                   {QStringLiteral("PCE&&Fhv"), QStringLiteral("Terrain")},
                                   {QStringLiteral("Result"), QStringLiteral("Operation Type")},
                                   {QStringLiteral("Nonweaving Flow"), QStringLiteral("Equivalent Passenger car Flow")},
                                   {QStringLiteral("Weaving Segment Analysis"),
                                    QStringLiteral("Peak 15mins FLow Rate under Base Conditions")}};
    GrowingPrintout printouts([&](int n) { return Enter(w, w->edt_prodescript, Words(n)) ? Print() : Printout(); });
    for (const Heading& h : headings) {
        SCOPED_TRACE(h.heading.toStdString());
        const int n = printouts.WordsBeforeMove(h.heading, 1024);
        ASSERT_GE(n, 0);
        for (const int words : {n, n + 1}) {
            const Printout& printout = printouts.With(words);
            EXPECT_GE(printout.LastPageOf(h.heading), 0) << words;
            EXPECT_EQ(printout.LastPageOf(h.heading), printout.LastPageOf(h.row)) << words;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, PrintoutTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

INSTANTIATE_TEST_SUITE_P(Editions, OpenCaseTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
