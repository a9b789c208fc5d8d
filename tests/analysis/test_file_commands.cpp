// New, Save, Save As and Close on analysis windows, the save prompt of a
// window's close, and the main window's close with open windows.

#include "window_fixture.h"

#include "FileSizeLimit.h"
#include "analysis/UpDown.h"
#include "platform/HtmlView.h"
#include "platform/core/Codepage.h"

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;
using weave::Edition;

namespace {

class FileCommandsTest : public WindowTest {
protected:
    QString Prompt(const QString& docName) const
    {
        return chinese() ? QStringLiteral("您要將變更儲存到") + docName + QStringLiteral("嗎？")
                         : QStringLiteral("The file has changed. Save Changes？");
    }

    // Closes the window as its title bar does; true when it went.
    bool Close(TChiForm* w)
    {
        QPointer<QMdiSubWindow> window = w->subWindow();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
};

// --- New -----------------------------------------------------------------------

TEST_P(FileCommandsTest, NewCaptionsCountTheChildrenAfterCreation)
{
    TChiForm* first = NewWindow();
    TChiForm* second = NewWindow();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("WEAVING1"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("WEAVING2"));
    EXPECT_EQ(second->subWindow()->windowTitle(), QStringLiteral("WEAVING2"));
    Main().NewAnaType = 2;
    ASSERT_TRUE(Close(first));
    TChiForm* third = NewWindow();
    EXPECT_EQ(third->windowTitle(), QStringLiteral("WEAVING2"));
    EXPECT_EQ(third->DocName(), QStringLiteral("WEAVING2"));
    // Every New starts a type A analysis.
    EXPECT_EQ(Main().NewAnaType, 0);
    EXPECT_EQ(third->AnaType, 1);
}

// Text typed in one window and not entered is checked when that window
// gives up its field as the new one comes up, which marks the first window
// changed; the new window is not: Save and Undo are off, Ctrl+S does nothing.
TEST_P(FileCommandsTest, NewWindowStartsWithSaveAndUndoOffWhileAnotherHoldsTypedText)
{
    TMainForm& main = Main();
    auto saveOn = [&main] { return main.FileSaveItem->isEnabled() || main.sbtn_save->isEnabled(); };
    auto undoOn = [&main] { return main.EditUndoItem->isEnabled() || main.sbtn_undo->isEnabled(); };
    TChiForm* first = NewWindow();
    first->edt_anaman->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    Type(first->edt_anaman, QStringLiteral("AB"));
    // New: Ctrl+N in Pellworth, the speed button in enPellworth, which has
    // no New item.
    if (main.FileNewItem)
        QTest::keyClick(first->edt_anaman, Qt::Key_N, Qt::ControlModifier);
    else
        QTest::mouseClick(main.sbtn_new, Qt::LeftButton);
    Settle();
    TChiForm* second = Current();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->Tag(), 0);
    EXPECT_FALSE(saveOn());
    EXPECT_FALSE(undoOn());

    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : static_cast<QWidget*>(&main), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fakes_.dialogs.saveRequests.empty());
    EXPECT_EQ(second->Tag(), 0);

    // The first window keeps its change and shows it when it comes back.
    main.mdiArea()->setActiveSubWindow(first->subWindow());
    EXPECT_EQ(first->Tag(), 1);
    EXPECT_TRUE(saveOn());
    EXPECT_TRUE(undoOn());
}

// --- Save and Save As ------------------------------------------------------------

TEST_P(FileCommandsTest, SaveOfANewWindowAsksForANameAndMarksItSaved)
{
    TChiForm* w = NewWindow();
    Type(w->edt_anaman, QStringLiteral("Lee"));
    w->MarkModified();
    w->TerrChanged = true;
    const QString path = TempPath(QStringLiteral("case1.WEA"));
    fakes_.dialogs.saveNames.push_back(path);

    Main().FileSave();

    ASSERT_EQ(fakes_.dialogs.saveRequests.size(), 1u);
    const platform::FileDialogRequest& request = fakes_.dialogs.saveRequests[0];
    EXPECT_EQ(request.fileName, QStringLiteral("WEAVING1.WEA"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("WEA"));
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->CaseFilePath(), path);
    EXPECT_EQ(w->windowTitle(), path);
    EXPECT_EQ(w->DocName(), path);
    EXPECT_EQ(w->Tag(), 0);
    EXPECT_FALSE(w->InputsChanged());
    EXPECT_FALSE(Main().FileSaveItem->isEnabled());
    EXPECT_FALSE(Main().sbtn_save->isEnabled());

    // A saved window saves again without a dialog; Save As proposes the
    // caption, the full path, with ".WEA" once more.
    Main().FileSave();
    EXPECT_EQ(fakes_.dialogs.saveRequests.size(), 1u);
    Main().FileSaveAs();
    ASSERT_EQ(fakes_.dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(fakes_.dialogs.saveRequests[1].fileName, path + QStringLiteral(".WEA"));
}

TEST_P(FileCommandsTest, FileDialogsStartInTheFolderLastUsedForCaseFiles)
{
    // At first the user's own folder, not the working folder the program
    // runs in (the tables' folder here).
    const QString first = fakes_.dialogs.CaseFolder();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(QDir(first), QDir(QStringLiteral(PELLWORTH_DATA_DIR)));
    Main().FileOpen();
    ASSERT_EQ(fakes_.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.openRequests[0].initialDir, first);

    TChiForm* w = NewWindow();
    const QString folder = TempPath(QStringLiteral("QRV cases"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString saved = QDir(folder).filePath(QStringLiteral("a.WEA"));
    fakes_.dialogs.saveNames.push_back(saved);
    Main().FileSaveAs();
    ASSERT_EQ(fakes_.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.saveRequests[0].initialDir, first);
    ASSERT_EQ(w->CaseFilePath(), saved);

    // Open, Save As and Output to file start where the case went.
    Main().FileOpen();
    Main().FileSaveAs();
    Main().FileOutItemClick();
    ASSERT_EQ(fakes_.dialogs.openRequests.size(), 2u);
    ASSERT_EQ(fakes_.dialogs.saveRequests.size(), 3u);
    EXPECT_EQ(fakes_.dialogs.openRequests[1].initialDir, folder);
    EXPECT_EQ(fakes_.dialogs.saveRequests[1].initialDir, folder);
    EXPECT_EQ(fakes_.dialogs.saveRequests[2].initialDir, folder);

    // A case opened from another folder (the history, the start dialog)
    // moves the start there.
    const QString other = TempPath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(saved, QDir(other).filePath(QStringLiteral("b.WEA"))));
    ASSERT_EQ(Main().OpenCaseFile(QDir(other).filePath(QStringLiteral("b.WEA"))), TMainForm::Opened);
    Main().FileOpen();
    EXPECT_EQ(fakes_.dialogs.openRequests.back().initialDir, other);
}

// Print's file printer proposes the case's name as a PDF in the folder the
// file dialogs start in: a new window's caption, else the case file's name
// without its extension; never the working folder the program runs in.
TEST_P(FileCommandsTest, PrintProposesTheCaseNameInTheCaseFolder)
{
    const QString first = fakes_.dialogs.CaseFolder();
    ASSERT_NE(QDir(first), QDir(QStringLiteral(PELLWORTH_DATA_DIR)));
    const QString cases = TempPath(QStringLiteral("QRV cases"));
    const QString other = TempPath(QStringLiteral("MXPL/x/y"));
    ASSERT_TRUE(QDir().mkpath(cases));
    ASSERT_TRUE(QDir().mkpath(other));
    const QString saved = QDir(cases).filePath(QStringLiteral("CASE.WEA"));
    const QString opened = QDir(other).filePath(QStringLiteral("QRV.2.WEA"));

    struct Row {
        const char* what;
        std::function<void()> step; // makes the window Print works on
        QString proposed;
    };
    const Row rows[] = {
        {"a new window", [this] { NewWindow(); }, QDir(first).filePath(QStringLiteral("WEAVING1.pdf"))},
        {"the window saved",
         [&] {
             fakes_.dialogs.saveNames.push_back(saved);
             Main().FileSaveAs();
         },
         QDir(cases).filePath(QStringLiteral("CASE.pdf"))},
        {"a new window after the save", [this] { NewWindow(); }, QDir(cases).filePath(QStringLiteral("WEAVING2.pdf"))},
        {"a case opened from another folder",
         [&] {
             ASSERT_TRUE(QFile::copy(saved, opened));
             ASSERT_EQ(Main().OpenCaseFile(opened), TMainForm::Opened);
         },
         QDir(other).filePath(QStringLiteral("QRV.2.pdf"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.step();
        fakes_.dialogs.printProposals.clear();
        Main().FilePrint();
        EXPECT_EQ(fakes_.dialogs.printProposals, std::vector<QString>{row.proposed});
    }
}

// "José" and Simplified "张" are typed as a user types them; the case file
// cannot keep é or 张, so Save and Save As ask first.
TEST_P(FileCommandsTest, SaveAsksFirstWhenAFieldHoldsCharactersTheFileCannotKeep)
{
    TChiForm* w = NewWindow();
    auto type = [](QWidget* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    };
    type(w->edt_anaman, QStringLiteral("José"));
    type(w->edt_junction, QStringLiteral("张"));
    type(w->edt_compan, QStringLiteral("交通 QRV"));
    const QString question =
        chinese() ? QStringLiteral("下列欄位含有案例檔無法儲存的字元：\n分析人員、路段名稱\n"
                                   "這些字元在檔案中將變成「?」。是否仍要儲存？")
                  : QStringLiteral("These fields hold characters the case file cannot keep:\n"
                                   "Analyst, Freeway/Direction\nThe file will hold \"?\" in their place. Save anyway?");
    const QString path = TempPath(QStringLiteral("case.WEA"));

    // No: no file dialog, nothing written, the window stays changed.
    fakes_.dialogs.answers.push_back(IDNO);
    Main().FileSaveAs();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, question);
    EXPECT_EQ(fakes_.dialogs.boxes[0].caption, chinese() ? QStringLiteral("警告訊息視窗") : QStringLiteral("Warning"));
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags,
              platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2);
    EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{platform::MB_ICONEXCLAMATION});
    EXPECT_TRUE(fakes_.dialogs.saveRequests.empty());
    EXPECT_EQ(w->Tag(), 1);
    EXPECT_TRUE(Main().FileSaveItem->isEnabled());

    // Save of the new window asks once, then for the name; Yes writes "?"
    // in their place.
    fakes_.dialogs.answers.push_back(IDYES);
    fakes_.dialogs.saveNames.push_back(path);
    Main().FileSave();
    EXPECT_EQ(fakes_.dialogs.boxes.size(), 2u);
    ASSERT_EQ(fakes_.dialogs.saveRequests.size(), 1u);
    const QStringList lines = QString::fromStdString(platform::FromAnsi(FileBytes(path))).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[2], QStringLiteral("Jos?"));
    EXPECT_EQ(lines[3], QStringLiteral("交通 QRV"));
    EXPECT_EQ(lines[7], QStringLiteral("?"));
    EXPECT_EQ(w->Tag(), 0);

    // The window still shows what its file lost: Save asks again, and No
    // leaves the file as it is and the window changed.
    const std::string saved = FileBytes(path);
    fakes_.dialogs.answers.push_back(IDNO);
    Main().FileSave();
    EXPECT_EQ(fakes_.dialogs.boxes.size(), 3u);
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_EQ(w->Tag(), 1);
    EXPECT_TRUE(Main().FileSaveItem->isEnabled());
}

// The question whether characters the case file cannot keep go in as "?"
// has No as its default: Enter there writes nothing, on every way a case is
// written, and the window stays changed.
TEST_P(FileCommandsTest, EnterOnTheQuestionOfUnkeptCharactersWritesNothing)
{
    struct Way {
        const char* name;
        bool savedBefore;              // the window has a case file already
        std::deque<int> answersBefore; // the close prompt's Yes
        std::function<void()> write;
    };
    const Way ways[] = {
        {"Save As", false, {}, [this] { Main().FileSaveAs(); }},
        {"Save of a new window", false, {}, [this] { Main().FileSave(); }},
        {"Save of a saved case", true, {}, [this] { Main().FileSave(); }},
        {"Yes to the close prompt", true, {IDYES}, [this] { Close(Current()); }},
        {"Yes in Exit's round", false, {IDYES}, [this] { Main().FileExit(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
        TChiForm* w = NewWindow();
        const QString path = TempPath(QStringLiteral("kept.WEA"));
        QFile::remove(path);
        fakes_.dialogs.saveNames.clear();
        fakes_.dialogs.answers.clear();
        if (way.savedBefore) {
            fakes_.dialogs.saveNames.push_back(path);
            Main().FileSaveAs();
            ASSERT_EQ(w->CaseFilePath(), path);
        }
        const std::string before = FileBytes(path);
        // "José" as a user types it.
        w->edt_anaman->setFocus(Qt::MouseFocusReason);
        for (const QChar c : QStringLiteral("José")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w->edt_anaman, &press);
        }
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.saveRequests.clear();
        fakes_.dialogs.saveNames = {TempPath(QStringLiteral("lost.WEA"))};
        fakes_.dialogs.answers.assign(way.answersBefore.begin(), way.answersBefore.end());

        way.write();

        ASSERT_FALSE(fakes_.dialogs.boxes.empty());
        EXPECT_EQ(fakes_.dialogs.boxes.back().flags,
                  platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2);
        EXPECT_TRUE(fakes_.dialogs.saveRequests.empty());
        EXPECT_FALSE(QFile::exists(TempPath(QStringLiteral("lost.WEA"))));
        EXPECT_EQ(FileBytes(path), before);
        ASSERT_EQ(ChildCount(), 1);
        EXPECT_EQ(w->Tag(), 1);
        EXPECT_TRUE(Main().isVisible());
    }
}

// Whatever name Save As is given, the case is written under one that Open,
// the history and the start dialog open: with the extension ".WEA".
TEST_P(FileCommandsTest, SaveAsWritesTheExtensionThatOpens)
{
    const std::pair<const char*, const char*> names[] = {
        {"mine", "mine.WEA"},         {"mine.wea", "mine.WEA"}, {"mine.Wea", "mine.WEA"},   {"mine.WEA", "mine.WEA"},
        {"mine.txt", "mine.txt.WEA"}, {"v1.0", "v1.0.WEA"},     {"x.wea.wea", "x.wea.WEA"}, {".wea", ".WEA"},
    };
    for (const auto& [typed, written] : names) {
        SCOPED_TRACE(typed);
        QDir folder(TempPath(QStringLiteral("saved")));
        folder.removeRecursively();
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        TChiForm* w = NewWindow();
        const QString chosen = folder.filePath(QString::fromLatin1(typed));
        const QString path = folder.filePath(QString::fromLatin1(written));
        fakes_.dialogs.saveNames.push_back(chosen);
        Main().FileSaveAs();
        EXPECT_TRUE(fakes_.dialogs.saveRequests.back().forceExtension);
        EXPECT_TRUE(QFile::exists(path));
        if (chosen != path) {
            EXPECT_FALSE(QFile::exists(chosen));
        }
        EXPECT_EQ(w->CaseFilePath(), path);
        EXPECT_TRUE(std::any_of(Main().File_history.begin(), Main().File_history.end(),
                                [&path](const QAction* item) { return item->data().toString() == path; }));

        // Closed, it opens again through the Open command.
        ASSERT_TRUE(Close(w));
        fakes_.dialogs.openNames.push_back(path);
        EXPECT_TRUE(Main().FileOpen());
        ASSERT_EQ(ChildCount(), 1);
        EXPECT_EQ(Current()->CaseFilePath(), path);
        ASSERT_TRUE(Close(Current()));
        EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    }
}

TEST_P(FileCommandsTest, CancelledSaveAsMarksTheWindowChanged)
{
    TChiForm* w = NewWindow();
    Main().FileSaveAs();
    EXPECT_EQ(w->Tag(), 1);
    EXPECT_TRUE(w->CaseFilePath().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("WEAVING1"));
}

TEST_P(FileCommandsTest, FailedWriteIsToldAndLeavesTheWindowUnsaved)
{
    TChiForm* w = NewWindow();
    Type(w->edt_compan, QStringLiteral("x"));
    const QString path = TempPath(QStringLiteral("missing/folder/case.WEA"));
    fakes_.dialogs.saveNames.push_back(path);

    Main().FileSave();

    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    const auto& box = fakes_.dialogs.boxes[0];
    EXPECT_TRUE(box.text.contains(path)) << box.text.toStdString();
    EXPECT_EQ(box.caption, chinese() ? QStringLiteral("錯誤訊息視窗") : QStringLiteral("ERROR"));
    EXPECT_EQ(box.flags, platform::MB_ICONSTOP);
    EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{platform::MB_ICONSTOP});
    EXPECT_EQ(w->Tag(), 1);
    EXPECT_TRUE(w->CaseFilePath().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("WEAVING1"));
    EXPECT_EQ(w->DocName(), QStringLiteral("WEAVING1"));
    EXPECT_TRUE(w->InputsChanged());
    EXPECT_TRUE(Main().FileSaveItem->isEnabled());
}

TEST_P(FileCommandsTest, FailedSaveKeepsThePreviousFile)
{
    TChiForm* w = NewWindow();
    const QString path = TempPath(QStringLiteral("kept.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    Main().FileSave();
    const std::string before = FileBytes(path);
    ASSERT_FALSE(before.empty());

    // The disk fills up while the new text is written: the write fails for
    // every user, root too, and the old file stays as it was.
    Type(w->edt_anaman, QStringLiteral("changed"));
    {
        FileSizeLimit full(100);
        ASSERT_TRUE(full.ok());
        Main().FileSave();
    }
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(w->Tag(), 1);
    EXPECT_EQ(w->CaseFilePath(), path);
}

// A file-size limit reached while saving: the program lives on (the limit's
// signal does not end it), tells the user in the program's words which file
// could not be saved, and leaves nothing beside the case.
TEST_P(FileCommandsTest, FileSizeLimitFailsTheSaveAndTheProgramGoesOn)
{
    TChiForm* w = NewWindow();
    Type(w->edt_anaman, QStringLiteral("x"));
    const QString folder = TempPath(QStringLiteral("cases"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("limited.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    {
        FileSizeLimit limit(100, FileSizeLimit::Signal::AsTheProgramHasIt);
        ASSERT_TRUE(limit.ok());
        Main().FileSaveAs();
    }
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text,
              chinese() ? QStringLiteral("無法儲存檔案：") + path + QStringLiteral("\n檔案超過系統允許的大小。")
                        : QStringLiteral("Cannot save the file: ") + path +
                              QStringLiteral("\nThe file is larger than the system allows."));
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(w->Tag(), 1);
}

// --- the report of a window that stays ----------------------------------------------

// A close the user cancels leaves the window and its report: Output to file
// then writes the report shown. A report file gone for another reason is
// written again from the window's values.
TEST_P(FileCommandsTest, ReportOfAWindowThatStaysCanStillBeWrittenOut)
{
    TChiForm* w = NewWindow();
    QSignalSpy loaded(w->CppWeb, &platform::HtmlView::LoadFinished);
    ASSERT_TRUE(loaded.wait(20000));
    Type(w->edt_anaman, QStringLiteral("x"));
    fakes_.dialogs.answers.push_back(IDCANCEL);
    ASSERT_FALSE(Close(w));
    const std::string report = FileBytes(w->ReportFile);
    ASSERT_NE(report.find("<td width=300>x</td>"), std::string::npos);

    for (const bool reportGone : {false, true}) {
        SCOPED_TRACE(reportGone);
        if (reportGone) {
            ASSERT_TRUE(QFile::remove(w->ReportFile));
        }
        const QString out = TempPath(reportGone ? QStringLiteral("again.htm") : QStringLiteral("kept.htm"));
        fakes_.dialogs.saveNames.push_back(out);
        Main().FileOutItemClick();
        EXPECT_EQ(FileBytes(out), report);
        EXPECT_EQ(fakes_.dialogs.boxes.size(), 1u); // the close prompt only
    }
}

// --- a report that cannot be written -------------------------------------------------

// The disk fills up while the user works: the status line tells it once, not
// at every entry, and Print, Preview and Output to file say that the report
// could not be written instead of acting on an older page. Once the disk
// takes the report again, it is written as the window stands and the notice
// goes.
TEST_P(FileCommandsTest, ReportThatCannotBeWrittenIsToldOnceAndNeverPrintedStale)
{
    TChiForm* w = NewWindow();
    QSignalSpy loaded(w->CppWeb, &platform::HtmlView::LoadFinished);
    ASSERT_TRUE(loaded.wait(20000));
    const QString notWritten =
        chinese() ? QStringLiteral("報表無法寫入：報表超過系統允許的檔案大小。")
                  : QStringLiteral("The report could not be written: the report is larger than the system allows.");
    const auto enter = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    QSignalSpy told(w, &TChiForm::reportNotWritten);
    const QString out = TempPath(QStringLiteral("out.htm"));
    {
        FileSizeLimit full(100);
        ASSERT_TRUE(full.ok());
        enter(w->edt_anaman, QStringLiteral("QRV one"));
        enter(w->edt_PHF[0], QStringLiteral("0.95"));
        enter(w->edt_anaman, QStringLiteral("QRV two"));
        EXPECT_EQ(told.count(), 1);
        EXPECT_EQ(Main().PanelText(1), notWritten);
        EXPECT_TRUE(fakes_.dialogs.boxes.empty());

        fakes_.dialogs.saveNames.push_back(out);
        // A preview would come up as a window of its own: it is counted and
        // closed, so that a fault shows as a failure, not as a wait.
        int previews = 0;
        QTimer closePreview;
        QObject::connect(&closePreview, &QTimer::timeout, [&previews] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++previews;
                modal->close();
            }
        });
        closePreview.start(50);
        Main().FilePrint();
        Main().FilePreviewClick();
        Main().FileOutItemClick();
        EXPECT_EQ(previews, 0);
    }
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 3u);
    for (const auto& box : fakes_.dialogs.boxes) {
        EXPECT_EQ(box.text, notWritten);
        EXPECT_EQ(box.caption, chinese() ? QStringLiteral("錯誤訊息視窗") : QStringLiteral("ERROR"));
        EXPECT_EQ(box.flags, platform::MB_ICONSTOP);
    }
    EXPECT_EQ(fakes_.dialogs.printDialogs, 0);
    EXPECT_TRUE(fakes_.dialogs.saveRequests.empty());
    EXPECT_FALSE(QFileInfo::exists(out));

    fakes_.dialogs.boxes.clear();
    Main().FileOutItemClick();
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_NE(FileBytes(out).find("<td width=300>QRV two</td>"), std::string::npos);
    EXPECT_EQ(FileBytes(out), FileBytes(w->ReportFile));
    EXPECT_TRUE(Main().PanelText(1).isEmpty());
    EXPECT_EQ(told.count(), 1);
}

// --- the save prompt on close --------------------------------------------------------

TEST_P(FileCommandsTest, UnchangedWindowClosesWithoutAsking)
{
    TChiForm* w = NewWindow();
    const QString report = w->ReportFile;
    // A changed date is not a change that needs saving.
    w->DateTimePicker->setDate(QDate(2020, 1, 2));
    Main().OpenChildCount = 1;
    ASSERT_TRUE(Close(w));
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_EQ(Main().OpenChildCount, 0);
    // The last window took the document commands with it.
    for (QAction* item : {Main().FileSaveItem, Main().FileSaveAsItem, Main().FileClose, Main().FilePreview,
                          Main().FilePrintItem, Main().EditMenu->menuAction(), Main().WindowMenu->menuAction()}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(item->isVisible());
    }
    for (QToolButton* button : {Main().sbtn_save, Main().sbtn_print, Main().sbtn_paste, Main().sbtn_title})
        EXPECT_FALSE(button->isEnabled());
}

TEST_P(FileCommandsTest, ClosingOneOfTwoWindowsLeavesTheCommandsOn)
{
    TChiForm* first = NewWindow();
    NewWindow();
    ASSERT_TRUE(Close(first));
    EXPECT_TRUE(Main().FileSaveAsItem->isVisible());
    EXPECT_TRUE(Main().FileClose->isEnabled());
}

struct PromptCase {
    const char* name;
    std::vector<int> answers;  // prompt, then nothing more
    bool saveAsCancelled;      // the Save As dialog gets no name
    bool closes;
    bool saved;
};

class ClosePromptTest : public FileCommandsTest {};

TEST_P(ClosePromptTest, EveryAnswerOfThePrompt)
{
    const PromptCase cases[] = {
        {"yes, saved", {IDYES}, false, true, true},
        {"yes, save as cancelled", {IDYES}, true, false, false},
        {"no", {IDNO}, false, true, false},
        {"cancel", {IDCANCEL}, false, false, false},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.beeps.clear();
        fakes_.dialogs.saveRequests.clear();
        TChiForm* w = NewWindow();
        const QString report = w->ReportFile;
        const QString docName = w->DocName();
        const QString path = TempPath(QString::fromLatin1(c.name) + QStringLiteral(".WEA"));
        // Only the lane width changed, by its up-down.
        w->UD_width->Step(TUpDown::btNext);
        fakes_.dialogs.answers.assign(c.answers.begin(), c.answers.end());
        if (!c.saveAsCancelled) fakes_.dialogs.saveNames.push_back(path);
        const int before = ChildCount();
        Main().OpenChildCount = before;

        const bool closed = Close(w);

        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.boxes[0].text, Prompt(docName));
        EXPECT_EQ(fakes_.dialogs.boxes[0].caption, QStringLiteral("QRV KALDORINE"));
        EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_YESNOCANCEL);
        EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{platform::MB_ICONEXCLAMATION});
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(ChildCount(), before - (c.closes ? 1 : 0));
        EXPECT_EQ(Main().OpenChildCount, before - (c.closes ? 1 : 0));
        EXPECT_EQ(QFile::exists(path), c.saved);
        EXPECT_EQ(fakes_.dialogs.saveRequests.size(), c.answers[0] == IDYES ? 1u : 0u);
        // The report goes with the window, and stays with a window that stays.
        EXPECT_EQ(QFile::exists(report), !closed);
        // A window that stays is still changed.
        if (!closed) {
            EXPECT_EQ(w->Tag(), 1);
            fakes_.dialogs.saveNames.clear();
        }
        fakes_.dialogs.saveNames.clear();
    }
}

TEST_P(ClosePromptTest, SavedWindowIsNamedByItsPath)
{
    TChiForm* w = NewWindow();
    const QString path = TempPath(QStringLiteral("named.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    Main().FileSave();
    // A combo's changed flag alone asks.
    w->LimitChanged = true;
    fakes_.dialogs.answers.push_back(IDCANCEL);
    EXPECT_FALSE(Close(w));
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, Prompt(path));
    w->LimitChanged = false;
    Type(w->edt_compan, QStringLiteral("x"));
    fakes_.dialogs.answers.push_back(IDCANCEL);
    EXPECT_FALSE(Close(w));
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 2u);
    EXPECT_EQ(fakes_.dialogs.boxes[1].text, Prompt(path));
}

// Every tracked input, typed or chosen as a user does and accepted: the
// calculation, the linked fields and the report that follow rewrite fields
// around it, and the close still asks. The case is saved between the inputs,
// so that each asks on its own.
TEST_P(ClosePromptTest, EveryTrackedInputEnteredAsksAfterWhatFollowsIt)
{
    struct Entry {
        QString name;
        std::function<QWidget*(TChiForm&)> field;
        QString typed; // empty: the combo's next item, chosen with the Down key
    };
    std::vector<Entry> entries;
    auto add = [&entries](const QString& name, std::function<QWidget*(TChiForm&)> field, const char* typed) {
        entries.push_back({name, std::move(field), QString::fromLatin1(typed)});
    };
    for (const char* name : {"edt_anaman", "edt_compan", "edt_anatime", "edt_FD", "edt_junction", "edt_jurisdict",
                             "edt_anayear", "edt_prodescript"}) {
        const QString objectName = QString::fromLatin1(name);
        add(
            objectName, [objectName](TChiForm& w) { return w.findChild<QLineEdit*>(objectName); }, "QRV");
    }
    add(
        "edt_nlan", [](TChiForm& w) { return w.edt_nlan; }, "3");
    add(
        "edt_width", [](TChiForm& w) { return w.edt_width; }, "3.5");
    add(
        "edt_wvlen", [](TChiForm& w) { return w.edt_wvlen; }, "600");
    add(
        "edt_cross", [](TChiForm& w) { return w.edt_cross; }, "1.5");
    // The grade takes input once the terrain is a grade.
    add(
        "cbo_terr", [](TChiForm& w) { return w.cbo_terr; }, nullptr);
    add(
        "edt_grad", [](TChiForm& w) { return w.edt_grad; }, "3");
    add(
        "cbo_obs", [](TChiForm& w) { return w.cbo_obs; }, nullptr);
    add(
        "cbo_limit", [](TChiForm& w) { return w.cbo_limit; }, "100");
    for (size_t m = 0; m < 4; ++m) {
        const QString cell = QStringLiteral("_%1").arg(m);
        add(
            "Q" + cell, [m](TChiForm& w) { return w.edt_flow[m]; }, "1000");
        add(
            "PHF" + cell, [m](TChiForm& w) { return w.edt_PHF[m]; }, "0.95");
        add(
            "q" + cell, [m](TChiForm& w) { return w.edt_p15flow[m]; }, "300");
        for (size_t c = 0; c < 4; ++c)
            add(
                QStringLiteral("share_%1_%2").arg(c).arg(m), [c, m](TChiForm& w) { return w.edt_percent[c][m]; }, "30");
        add(
            "fhv" + cell, [m](TChiForm& w) { return w.edt_fhv[m]; }, "0.9");
    }

    TChiForm* w = NewWindow();
    const QString path = TempPath(QStringLiteral("tracked.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    Main().FileSave();
    ASSERT_EQ(w->CaseFilePath(), path);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        ASSERT_FALSE(w->InputsChanged());
        fakes_.dialogs.boxes.clear();
        QWidget* field = e.field(*w);
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(field);
        if (e.typed.isEmpty()) {
            const int before = combo->currentIndex();
            QTest::keyClick(field, Qt::Key_Down);
            EXPECT_EQ(combo->currentIndex(), before + 1);
        } else {
            QLineEdit* text = combo ? combo->lineEdit() : static_cast<QLineEdit*>(field);
            text->selectAll();
            QTest::keyClicks(field, e.typed);
            QTest::keyClick(field, Qt::Key_Return);
            // Accepted as typed.
            EXPECT_EQ(text->text(), e.typed);
        }
        EXPECT_TRUE(fakes_.dialogs.boxes.empty());

        fakes_.dialogs.answers.push_back(IDCANCEL);
        Main().FileCloseClick();
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.boxes[0].text, Prompt(path));
        ASSERT_EQ(Current(), w);
        Main().FileSave();
    }
}

// 執行計算 rewrites fhv too; a typed fhv still asks, at Exit as well.
TEST_P(ClosePromptTest, TypedFhvAsksAfterTheCalculateButtonAndAtExit)
{
    TChiForm* w = NewWindow();
    w->M_Manual->trigger();
    ASSERT_FALSE(w->AutoMode);
    w->edt_fhv[2]->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    w->edt_fhv[2]->selectAll();
    QTest::keyClicks(w->edt_fhv[2], QStringLiteral("0.9"));
    QTest::keyClick(w->edt_fhv[2], Qt::Key_Return);
    QTest::mouseClick(w->btn_com, Qt::LeftButton);
    EXPECT_EQ(w->edt_fhv[2]->text(), QStringLiteral("0.9"));
    fakes_.dialogs.boxes.clear();

    fakes_.dialogs.answers.push_back(IDCANCEL);
    EXPECT_FALSE(Main().close());
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, Prompt(w->DocName()));
    EXPECT_EQ(ChildCount(), 1);
}

// --- the main window's close ---------------------------------------------------------

TEST_P(FileCommandsTest, MainWindowClosesEveryUnchangedChild)
{
    NewWindow();
    NewWindow();
    NewWindow();
    QCloseEvent event;
    QCoreApplication::sendEvent(&Main(), &event);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(Main().OpenChildCount, 0);
}

TEST_P(FileCommandsTest, MainWindowStaysWhenAChildRefuses)
{
    TChiForm* first = NewWindow();
    TChiForm* second = NewWindow();
    Type(first->edt_anaman, QStringLiteral("a"));
    Type(second->edt_anaman, QStringLiteral("b"));
    QPointer<TChiForm> firstAlive(first);
    QPointer<TChiForm> secondAlive(second);
    // The active window (the second) is asked first: No; then Cancel.
    fakes_.dialogs.answers = {IDNO, IDCANCEL};

    QCloseEvent event;
    QCoreApplication::sendEvent(&Main(), &event);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(event.isAccepted());
    EXPECT_EQ(fakes_.dialogs.boxes.size(), 2u);
    EXPECT_TRUE(secondAlive.isNull());
    EXPECT_FALSE(firstAlive.isNull());
    EXPECT_EQ(Main().OpenChildCount, 1);
    EXPECT_EQ(ChildCount(), 1);
}

// Exit with four windows, two of them changed: each changed window is asked
// once, whatever the answers; the one that answered Cancel stays, alone.
TEST_P(FileCommandsTest, ExitAsksEveryWindowAtMostOnce)
{
    const std::pair<int, int> answerPairs[] = {{IDNO, IDCANCEL}, {IDCANCEL, IDNO}};
    for (const auto& [first, second] : answerPairs) {
        SCOPED_TRACE(first == IDNO ? "no, then cancel" : "cancel, then no");
        MakeMain(QStringLiteral(PELLWORTH_DATA_DIR));
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.onMessageBox = [](const platform::testing::FakeDialogs::Box&) { ModalComesAndGoes(); };
        std::vector<QPointer<TChiForm>> windows;
        for (int i = 0; i < 4; ++i)
            windows.emplace_back(NewWindow());
        Type(windows[1]->edt_anaman, QStringLiteral("b"));
        Type(windows[3]->edt_anaman, QStringLiteral("d"));
        fakes_.dialogs.answers = {first, second};

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The active window (the fourth) is asked first.
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 2u);
        EXPECT_EQ(fakes_.dialogs.boxes[0].text, Prompt(QStringLiteral("WEAVING4")));
        EXPECT_EQ(fakes_.dialogs.boxes[1].text, Prompt(QStringLiteral("WEAVING2")));
        const TChiForm* cancelled = first == IDCANCEL ? windows[3] : windows[1];
        ASSERT_EQ(ChildCount(), 1);
        EXPECT_EQ(Current(), cancelled);
        EXPECT_EQ(Main().OpenChildCount, 1);
        EXPECT_TRUE(Main().isVisible());
        fakes_.dialogs.onMessageBox = nullptr;
    }
}

TEST_P(FileCommandsTest, CloseCommandClosesTheActiveChild)
{
    TChiForm* first = NewWindow();
    QPointer<TChiForm> second(NewWindow());
    Main().OpenChildCount = 2;
    Main().FileCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(Current(), first);
    // With no child the command does nothing.
    Main().FileCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Main().FileCloseClick();
    EXPECT_EQ(ChildCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, FileCommandsTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);
INSTANTIATE_TEST_SUITE_P(Editions, ClosePromptTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
