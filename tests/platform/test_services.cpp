// Message boxes, file dialogs, shell and clock of the production services,
// and the scripted fakes the other tests rely on.

#include "platform/QtServices.h"
#include "platform/testing/FakeServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Runs action on the first modal widget that appears while call runs.
template <typename Call>
auto WithModal(const std::function<void(QWidget*)>& action, Call call)
{
    // The timer checks every 20 ms for an active modal widget. call() blocks in the modal's own
    // event loop, and that loop is what runs the timer. The timer is deleted only after call()
    // returns. If call() never opens a modal, action never runs.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer stops before action runs, so action runs only once, even when action
            // itself opens nested modal loops (a message box inside accept) during which the timer
            // would otherwise fire again.
            timer->stop();
            action(modal);
        }
    });
    timer->start();
    auto result = call();
    delete timer;
    return result;
}

// Qt's own translation of that name (none: English) for as long as the
// translator lives.
::testing::AssertionResult Install(QTranslator& translator, const char* name)
{
    // A null name installs nothing, which leaves Qt's built-in English texts.
    if (!name) return ::testing::AssertionSuccess();
    // Looks in Qt's own translations folder. A name that is not found fails the assertion and
    // carries that name in the message.
    if (!translator.load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return ::testing::AssertionFailure() << "no translation " << name;
    QCoreApplication::installTranslator(&translator);
    return ::testing::AssertionSuccess();
}

// buttons and results are parallel: the i-th button must come back as the i-th result.
// defaultButton is an index into them and is 0 unless a case says otherwise.
struct BoxCase {
    int flags;
    QMessageBox::Icon icon;
    std::vector<QMessageBox::StandardButton> buttons;
    std::vector<int> results;
    std::size_t defaultButton = 0;
};

} // namespace

TEST(MessageBoxFlags, GiveIconAndButtons)
{
    using MB = QMessageBox;
    // Rows with raw numbers sit beside rows built from the named flags. Both are checked against
    // the icon, the buttons in order, their return values and the index of the default button.
    const BoxCase cases[] = {
        {0, MB::NoIcon, {MB::Ok}, {IDOK}},
        {16, MB::Critical, {MB::Ok}, {IDOK}},
        {48, MB::Warning, {MB::Ok}, {IDOK}},
        {36, MB::Question, {MB::Yes, MB::No}, {IDYES, IDNO}},
        {MB_YESNOCANCEL, MB::NoIcon, {MB::Yes, MB::No, MB::Cancel}, {IDYES, IDNO, IDCANCEL}},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, MB::Warning, {MB::Ok, MB::Cancel}, {IDOK, IDCANCEL}},
        {MB_ICONASTERISK, MB::Information, {MB::Ok}, {IDOK}},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, MB::Warning, {MB::Yes, MB::No}, {IDYES, IDNO}, 1},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, MB::NoIcon, {MB::Yes, MB::No, MB::Cancel}, {IDYES, IDNO, IDCANCEL}, 1},
        // A box with one button has no second to be the default.
        {MB_OK | MB_DEFBUTTON2, MB::NoIcon, {MB::Ok}, {IDOK}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const MessageBoxSpec spec = DescribeMessageBox(c.flags);
        EXPECT_EQ(spec.icon, c.icon);
        // The size is asserted before the loop indexes spec.buttons. Inside a TEST body a failed
        // ASSERT ends the whole test, not just this case.
        ASSERT_EQ(spec.buttons.size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(spec.buttons[i].button, c.buttons[i]);
            EXPECT_EQ(spec.buttons[i].result, c.results[i]);
        }
        EXPECT_EQ(spec.defaultButton, c.defaultButton);
    }
}

// Enter answers a box with its default button: the first, or the second
// where the flags say so.
TEST(QtDialogs, EnterAnswersTheDefaultButton)
{
    const std::pair<int, int> cases[] = {
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
    };
    for (const auto& [flags, answer] : cases) {
        SCOPED_TRACE(flags);
        QtDialogs dialogs;
        // Return is sent to the box itself, with no button clicked, so the answer comes only from
        // which button is the default.
        const int result =
            WithModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); },
                      [&] { return dialogs.MessageBox(QStringLiteral("?"), QStringLiteral("c"), flags); });
        EXPECT_EQ(result, answer);
    }
}

TEST(QtDialogs, MessageBoxShowsTextAndReturnsTheClickedButton)
{
    QtDialogs dialogs;
    QString shownText, shownCaption;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // Text, caption and icon are read while the box is still open, since it is gone once
    // MessageBox returns. The markup and the non-Latin text must reach the box unchanged.
    const int result = WithModal(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            shownCaption = box->windowTitle();
            shownIcon = box->icon();
            // No is clicked and not Yes, so the result shows which button was pressed rather than
            // which one was the default.
            box->button(QMessageBox::No)->click();
        },
        [&] { return dialogs.MessageBox(QStringLiteral("<b>x</b> 要修改嗎?"), QStringLiteral("Warning"), 36); });
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(shownText, QStringLiteral("<b>x</b> 要修改嗎?"));
    EXPECT_EQ(shownCaption, QStringLiteral("Warning"));
    EXPECT_EQ(shownIcon, QMessageBox::Question);
}

TEST(FileFilter, PairsBecomeQtFilters)
{
    // Each "description|pattern" pair becomes one Qt filter whose parentheses hold the pattern
    // part. For example, "Text Files (*.TXT)" with "*.txt" becomes "Text Files (*.txt)".
    EXPECT_EQ(ConvertFileFilter(QStringLiteral(
                  "WEAVING Files (*.WEA)|*.WEA|Text Files (*.TXT)|*.txt|All Files (*.*)|*.*")),
              (QStringList{QStringLiteral("WEAVING Files (*.WEA)"), QStringLiteral("Text Files (*.txt)"),
                           QStringLiteral("All Files (*.*)")}));
    // A description without parentheses gets them, and ';' between patterns becomes a space. The
    // trailing "Odd" has no pattern and is dropped.
    EXPECT_EQ(ConvertFileFilter(QStringLiteral("HTML Files|*.htm;*.html|Odd")),
              QStringList{QStringLiteral("HTML Files (*.htm *.html)")});
    EXPECT_TRUE(ConvertFileFilter(QString()).isEmpty());
}

TEST(QtDialogs, SaveDialogAddsTheDefaultExtension)
{
    QTemporaryDir dir;
    QtDialogs dialogs;
    FileDialogRequest request;
    request.filter = QStringLiteral("WEAVING Files (*.WEA)|*.WEA|All Files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("WEA");
    request.initialDir = dir.path();
    request.overwritePrompt = true;
    const QString chosen = WithModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The first pair of the filter string must be the first name filter shown.
            EXPECT_EQ(dialog->nameFilters().front(), QStringLiteral("WEAVING Files (*.WEA)"));
            // Typed into the name box: selectFile leaves the box alone
            // while it has the keyboard.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("case1"));
            QMetaObject::invokeMethod(dialog, "accept");
        },
        [&] { return dialogs.SaveFileName(request); });
    // "case1", typed with no extension, comes back as case1.WEA in the starting folder.
    EXPECT_EQ(chosen, QDir(dir.path()).filePath(QStringLiteral("case1.WEA")));
}

// A name typed in another spelling of the extension is written with the one
// asked for, and an overwrite question names that file; without the option
// the name stays as typed.
TEST(QtDialogs, SaveDialogGivesTheForcedExtensionBeforeAskingToOverwrite)
{
    struct Case {
        bool force;
        bool exists; // "mine.WEA" is there already
        const char* result;
    };
    // Cases: forced with no file in the way, forced over an existing mine.WEA, and not forced,
    // where the lower-case spelling is kept.
    const Case cases[] = {{true, false, "mine.WEA"}, {true, true, "mine.WEA"}, {false, false, "mine.wea"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.force ? "forced" : "as typed") + (c.exists ? ", over a file" : ""));
        QTemporaryDir dir;
        if (c.exists) {
            // Creates an empty mine.WEA. The QFile closes at the end of this block, before the
            // dialog opens.
            QFile existing(QDir(dir.path()).filePath(QStringLiteral("mine.WEA")));
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        }
        QtDialogs dialogs;
        FileDialogRequest request;
        request.defaultExtension = QStringLiteral("WEA");
        request.initialDir = dir.path();
        request.overwritePrompt = true;
        request.forceExtension = c.force;
        QString question;
        const QString chosen = WithModal(
            [&](QWidget* modal) {
                auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->clear();
                // keyClicks types key by key, as a user would, so the dialog sees a typed name and
                // not a value set from code.
                QTest::keyClicks(name, QStringLiteral("mine.wea"));
                // The question is modal inside the dialog's accept; Yes.
                QTimer answer;
                QObject::connect(&answer, &QTimer::timeout, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        question = box->text();
                        box->button(QMessageBox::Yes)->click();
                    }
                });
                answer.start(20);
                // Return accepts the dialog inside this call. The overwrite box's nested loop runs
                // here too, and that loop is what lets the timer above answer it.
                QTest::keyClick(name, Qt::Key_Return);
            },
            [&] { return dialogs.SaveFileName(request); });
        EXPECT_EQ(chosen, QDir(dir.path()).filePath(QString::fromLatin1(c.result)));
        // When the file exists, the question must name mine.WEA. That shows the forced spelling
        // was applied before the overwrite check. Without an existing file, no question may be
        // asked.
        if (c.exists) {
            EXPECT_TRUE(question.contains(QStringLiteral("mine.WEA"))) << question.toStdString();
        } else {
            EXPECT_TRUE(question.isEmpty()) << question.toStdString();
        }
    }
}

// A name typed into a folder that does not exist is refused with a warning
// while the dialog stays open, in the language of Qt's own dialog texts;
// without the option it is taken as typed.
TEST(QtDialogs, SaveDialogRefusesAMissingFolderWhenThePathMustExist)
{
    struct Case {
        bool pathMustExist;
        const char* translation; // Qt's texts of the dialogs, or none
        const char* warns;
    };
    const Case cases[] = {
        {true, nullptr, "Directory not found."},
        {true, "qtbase_zh_TW", "找不到目錄。"},
        {false, nullptr, ""},
    };
    for (const Case& c : cases) {
        const bool pathMustExist = c.pathMustExist;
        SCOPED_TRACE(c.translation ? c.translation : "English");
        QTranslator translator;
        // Inside the loop, a missing translation ends the whole test, not just this case.
        ASSERT_TRUE(Install(translator, c.translation));
        QTemporaryDir dir;
        QtDialogs dialogs;
        FileDialogRequest request;
        request.defaultExtension = QStringLiteral("WEA");
        request.initialDir = dir.path();
        request.pathMustExist = pathMustExist;
        QString warning;
        bool stayedOpen = false;
        const QString chosen = WithModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // "nosuch" is a subfolder that does not exist in the fresh temporary folder.
                name->setText(QStringLiteral("nosuch/case1"));
                // The warning is modal inside accept; it is answered from here.
                QTimer answer;
                QObject::connect(&answer, &QTimer::timeout, [&] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        warning = box->text();
                        box->accept();
                    }
                });
                answer.start(20);
                // accept runs to its end here, including any nested warning box. Afterwards,
                // isVisible tells whether the dialog refused the name.
                QMetaObject::invokeMethod(dialog, "accept");
                stayedOpen = dialog->isVisible();
                // A dialog that stayed open is rejected, so SaveFileName returns and gives an
                // empty name.
                if (stayedOpen) dialog->reject();
            },
            [&] { return dialogs.SaveFileName(request); });
        if (pathMustExist) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(warning.contains(QStringLiteral("nosuch"))) << warning.toStdString();
            // The expected text comes from Qt's own dialog texts in the language installed above.
            // That is why the zh_TW case expects the Chinese wording.
            EXPECT_TRUE(warning.contains(QString::fromUtf8(c.warns))) << warning.toStdString();
            EXPECT_TRUE(chosen.isEmpty());
        } else {
            EXPECT_FALSE(stayedOpen);
            EXPECT_TRUE(warning.isEmpty());
            // Without the option, the missing folder is kept in the path and the default extension
            // is still appended.
            EXPECT_EQ(chosen, QDir(dir.path()).filePath(QStringLiteral("nosuch/case1.WEA")));
        }
    }
}

// The file dialogs open on the screen large enough for the detail view to
// show the name, size, type and date of a folder's entries whole, in
// English and in Qt's Chinese texts. Registered once more on a 1024 x 768
// screen, the one the programs are laid out for.
TEST(QtDialogs, FileDialogsShowNameSizeTypeAndDateWholeOnTheScreen)
{
    struct Case {
        bool save;
        const char* translation;
    };
    const Case cases[] = {{false, nullptr}, {false, "qtbase_zh_TW"}, {true, nullptr}};
    // When PLATFORM_EXPECT_SCREEN is set, for example to "1024x768", the screen's available size
    // must match it. When it is not set, any screen is accepted.
    const QByteArray expected = qgetenv("PLATFORM_EXPECT_SCREEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save ? "save" : "open") + (c.translation ? " in Chinese" : " in English"));
        QTranslator translator;
        ASSERT_TRUE(Install(translator, c.translation));
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cases")));
        for (const auto& [name, bytes] :
             {std::pair<const char*, int>{"WEAVING12.WEA", 1500000}, {"notes.txt", 900}, {"report.htm", 2000}}) {
            QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
        }
        QtDialogs dialogs;
        FileDialogRequest request;
        request.filter = QStringLiteral("All Files (*.*)|*.*");
        request.initialDir = dir.path();
        WithModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_NE(view, nullptr);
                // The folder is read in the background.
                EXPECT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 4; }));
                // One more round of events lets the columns resize to the rows that just arrived,
                // before any widths are measured.
                QCoreApplication::processEvents();
                const QRect screen = dialog->screen()->availableGeometry();
                if (!expected.isEmpty()) {
                    EXPECT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                              QString::fromLatin1(expected));
                }
                // The frame geometry includes the window frame, so the whole window, not just its
                // inside, must fit in the screen's available area.
                EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
                    << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
                EXPECT_TRUE(view->isVisible());
                const QHeaderView* header = view->header();
                // sizeHintForColumn is called through QAbstractItemView, where it is public. The
                // call is virtual, so it still reaches the tree view's own version.
                const auto* items = static_cast<const QAbstractItemView*>(view);
                for (int column = 0; column < 4; ++column) {
                    SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
                    EXPECT_FALSE(header->isSectionHidden(column));
                    // Each of the four columns must be at least as wide as both its header text
                    // and its widest entry.
                    EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
                    EXPECT_GE(header->sectionSize(column), items->sizeHintForColumn(column));
                }
                // All four side by side, none cut off by the view's edge.
                EXPECT_LE(header->length(), view->viewport()->width());
                dialog->reject();
            },
            [&] { return c.save ? dialogs.SaveFileName(request) : dialogs.OpenFileName(request); });
    }
}

TEST(QtDialogs, CancelledOpenDialogGivesAnEmptyName)
{
    QtDialogs dialogs;
    FileDialogRequest request;
    request.fileMustExist = true;
    // Rejecting the dialog stands for Cancel, even though the request demands that the file exist.
    const QString chosen = WithModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); },
                                     [&] { return dialogs.OpenFileName(request); });
    EXPECT_TRUE(chosen.isEmpty());
}

// The file printer proposes the document's name as a PDF in the folder the
// file dialogs start in, not print.pdf in the program's working folder.
TEST(QtDialogs, PrintDialogProposesTheDocumentInTheCaseFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtDialogs dialogs;
    // A remembered case file sets the folder the dialogs start in. The file does not have to
    // exist.
    dialogs.RememberCaseFile(dir.filePath(QStringLiteral("CASE.WEA")));
    QPrinter printer;
    // The document name, together with that folder, gives the expected CASE.pdf.
    printer.setDocName(QStringLiteral("CASE"));
    const QString proposed = dir.filePath(QStringLiteral("CASE.pdf"));
    QString shown;
    const bool printed = WithModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(printers, nullptr);
            ASSERT_NE(file, nullptr);
            // The loop does not break, so the last printer whose name contains "PDF" is the one
            // selected.
            for (int i = 0; i < printers->count(); ++i)
                if (printers->itemText(i).contains(QStringLiteral("PDF"))) printers->setCurrentIndex(i);
            // The filename box is read after the printer is switched to file output, so it holds
            // the proposal for that printer.
            shown = file->text();
            // Another proposal (a folder) would be refused with a box of its own.
            if (shown == proposed)
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            else
                dialog->reject();
        },
        [&] { return dialogs.PrintDialog(printer); });
    EXPECT_EQ(shown, proposed);
    EXPECT_TRUE(printed);
    // Accepting must return true and leave the proposed file set as the printer's output.
    EXPECT_EQ(printer.outputFileName(), proposed);
}

TEST(FakeDialogs, AnswersFromTheQueueThenTheDefaultButton)
{
    platform::testing::FakeDialogs dialogs;
    // The queued IDNO answers the first box only. After that, each box returns its default button:
    // Yes for the second, Ok for the third, and No for the fourth, where MB_DEFBUTTON2 makes the
    // second button the default.
    dialogs.answers = {IDNO};
    std::vector<QString> seenWhileOpen;
    // The hook runs for each box as it is shown, so the texts show the order in which the boxes
    // were opened.
    dialogs.onMessageBox = [&](const platform::testing::FakeDialogs::Box& box) { seenWhileOpen.push_back(box.text); };
    EXPECT_EQ(dialogs.MessageBox(QStringLiteral("a"), QStringLiteral("c"), 36), IDNO);
    EXPECT_EQ(dialogs.MessageBox(QStringLiteral("b"), QStringLiteral("c"), MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(dialogs.MessageBox(QStringLiteral("c"), QStringLiteral("c"), 48), IDOK);
    EXPECT_EQ(dialogs.MessageBox(QStringLiteral("d"), QStringLiteral("c"), MB_YESNO | MB_DEFBUTTON2), IDNO);
    dialogs.MessageBeep(MB_ICONEXCLAMATION);
    ASSERT_EQ(dialogs.boxes.size(), 4u);
    EXPECT_EQ(dialogs.boxes[0].flags, 36);
    EXPECT_EQ(seenWhileOpen, (std::vector<QString>{"a", "b", "c", "d"}));
    // A beep does not count as a box. It is recorded by its flag value alone.
    EXPECT_EQ(dialogs.beeps, std::vector<int>{48});

    // The queue holds one save name. Once it is used up, save gives empty, and open, with no names
    // queued, gives empty as well. Every request is still recorded, including those answered with
    // an empty name.
    dialogs.saveNames = {QStringLiteral("/tmp/x.WEA")};
    FileDialogRequest request;
    request.defaultExtension = QStringLiteral("WEA");
    EXPECT_EQ(dialogs.SaveFileName(request), QStringLiteral("/tmp/x.WEA"));
    EXPECT_TRUE(dialogs.SaveFileName(request).isEmpty());
    EXPECT_TRUE(dialogs.OpenFileName(request).isEmpty());
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.openRequests.front().defaultExtension, QStringLiteral("WEA"));
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const QByteArray& value)
    {
        // Records the old value, and whether the variable existed at all, before overwriting it.
        // That way a variable that was unset is unset again afterwards, rather than left empty.
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // Restoring runs in reverse order. If a name was set twice, its value from before the
        // first Set is the one written last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        // Only the pointer is kept, so the name must outlive this object. String literals do.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

TEST(Dialogs, FileDialogsStartInTheLastCaseFolderElseDocumentsElseHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnv env;
    // HOME and XDG_CONFIG_HOME both point into the temporary home, so the user-dirs file written
    // below is read instead of the real one.
    env.Set("HOME", QFile::encodeName(home.path()));
    env.Set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".config"))));
    {
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // "$HOME/Papers" must resolve under the temporary home. The documents folder itself is
        // created only later in the test.
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    }
    platform::testing::FakeDialogs dialogs;
    // No documents folder yet: the home folder, never the working folder.
    EXPECT_EQ(dialogs.CaseFolder(), home.path());
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Papers"))));
    // Once Papers exists, it takes the place of the home folder.
    EXPECT_EQ(dialogs.CaseFolder(), home.filePath(QStringLiteral("Papers")));

    // A case opened or saved: its folder from then on, while it exists.
    const QString cases = home.filePath(QStringLiteral("QRV cases"));
    ASSERT_TRUE(QDir().mkpath(cases));
    dialogs.RememberCaseFile(QDir(cases).filePath(QStringLiteral("a.WEA")));
    EXPECT_EQ(dialogs.CaseFolder(), cases);
    // An empty name does not forget the folder remembered before.
    dialogs.RememberCaseFile(QString());
    EXPECT_EQ(dialogs.CaseFolder(), cases);
    ASSERT_TRUE(QDir(cases).removeRecursively());
    // Once the remembered folder is deleted, the documents folder is used again.
    EXPECT_EQ(dialogs.CaseFolder(), home.filePath(QStringLiteral("Papers")));
}

// Receives the addresses QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(QtShell, OpenHandsFilesAndAddressesToTheDesktop)
{
    UrlCatcher catcher;
    // With a handler registered, QDesktopServices sends URLs of that scheme to catcher's open slot
    // instead of to the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QtShell shell;
    // The space and the '#' must arrive as part of a local file URL, not be read as a separator
    // and fragment. An empty verb with an address is handed over as the URL itself.
    EXPECT_TRUE(shell.Execute(QStringLiteral("open"), QStringLiteral("/tmp/a b#1.txt")));
    EXPECT_TRUE(shell.Execute(QString(), QStringLiteral("http://example.com/x?y=1")));
    // The handlers are removed before any assertion, so a failure below cannot leave them
    // registered for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QStringLiteral("/tmp/a b#1.txt")));
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("http://example.com/x?y=1")));
}

TEST(QtShell, FindStartsAnInstalledSearchToolOrNothing)
{
    QTemporaryDir bin;
    const QByteArray oldPath = qgetenv("PATH");
    // PATH names only an empty folder, so no search tool can be found and Execute must return
    // false.
    qputenv("PATH", bin.path().toLocal8Bit());
    QtShell shell;
    EXPECT_FALSE(shell.Execute(QStringLiteral("find"), QString()));

    const QString marker = bin.filePath(QStringLiteral("started"));
    QFile tool(bin.filePath(QStringLiteral("catfish")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // The script creates the marker file, which is the proof that the tool was really started.
    tool.write(QStringLiteral("#!/bin/sh\n: > '%1'\n").arg(marker).toLocal8Bit());
    tool.close();
    // The owner execute bit makes the script runnable from PATH.
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(shell.Execute(QStringLiteral("find"), QString()));
    // PATH is put back first. The tool starts without being waited for, so the marker is polled
    // for up to 5000 ms.
    qputenv("PATH", oldPath);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}

TEST(QtClock, ShortDateFormatFromTheLocaleUnlessSet)
{
    QtClock clock;
    // Before any format is set, the format comes from the locale and must not be empty. A format
    // that is set replaces it.
    EXPECT_FALSE(clock.ShortDateFormat().isEmpty());
    clock.SetShortDateFormat(QStringLiteral("yyyy/M/d"));
    EXPECT_EQ(clock.ShortDateFormat(), QStringLiteral("yyyy/M/d"));
    // Now must be within 2 seconds of the current time.
    EXPECT_LE(qAbs(clock.Now().secsTo(QDateTime::currentDateTime())), 2);
}

TEST(SystemDisplay, WithoutXRandrTheModeIsTheScreenAndCannotChange)
{
    // Offscreen: no X server, so the screen's size and no change.
    auto display = CreateSystemDisplay();
    DisplayMode before;
    ASSERT_TRUE(display->CurrentMode(before));
    EXPECT_GT(before.width, 0);
    // Asks for a mode whose width differs from the current one, so any change would show in the
    // next read.
    display->ChangeMode(before.width == 1024 ? 800 : 1024, 768);
    DisplayMode after;
    ASSERT_TRUE(display->CurrentMode(after));
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

TEST(SystemDisplayX11, ReadsTheModeThroughXRandr)
{
    // Run by the CTest entry that starts an X server of 1280 x 1024 without
    // other modes; elsewhere there is no X server to ask.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // When PLATFORM_EXPECT_X11 is set, a missing X server is a failure rather than a skip, so
        // the X-server run cannot pass without running this test.
        if (qEnvironmentVariableIsSet("PLATFORM_EXPECT_X11"))
            FAIL() << "no X server";
        GTEST_SKIP() << "needs an X server";
    }
    auto display = CreateSystemDisplay();
    DisplayMode mode;
    ASSERT_TRUE(display->CurrentMode(mode));
    EXPECT_EQ(mode.width, 1280);
    EXPECT_EQ(mode.height, 1024);
    // The server has no 1024 x 768 mode: the change silently does nothing.
    display->ChangeMode(1024, 768);
    ASSERT_TRUE(display->CurrentMode(mode));
    // Only the width is read back, since the height already differed from the 768 that was asked
    // for.
    EXPECT_EQ(mode.width, 1280);
}

#include "test_services.moc"
