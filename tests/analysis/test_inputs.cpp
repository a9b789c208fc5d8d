// Input handling of the analysis window, driven as a user drives it (keys,
// focus moves, clicks) with the scripted dialogs: the validator pattern's
// boxes, beeps and resets in both programs, leaving a field, the linked
// fields, the up-downs and combos, automatic and manual mode, F1 and the Help
// menu, enPellworth's mix balancing, the file panel, and a whole case typed
// in that ends in the golden report.

#include "golden_case.h"
#include "window_fixture.h"

#include "weave/CaseLines.h"
#include "weave/Report.h"
#include "analysis/UpDown.h"
#include "platform/HtmlHelp.h"
#include "HelpRecorder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>

using platform::IDNO;
using platform::IDYES;
using weave::Edition;

namespace {

// Types text as key presses, each carrying its character (also the Chinese
// ones, which the test library's own typing cannot send).
void TypeText(QWidget* field, const QString& text)
{
    // Walks the text one character at a time, so each key reaches the field's key handlers in
    // order, as real typing would.
    for (const QChar c : text) {
        // Characters below 128 go through QTest::keyClick with their Latin-1 code, which sends a
        // press and a release. A Chinese character would not survive toLatin1, so it takes the
        // path below.
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
            continue;
        }
        // For any other character, a press and a release are built by hand with Qt::Key_unknown
        // and the character as the event text. They are sent straight to the field, and the line
        // edit inserts the event text even though no key code matches it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// Fixture for the input tests. On top of WindowTest it opens one analysis window per test in w and
// offers helpers that type into fields as a user does, so focus changes, key presses and the
// scripted dialogs (boxes, beeps and queued answers) all pass through the window's own handlers.
class InputsTest : public WindowTest {
protected:
    // Runs the base set-up first, so the fakes and the main window exist before NewWindow is
    // called.
    void SetUp() override
    {
        WindowTest::SetUp();
        // No button left down by an earlier test's simulated clicks.
        QTest::mouseRelease(&Main(), Qt::LeftButton);
        w = NewWindow();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null w.
        ASSERT_NE(w, nullptr);
        // As the user finds the new window: the events of its coming handled,
        // among them the keyboard's second placing in its first field.
        QCoreApplication::processEvents();
    }

    // Returns the line edit behind a field: an editable combo's own line edit, or else the field
    // itself through static_cast. Only QLineEdit fields and combos that have a line edit may be
    // passed in.
    static QLineEdit* TextOf(QWidget* field)
    {
        if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->lineEdit();
        return static_cast<QLineEdit*>(field);
    }
    // Puts the focus into a field and types text over what it shows.
    void TypeOver(QWidget* field, const QString& text)
    {
        // MouseFocusReason makes this a focus change like a click, so the window's focus-in
        // handling runs as it would for a user.
        field->setFocus(Qt::MouseFocusReason);
        // Runs the events queued by the focus change before the text is selected and typed over.
        QCoreApplication::processEvents();
        // With everything selected, the first typed key replaces the whole text instead of adding
        // to it.
        TextOf(field)->selectAll();
        // Empty text is typed as one Delete key, which removes the selection. TypeText with an
        // empty string would send no key at all and would leave the old text in place.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            TypeText(field, text);
    }
    // Typing followed by Return makes the field take its entry without being left. Tests that want
    // the text to wait unchecked call TypeOver alone.
    void Enter(QWidget* field, const QString& text)
    {
        TypeOver(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Forgets the boxes and beeps recorded so far, so the next expectation sees only those of the
    // next step. Queued answers are left untouched.
    void ClearRecords()
    {
        fakes_.dialogs.boxes.clear();
        fakes_.dialogs.beeps.clear();
    }
    // Caption expected on a plain warning box: the Chinese text in the Chinese edition and
    // "Warning" in the English one. Question boxes are checked against "Warning" in both editions.
    QString Warning() const { return chinese() ? QStringLiteral("警告訊息視窗") : QStringLiteral("Warning"); }
    // Reads the report back from the window's report file on each call, so a check sees what the
    // window last wrote.
    QString ReportText() const { return QString::fromStdString(FileBytes(w->ReportFile)); }

    // Window opened by SetUp for the current test. Once Discard has closed it, a test must not
    // touch it again.
    TChiForm* w = nullptr;
};

// --- the validator pattern ---------------------------------------------------------

struct PatternCase {
    // Label that SCOPED_TRACE attaches to the failures of this row.
    const char* name;
    // Picks the field out of a given window, so the row can be applied to the fresh window the
    // loop opens for it.
    std::function<QWidget*(TChiForm&)> field;
    // UTF-8 text typed over the field before Return. An empty text clears the field with Delete.
    const char* typed;
    int answer; // to a question; 0: no question expected
    // Whether exactly one beep with code 48 is expected. False means no beep at all.
    bool beep;
    const char* message[2]; // [Pellworth, enPellworth]; nullptr: no box
    const char* after;      // the field's text afterwards
    int upDown;             // its up-down's position afterwards; -1: none
};

// Each row is typed into its own fresh window and ended with Return. The rows follow one pattern.
// A bad character ("1a", "0..8", "." or "3.7.5") or an empty flow beeps without a box and puts the
// default back. An empty or out-of-range value beeps and shows a box. A value in range but past
// the recommendation asks a question without a beep: IDNO restores the default and IDYES keeps the
// typed value. The up-down follows the text; for example, 0.7 gives position 70 and 761 gives 761.
const PatternCase kPatternCases[] = {
    {"EmptyFlowBeepsOnly", [](TChiForm& w) { return w.edt_flow[1]; }, "", 0, true, {nullptr, nullptr}, "0", -1},
    {"BadFlowBeepsOnly", [](TChiForm& w) { return w.edt_flow[1]; }, "1a", 0, true, {nullptr, nullptr}, "0", -1},
    {"EmptyPhf",
     [](TChiForm& w) { return w.edt_PHF[2]; },
     "",
     0,
     true,
     {"輸入尖峰小時係數", "Enter Peak Hour Factor!"},
     "0.9",
     90},
    {"PhfOutOfRange",
     [](TChiForm& w) { return w.edt_PHF[2]; },
     "1.2",
     0,
     true,
     {"尖峰小時係數範圍:0.25 ～ 1.00(建議範圍：0.75~1.00)",
      "Peak Hour Factor Range:0.25 ～ 1.00(Recommanded：0.75~1.00)"},
     "0.9",
     90},
    {"PhfTwoPointsBeepsOnly", [](TChiForm& w) { return w.edt_PHF[2]; }, "0..8", 0, true, {nullptr, nullptr}, "0.9", 90},
    {"LonePointIsABadCharacter", [](TChiForm& w) { return w.edt_PHF[2]; }, ".", 0, true, {nullptr, nullptr}, "0.9", 90},
    {"PhfAtTheRecommendedLimit",
     [](TChiForm& w) { return w.edt_PHF[2]; },
     "0.75",
     0,
     false,
     {nullptr, nullptr},
     "0.75",
     75},
    {"PhfBelowTheLimitDeclined",
     [](TChiForm& w) { return w.edt_PHF[2]; },
     "0.7",
     IDNO,
     false,
     {"超過建議值域(0.75~1.00)，是否確定繼續?", "Out of Recommanded Value(0.75~1.00),Continue?"},
     "0.9",
     90},
    {"PhfBelowTheLimitKept",
     [](TChiForm& w) { return w.edt_PHF[2]; },
     "0.7",
     IDYES,
     false,
     {"超過建議值域(0.75~1.00)，是否確定繼續?", "Out of Recommanded Value(0.75~1.00),Continue?"},
     "0.7",
     70},
    {"PhfFromDecimalDigits", [](TChiForm& w) { return w.edt_PHF[0]; }, "0.8", 0, false, {nullptr, nullptr}, "0.8", 80},
    {"ShareOutOfRange",
     [](TChiForm& w) { return w.edt_percent[0][0]; },
     "101",
     0,
     true,
     {"車種比例範圍:0 ～ 100(%)", "% of Vehicle Type Range:0 ～ 100(%)"},
     "0",
     -1},
    {"EmptyShare",
     [](TChiForm& w) { return w.edt_percent[2][3]; },
     "",
     0,
     true,
     {"輸入車種比例值", "Enter % of Vehicle Type!"},
     "0",
     -1},
    {"FhvBelowRangeGetsTheComputedValue",
     [](TChiForm& w) { return w.edt_fhv[1]; },
     "0.09",
     0,
     true,
     {"車種調整因素範圍0.1 ～ 3.0", "Heavy Vehicle Adjustment Factor(fhv) Range:0.1 ～ 3.0"},
     "0.535",
     -1},
    {"FhvUpperBound", [](TChiForm& w) { return w.edt_fhv[1]; }, "3", 0, false, {nullptr, nullptr}, "3", -1},
    {"LanesOutOfRange",
     [](TChiForm& w) { return w.edt_nlan; },
     "7",
     0,
     true,
     {"車道數範圍:2 ～ 6(正整數)", "Number of Lanes Range:2~6(positive integer)"},
     "2",
     2},
    {"WidthWithTwoPoints", [](TChiForm& w) { return w.edt_width; }, "3.7.5", 0, true, {nullptr, nullptr}, "3.75", 375},
    {"WidthBelowRange",
     [](TChiForm& w) { return w.edt_width; },
     "2.99",
     0,
     true,
     {"車道寬範圍:3.00 ～ 5.00(m)", "Lane Width Range：3.0~5.00(m)"},
     "3.75",
     375},
    {"WidthAtItsBound", [](TChiForm& w) { return w.edt_width; }, "5", 0, false, {nullptr, nullptr}, "5", 500},
    {"EmptyClearance",
     [](TChiForm& w) { return w.edt_cross; },
     "",
     0,
     true,
     {"輸入橫向淨距", "Enter Lateral Clearance!"},
     "2.0",
     20},
    {"LengthAboveTheLimitDeclined",
     [](TChiForm& w) { return w.edt_wvlen; },
     "761",
     IDNO,
     false,
     {"超過建議值域(1~760)，是否確定繼續?", "Out Of Recommanded Value(1~760),Continue?"},
     "500",
     500},
    {"LengthAboveTheLimitKept",
     [](TChiForm& w) { return w.edt_wvlen; },
     "761",
     IDYES,
     false,
     {"超過建議值域(1~760)，是否確定繼續?", "Out Of Recommanded Value(1~760),Continue?"},
     "761",
     761},
    {"SpeedLimitOutOfRange",
     [](TChiForm& w) { return w.cbo_limit; },
     "120",
     0,
     true,
     {"行車速限範圍:80 ～ 110 (km/hr)", "Speed Limit Range:80 ～ 110 (kph)"},
     "90",
     -1},
};

// Extends the input fixture with a way to throw a window away. FieldTest is instantiated below for
// both editions.
class FieldTest : public InputsTest {
protected:
    // Closes a window without saving it.
    void Discard(TChiForm* window)
    {
        // IDNO is queued for the question that closing a changed window may ask, so the close goes
        // through.
        fakes_.dialogs.answers = {IDNO};
        window->subWindow()->close();
        // Deletions posted by the close are carried out now instead of on a later event-loop turn,
        // so the old window is gone before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops any answer left unused, so a close that asked nothing does not leave a stray No
        // for the next step.
        fakes_.dialogs.answers.clear();
    }
};

TEST_P(FieldTest, PatternBoxBeepAndResultingText)
{
    // The fixture's window is thrown away first, so each row starts from a window of its own with
    // default values.
    Discard(w);
    for (const PatternCase& c : kPatternCases) {
        SCOPED_TRACE(c.name);
        TChiForm* x = NewWindow();
        QWidget* field = c.field(*x);
        ClearRecords();
        // Only a row that expects a question queues an answer, so the answer queue holds nothing
        // the row does not use.
        if (c.answer) fakes_.dialogs.answers.push_back(c.answer);

        Enter(field, QString::fromUtf8(c.typed));

        // The message column is chosen by edition: index 0 for Chinese, index 1 for English.
        const char* message = c.message[chinese() ? 0 : 1];
        EXPECT_EQ(fakes_.dialogs.beeps, c.beep ? std::vector<int>{48} : std::vector<int>{});
        if (!message) {
            EXPECT_TRUE(fakes_.dialogs.boxes.empty());
        } else if (fakes_.dialogs.boxes.size() != 1u) {
            ADD_FAILURE() << fakes_.dialogs.boxes.size() << " boxes";
        } else {
            const auto& box = fakes_.dialogs.boxes[0];
            EXPECT_EQ(box.text, QString::fromUtf8(message));
            // A question box carries the caption "Warning" in both editions and flags 36. A plain
            // box carries the edition's warning caption and flags 48, the same code as its beep.
            EXPECT_EQ(box.caption, c.answer ? QStringLiteral("Warning") : Warning());
            EXPECT_EQ(box.flags, c.answer ? 36 : 48);
        }
        EXPECT_EQ(TextOf(field)->text(), QString::fromUtf8(c.after));
        // Rows with upDown -1 have no up-down to check.
        if (c.upDown >= 0) {
            // The up-down is found among the field's siblings by name: the field's object name
            // with its first four characters replaced by "UD_".
            auto* upDown =
                field->parentWidget()->findChild<TUpDown*>(QStringLiteral("UD_") + field->objectName().mid(4));
            if (upDown)
                EXPECT_EQ(upDown->Position(), c.upDown);
            else
                ADD_FAILURE() << "no up-down for " << field->objectName().toStdString();
        }
        // The key in the changed field marked the window changed.
        EXPECT_EQ(x->Tag(), 1);
        // Leaving the field afterwards checks nothing again.
        ClearRecords();
        // Moving the focus to the scroll area with a Tab reason is a real leave. After Return has
        // taken the entry, that leave must find nothing waiting.
        x->sbox_data->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(fakes_.dialogs.boxes.empty());
        EXPECT_TRUE(fakes_.dialogs.beeps.empty());
        Discard(x);
    }
}

// --- leaving a field, and what follows an entry -------------------------------------------

TEST_P(FieldTest, LeavingAChangedFieldChecksItOnceAndAFieldLeftAloneNotAtAll)
{
    // Untouched: leaving does nothing.
    w->edt_PHF[0]->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(w->edt_PHF[0], Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    // Tag 0 means the window was not marked as changed.
    EXPECT_EQ(w->Tag(), 0);

    // A question answered Yes is not asked again when the field is left
    // later, nor is the value it kept thrown away.
    fakes_.dialogs.answers.push_back(IDYES);
    // TypeOver is used without Return, so 0.7 waits until the Tab leaves the field. That leave
    // asks the question answered by the queued IDYES.
    TypeOver(w->edt_PHF[0], QStringLiteral("0.7"));
    QTest::keyClick(w->edt_PHF[0], Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(w->edt_PHF[0]->text(), QStringLiteral("0.7"));
    // Coming back into the field and leaving it with a click must neither ask again (still one
    // box) nor bring the default back.
    w->edt_PHF[0]->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    w->edt_flow[0]->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(w->edt_PHF[0]->text(), QStringLiteral("0.7"));
}

TEST_P(FieldTest, ItsOwnMessageBoxDoesNotMakeTheFieldCheckAgain)
{
    // The box takes the focus while it is open, as a real one does: the
    // field is not left by that, and no handler runs inside the box.
    fakes_.dialogs.onMessageBox = [this](const auto&) {
        // Inside the fake box, a focus-out with an active-window reason is sent to the PHF field,
        // as an opening box would cause.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(w->edt_PHF[1], &out);
        // The focus is moved and Return is pressed in the flow field while the box shows. The test
        // expects one box in total, so this must not start a second check of the PHF field.
        w->edt_flow[2]->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(w->edt_flow[2], Qt::Key_Return);
    };
    // The flow 5 waits unchecked. Going to the PHF field leaves it, which takes the entry: 5 / 0.9
    // = 5.6, shown as 6.
    TypeOver(w->edt_flow[2], QStringLiteral("5"));
    TypeOver(w->edt_PHF[1], QStringLiteral("1.2"));
    QTest::keyClick(w->edt_PHF[1], Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    // The refused 1.2 brings the PHF default 0.9 back.
    EXPECT_EQ(w->edt_PHF[1]->text(), QStringLiteral("0.9"));
    // The flow was left for the PHF field before: its entry was taken then.
    EXPECT_EQ(w->edt_p15flow[2]->text(), QStringLiteral("6"));
}

TEST_P(FieldTest, WindowSwitchOrMenuIsNoLeave)
{
    TypeOver(w->edt_flow[0], QStringLiteral("12a"));
    // An active-window change, a popup and the menu bar each take the focus without the user
    // leaving the field, so none of them may check the pending "12a".
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(w->edt_flow[0], &out);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakes_.dialogs.beeps.empty());
    // The bad text stays as it is, waiting for a later Enter or leave.
    EXPECT_EQ(w->edt_flow[0]->text(), QStringLiteral("12a"));
}

TEST_P(FieldTest, FlowsFollowEachOther)
{
    // 1000 / 0.9 = 1111.1 is expected as 1112, so q is rounded up rather than to the nearest whole
    // number.
    Enter(w->edt_flow[0], QStringLiteral("1000"));
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1112"));
    // The reverse works too: Q = q × PHF, and 500 × 0.9 = 450.
    Enter(w->edt_p15flow[0], QStringLiteral("500"));
    EXPECT_EQ(w->edt_flow[0]->text(), QStringLiteral("450"));
    // Q 0 is taken and leaves q as it was.
    Enter(w->edt_flow[0], QStringLiteral("0"));
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("500"));
    Enter(w->edt_flow[0], QStringLiteral("1000"));
    fakes_.dialogs.answers.push_back(IDYES);
    // IDYES keeps a PHF of 0.7, below the recommendation: 1000 / 0.7 = 1428.6, shown as 1429.
    Enter(w->edt_PHF[0], QStringLiteral("0.7"));
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1429"));
    // A refused PHF gives q from the default 0.9.
    Enter(w->edt_PHF[0], QStringLiteral("2"));
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1112"));
    EXPECT_EQ(w->UD_PHF[0]->Position(), 90);
}

TEST_P(FieldTest, ARefusedEntryRecomputesWhatFollowedTheOldValue)
{
    // eqflow's text in the fresh window, which the refused entry must bring back.
    const QString fresh = w->lab_eqflow[0]->text();
    Enter(w->edt_flow[0], QStringLiteral("1000"));
    const QString with1000 = w->lab_eqflow[0]->text();
    ASSERT_NE(with1000, fresh);
    // The accepted flow reached the report at once. The leading ">" ties the match to text that
    // starts right after an HTML tag.
    EXPECT_TRUE(ReportText().contains(QStringLiteral(">1000")));

    // The refused 10a0 resets the flow to 0, and everything derived from the accepted 1000 (q, the
    // equivalent flow and the report) goes back to what 0 gives.
    Enter(w->edt_flow[0], QStringLiteral("10a0"));
    EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{48});
    EXPECT_EQ(w->edt_flow[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->lab_eqflow[0]->text(), fresh);
    EXPECT_FALSE(ReportText().contains(QStringLiteral(">1000")));
}

TEST_P(FieldTest, RefusedShareRecomputesTheEquivalents)
{
    // Share 101 is refused and becomes 0. The equivalents are still computed, and movement 0's fhv
    // moves away from the 0.535 of the default mix.
    Enter(w->edt_percent[1][0], QStringLiteral("101"));
    EXPECT_EQ(w->edt_percent[1][0]->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->edt_pcu[1][0]->text().isEmpty());
    EXPECT_NE(w->edt_fhv[0]->text(), QStringLiteral("0.535"));
}

TEST_P(FieldTest, TerrainAndGradeRecomputeTheEquivalents)
{
    // The same share typed again computes the equivalents of level terrain.
    Enter(w->edt_percent[0][0], QStringLiteral("25"));
    // Class 2's equivalent for movement 0 on level terrain, compared again once the terrain is set
    // back.
    const QString level = w->edt_pcu[2][0]->text();
    EXPECT_FALSE(level.isEmpty());

    w->cbo_terr->setFocus(Qt::MouseFocusReason);
    // Down in the terrain combo picks the next terrain. This enables the grade field and its
    // up-down, with the grade at 0.0.
    QTest::keyClick(w->cbo_terr, Qt::Key_Down);
    EXPECT_TRUE(w->edt_grad->isEnabled());
    EXPECT_TRUE(w->UD_grad->isEnabled());
    EXPECT_EQ(w->edt_grad->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(w->TerrChanged);
    const QString grade0 = w->edt_pcu[2][0]->text();

    Enter(w->edt_grad, QStringLiteral("5"));
    // The grade up-down counts tenths: 5 gives position 50.
    EXPECT_EQ(w->UD_grad->Position(), 50);
    const QString grade5 = w->edt_pcu[2][0]->text();
    EXPECT_NE(grade5, grade0);
    const QString fhv5 = w->edt_fhv[0]->text();
    ClearRecords();
    // -1 is refused with a box. The grade returns to 0.0, and the equivalents and fhv are
    // recomputed for grade 0 instead of being kept from grade 5.
    Enter(w->edt_grad, QStringLiteral("-1"));
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(w->edt_grad->text(), QStringLiteral("0.0"));
    EXPECT_EQ(w->edt_pcu[2][0]->text(), grade0);
    EXPECT_NE(w->edt_fhv[0]->text(), fhv5);
    // "-0" is accepted and kept exactly as typed.
    Enter(w->edt_grad, QStringLiteral("-0"));
    EXPECT_EQ(w->edt_grad->text(), QStringLiteral("-0"));
    Enter(w->edt_grad, QStringLiteral("5"));

    // Back to level: the grade goes and the equivalents with it.
    QTest::keyClick(w->cbo_terr, Qt::Key_Up);
    EXPECT_FALSE(w->edt_grad->isEnabled());
    EXPECT_EQ(w->edt_grad->text(), QStringLiteral("0.0"));
    EXPECT_EQ(w->edt_pcu[2][0]->text(), level);
}

// A typed fhv of a movement stands through terrain and grade changes until
// that movement's next mix or fhv entry; the equivalents follow at once.
TEST_P(FieldTest, TypedFhvStandsUntilItsMovementsNextMixOrFhvEntry)
{
    // Typed fhv values for movements 0 and 2; movements 1 and 3 keep the computed value.
    Enter(w->edt_fhv[0], QStringLiteral("0.8"));
    Enter(w->edt_fhv[2], QStringLiteral("0.7"));
    w->cbo_terr->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->cbo_terr, Qt::Key_Down);
    ASSERT_TRUE(w->edt_grad->isEnabled());
    Enter(w->edt_grad, QStringLiteral("3"));
    auto fhv = [this] {
        return QStringList{w->edt_fhv[0]->text(), w->edt_fhv[1]->text(), w->edt_fhv[2]->text(), w->edt_fhv[3]->text()};
    };
    // After the terrain and grade change, the typed 0.8 and 0.7 stand, while the others show the
    // computed 0.37. Class 1's equivalent for movement 0 is 2.38.
    EXPECT_EQ(fhv(), (QStringList{"0.8", "0.37", "0.7", "0.37"}));
    EXPECT_EQ(w->edt_pcu[1][0]->text(), QStringLiteral("2.38"));
    // The report carries the typed fhv, not the computed one.
    EXPECT_TRUE(ReportText().contains(QStringLiteral(">0.8</td>")));

    // Another movement's mix entry leaves it; its own takes it back to the mix.
    Enter(w->edt_percent[0][1], QStringLiteral("25"));
    EXPECT_EQ(fhv(), (QStringList{"0.8", "0.37", "0.7", "0.37"}));
    Enter(w->edt_percent[0][0], QStringLiteral("25"));
    EXPECT_EQ(fhv(), (QStringList{"0.37", "0.37", "0.7", "0.37"}));
    // A refused fhv gives the computed one back.
    Enter(w->edt_fhv[2], QStringLiteral("5"));
    EXPECT_EQ(fhv(), (QStringList{"0.37", "0.37", "0.37", "0.37"}));
    // Back to level terrain, every fhv follows the mix again.
    QTest::keyClick(w->cbo_terr, Qt::Key_Up);
    EXPECT_EQ(fhv(), (QStringList{"0.535", "0.535", "0.535", "0.535"}));
}

TEST_P(FieldTest, SpeedLimitShowsItsFreeFlowSpeedWhileTyped)
{
    // No Return is pressed. The free-flow speed label follows the text key by key: 95 shows 104.
    TypeOver(w->cbo_limit, QStringLiteral("95"));
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("104"));
    EXPECT_TRUE(w->LimitChanged);
    TypeOver(w->cbo_limit, QStringLiteral("80"));
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("97"));
    TypeOver(w->cbo_limit, QStringLiteral("110"));
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("115"));
    // Deleting the whole text puts 90 back at once; a letter is refused at
    // once instead of breaking the conversion.
    TypeOver(w->cbo_limit, QString());
    EXPECT_EQ(w->cbo_limit->currentText(), QStringLiteral("90"));
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("97"));
    ClearRecords();
    // A letter is refused as soon as it is typed, with one beep. Here the speed shows as "97.0",
    // while the typed 80 showed "97", so the text is compared exactly.
    TypeOver(w->cbo_limit, QStringLiteral("x"));
    EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{48});
    EXPECT_EQ(w->cbo_limit->currentText(), QStringLiteral("90"));
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("97.0"));
    // Choosing from the list.
    w->cbo_limit->setCurrentIndex(1);
    emit w->cbo_limit->activated(1);
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("104"));
    // The range check on Enter puts back 90 and 97.0.
    ClearRecords();
    // 120 is above the 80–110 range: one box, and the limit goes back to 90.
    Enter(w->cbo_limit, QStringLiteral("120"));
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(w->cbo_limit->currentText(), QStringLiteral("90"));
    EXPECT_EQ(w->lab_fsp->text(), QStringLiteral("97.0"));
}

TEST_P(FieldTest, LaneCountMarksTheWindowOnEveryKeyOfItsOwn)
{
    w->edt_nlan->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Right arrow changes no text but still marks the window (Tag 1), unlike the other fields.
    QTest::keyClick(w->edt_nlan, Qt::Key_Right);
    EXPECT_EQ(w->Tag(), 1);
    // 6 is the top of the 2–6 range and is taken without a box.
    Enter(w->edt_nlan, QStringLiteral("6"));
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("6"));
}

// Leaving a field the user did not change is no entry, by Tab or Shift+Tab
// as by a click: the lane count and the speed limit, whose other keys mark
// the window, as the fields with the modified gate.
TEST_P(FieldTest, TabOrShiftTabOutOfAnUnchangedFieldMarksNothing)
{
    // Each field paired with its trace name. Each one gets its own window, so a mark left by one
    // field cannot hide another's.
    const std::pair<const char*, std::function<QWidget*(TChiForm&)>> fields[] = {
        {"edt_nlan", [](TChiForm& x) { return x.edt_nlan; }},
        {"cbo_limit", [](TChiForm& x) { return x.cbo_limit; }},
        {"edt_width", [](TChiForm& x) { return x.edt_width; }},
        {"edt_flow_0", [](TChiForm& x) { return x.edt_flow[0]; }},
        {"edt_fhv_1", [](TChiForm& x) { return x.edt_fhv[1]; }},
        {"edt_anaman", [](TChiForm& x) { return x.edt_anaman; }},
    };
    // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Tab, Qt::NoModifier},
                                                              {Qt::Key_Backtab, Qt::ShiftModifier}};
    TMainForm& main = Main();
    // The fixture's window is discarded, because each field below opens a new one.
    Discard(w);
    for (const auto& [name, fieldOf] : fields) {
        // A window of its own for each field.
        TChiForm* x = NewWindow();
        QCoreApplication::processEvents();
        for (const auto& [key, modifiers] : keys) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
            QWidget* field = fieldOf(*x);
            field->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            // Asserts that the focus really arrived, so the key below is a leave from that field.
            ASSERT_EQ(QApplication::focusWidget(), field);
            QTest::keyClick(field, key, modifiers);
            Settle();
            // The focus moved away, which shows the key was a real leave and not a key the field
            // swallowed.
            EXPECT_NE(QApplication::focusWidget(), field);
            EXPECT_EQ(x->Tag(), 0);
            // Neither the menu item nor the speedbar button for Save or Undo may come on.
            EXPECT_FALSE(main.FileSaveItem->isEnabled() || main.sbtn_save->isEnabled());
            EXPECT_FALSE(main.EditUndoItem->isEnabled() || main.sbtn_undo->isEnabled());
            EXPECT_FALSE(x->InputsChanged());
            // Nothing was checked or calculated.
            EXPECT_EQ(x->edt_fw->text(), QStringLiteral("1.0"));
            EXPECT_TRUE(fakes_.dialogs.boxes.empty());
            EXPECT_TRUE(fakes_.dialogs.beeps.empty());
        }
        Discard(x);
    }
}

TEST_P(FieldTest, UpDownsWriteTheirEditsAndAskBelowOrAboveTheRecommendation)
{
    Enter(w->edt_flow[0], QStringLiteral("1000"));
    // One step up from 90 gives 91, written as "0.91" and flagged modified like typed text. q is
    // 1000 / 0.91 = 1098.9, shown as 1099.
    w->UD_PHF[0]->Step(TUpDown::btNext);
    EXPECT_EQ(w->edt_PHF[0]->text(), QStringLiteral("0.91"));
    EXPECT_TRUE(w->edt_PHF[0]->isModified());
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1099"));

    // Position 75 is the recommended limit. One step down to 74 asks a question with flags 36.
    w->UD_PHF[0]->SetPosition(75);
    ClearRecords();
    fakes_.dialogs.answers.push_back(IDNO);
    w->UD_PHF[0]->Step(TUpDown::btPrev);
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags, 36);
    // IDNO restores 0.9 at position 90, and q returns to 1112.
    EXPECT_EQ(w->edt_PHF[0]->text(), QStringLiteral("0.9"));
    EXPECT_EQ(w->UD_PHF[0]->Position(), 90);
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1112"));

    // Width counts hundredths and clearance counts tenths: 301 → 300 is written as "3", and 21 →
    // 20 as "2", with no trailing zeros.
    w->UD_width->SetPosition(301);
    w->UD_width->Step(TUpDown::btPrev);
    EXPECT_EQ(w->edt_width->text(), QStringLiteral("3"));
    w->UD_cross->SetPosition(21);
    w->UD_cross->Step(TUpDown::btPrev);
    EXPECT_EQ(w->edt_cross->text(), QStringLiteral("2"));

    // 760 is the upper recommended length, so one step up asks. The English text here begins "Out
    // of", while a typed entry's box begins "Out Of".
    w->UD_wvlen->SetPosition(760);
    ClearRecords();
    fakes_.dialogs.answers.push_back(IDNO);
    w->UD_wvlen->Step(TUpDown::btNext);
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, chinese() ? QStringLiteral("超過建議值域(1~760)，是否確定繼續?")
                                                      : QStringLiteral("Out of Recommanded Value(1~760),Continue?"));
    EXPECT_EQ(w->edt_wvlen->text(), QStringLiteral("500"));
    EXPECT_EQ(w->UD_wvlen->Position(), 500);
    // A step from 500 gives 510, so the length up-down moves by 10.
    w->UD_wvlen->Step(TUpDown::btNext);
    EXPECT_EQ(w->edt_wvlen->text(), QStringLiteral("510"));
    // A changed length counts for the close prompt.
    EXPECT_TRUE(w->InputsChanged());

    // The lane up-down goes from 2 to 3 and flags the field modified.
    w->UD_nlan->Step(TUpDown::btNext);
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("3"));
    EXPECT_TRUE(w->edt_nlan->isModified());
}

TEST_P(FieldTest, HeldUpDownStopsOnceTheButtonIsNoLongerDown)
{
    const int start = w->UD_width->Position();
    // A press on the up-down steps once immediately.
    QTest::mousePress(w->UD_width, Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_EQ(w->UD_width->Position(), start + 1);
    // The release lands elsewhere, as it does when a box took it.
    QTest::mouseRelease(w->edt_anaman, Qt::LeftButton);
    // The 700 ms wait would show further steps if stepping went on while no button is down.
    QTest::qWait(700);
    EXPECT_EQ(w->UD_width->Position(), start + 1);
}

TEST_P(FieldTest, TextTypedElsewhereIsCheckedBeforeAnUpDownCalculates)
{
    // "7x" waits unentered in a flow field. The width step first checks it (one beep, flow reset
    // to 0) and then steps 375 → 376, shown as "3.76".
    TypeOver(w->edt_flow[1], QStringLiteral("7x"));
    w->UD_width->Step(TUpDown::btNext);
    EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{48});
    EXPECT_EQ(w->edt_flow[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->edt_width->text(), QStringLiteral("3.76"));
}

TEST_P(FieldTest, ClickOnACaptionInABoxLeavesTheFocusInTheField)
{
    TypeOver(w->edt_width, QStringLiteral("4"));
    // A caption label found by name inside the geometry group box.
    auto* caption = w->gbox_geo->findChild<QLabel*>(QStringLiteral("lab_nlan"));
    ASSERT_NE(caption, nullptr);
    // Clicking the caption keeps the focus in the width field and checks nothing, so no beep
    // occurs.
    QTest::mouseClick(caption, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->edt_width);
    EXPECT_TRUE(fakes_.dialogs.beeps.empty());
    // A click on a result label also keeps the focus in the field.
    w->sbox_data->ensureWidgetVisible(w->lab_awavs);
    QTest::mouseClick(w->lab_awavs, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->edt_width);
    // A click on the box itself is one on the data area: the field is left.
    w->sbox_data->ensureWidgetVisible(w->gbox_geo);
    // The click lands near the box's lower-left corner, inside the group box but off its children.
    QTest::mouseClick(w->gbox_geo, Qt::LeftButton, {}, QPoint(3, w->gbox_geo->height() - 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->sbox_data);
    // The leave took the pending 4, so the width up-down moved to 400.
    EXPECT_EQ(w->UD_width->Position(), 400);
}

// --- descriptive fields, date, file panel ----------------------------------------------

TEST_P(FieldTest, DescriptiveFieldRebuildsTheReportOnEnterOnlyWhenChanged)
{
    w->edt_anaman->setFocus(Qt::MouseFocusReason);
    // Return in an unchanged descriptive field neither marks the window nor rebuilds anything.
    QTest::keyClick(w->edt_anaman, Qt::Key_Return);
    EXPECT_EQ(w->Tag(), 0);
    // The first key changes the text only after the key: no mark yet.
    QTest::keyClicks(w->edt_anaman, QStringLiteral("L"));
    EXPECT_EQ(w->Tag(), 0);
    // From the second key on, the field's text has changed, so the window is marked.
    QTest::keyClicks(w->edt_anaman, QStringLiteral("ee"));
    EXPECT_EQ(w->Tag(), 1);
    // Typed text reaches the report only when Return is pressed.
    EXPECT_FALSE(ReportText().contains(QStringLiteral("Lee")));
    QTest::keyClick(w->edt_anaman, Qt::Key_Return);
    EXPECT_TRUE(ReportText().contains(QStringLiteral("Lee")));
}

TEST_P(FieldTest, DateChangeMarksAndRebuildsButProgramWritesDoNot)
{
    w->DateTimePicker->setFocus(Qt::MouseFocusReason);
    // Up changes the date, which marks the window and rebuilds the report with the date in the
    // fake clock's short format.
    QTest::keyClick(w->DateTimePicker, Qt::Key_Up);
    EXPECT_EQ(w->Tag(), 1);
    const QString shown = w->DateTimePicker->date().toString(fakes_.clock.ShortDateFormat());
    EXPECT_TRUE(ReportText().contains(shown));
    // The date does not count as an input change for the close prompt.
    EXPECT_FALSE(w->InputsChanged());
}

TEST_P(FieldTest, FilePanelOpensUpperCaseCasesAndHandsOtherFilesToTheDesktop)
{
    // Two empty case files whose extensions differ only in letter case.
    const QString folder = TempPath(QStringLiteral("cases"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"a.WEA", "b.wea"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString before = QDir::currentPath();
    // The current directory points at the folder only while the window is created, so its file
    // panel lists that folder, and it is restored right after.
    QDir::setCurrent(folder);
    TChiForm* panelWindow = NewWindow();
    QDir::setCurrent(before);
    QSignalSpy opened(panelWindow, &TChiForm::openCaseRequested);
    QListWidget* list = panelWindow->FileListBox1;
    // Filter index 1 shows both files in the list.
    panelWindow->FilterComboBox1->setCurrentIndex(1);
    ASSERT_EQ(list->count(), 2);

    panelWindow->FileListBox1DblClick(); // nothing chosen
    EXPECT_EQ(opened.count(), 0);
    EXPECT_TRUE(fakes_.shell.calls.empty());

    list->setCurrentRow(0);
    // The upper-case .WEA file is asked to open as a case through the signal, with its full path.
    panelWindow->FileListBox1DblClick();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), QDir(folder).filePath(QStringLiteral("a.WEA")));
    list->setCurrentRow(1);
    // The lower-case file is handed to the shell with the verb "open" instead.
    panelWindow->FileListBox1DblClick();
    ASSERT_EQ(fakes_.shell.calls.size(), 1u);
    EXPECT_EQ(fakes_.shell.calls[0].verb, QStringLiteral("open"));
    EXPECT_EQ(fakes_.shell.calls[0].file, QDir(folder).filePath(QStringLiteral("b.wea")));
}

// --- calculation mode ---------------------------------------------------------------

TEST_P(FieldTest, ManualModeCalculatesOnlyOnCalculateAndAutomaticCatchesUp)
{
    // Switching to manual mode shows an information box with flags 0. It enables the Calculate
    // button and sets the status panel text.
    w->M_Manual->trigger();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, chinese() ? QStringLiteral("本檔案已改為手動模式!")
                                                      : QStringLiteral("Mode has been changed to MANUAL mode!"));
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags, 0);
    EXPECT_FALSE(w->AutoMode);
    EXPECT_TRUE(w->M_Manual->isChecked());
    EXPECT_FALSE(w->M_Auto->isChecked());
    EXPECT_TRUE(w->btn_com->isEnabled());
    EXPECT_EQ(w->child_SBarPanels[1]->text(),
              chinese() ? QStringLiteral("[手動模式]：請按[執行計算]鈕進行計算")
                        : QStringLiteral("[Manual Mode]：Please Click [Calculate]Button To calculate!"));
    // Changing the mode does not mark the window.
    EXPECT_EQ(w->Tag(), 0);

    const QString fresh = w->lab_eqflow[0]->text();
    Enter(w->edt_flow[0], QStringLiteral("1000"));
    // In manual mode an entry updates the report but not the results.
    EXPECT_EQ(w->lab_eqflow[0]->text(), fresh);
    EXPECT_TRUE(ReportText().contains(QStringLiteral(">1000")));
    // Only the Calculate button brings the results up to date.
    QTest::mouseClick(w->btn_com, Qt::LeftButton);
    const QString calculated = w->lab_eqflow[0]->text();
    EXPECT_NE(calculated, fresh);

    Enter(w->edt_flow[0], QStringLiteral("2000"));
    EXPECT_EQ(w->lab_eqflow[0]->text(), calculated);
    // Choosing the manual item again switches back, and the results catch up.
    fakes_.dialogs.boxes.clear();
    w->M_Manual->trigger();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].text, chinese() ? QStringLiteral("本檔案已改為自動模式!")
                                                      : QStringLiteral("Mode has been changed to AUTOMATIC mode!"));
    EXPECT_TRUE(w->AutoMode);
    EXPECT_TRUE(w->M_Auto->isChecked());
    EXPECT_FALSE(w->M_Manual->isChecked());
    EXPECT_FALSE(w->btn_com->isEnabled());
    EXPECT_EQ(w->child_SBarPanels[1]->text(), chinese() ? QStringLiteral("[自動模式]") : QStringLiteral("[AUTOMATIC]"));
    EXPECT_NE(w->lab_eqflow[0]->text(), calculated);
}

TEST_P(FieldTest, CalculateChecksTheFieldBeingTypedFirst)
{
    // The slot is called directly while 1000 waits unentered. It takes the pending entry first (q
    // 1112) and then calculates, marking the window.
    w->M_Auto->trigger();
    TypeOver(w->edt_flow[0], QStringLiteral("1000"));
    w->btn_comClick();
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1112"));
    EXPECT_NE(w->lab_eqflow[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Tag(), 1);
}

TEST_P(FieldTest, ResultsOfEarlierInputsGoWhenTheWeavingFlowDoes)
{
    // Results that exist only when there is weaving flow.
    const std::vector<QLabel*> results = {w->lab_optype, w->lab_wavs,  w->lab_nwavs, w->lab_wden,
                                          w->lab_nwden,  w->lab_wlev,  w->lab_nwlev, w->lab_awavs,
                                          w->lab_awlev,  w->lab_15cap, w->lab_awden};
    auto texts = [&results] {
        QStringList t;
        for (const QLabel* label : results) t << label->text();
        return t;
    };
    const QStringList fresh = texts();
    // Flows 1000 and 600 give weaving results, recorded before the weaving flow is removed.
    Enter(w->edt_flow[0], QStringLiteral("1000"));
    Enter(w->edt_flow[2], QStringLiteral("600"));
    const QString speed = w->lab_wavs->text();
    ASSERT_FALSE(speed.isEmpty());
    ASSERT_NE(texts(), fresh);

    // Only non-weaving flow left: the calculation stops after V.
    Enter(w->edt_flow[2], QStringLiteral("0"));
    EXPECT_EQ(texts(), fresh);
    // The earlier labels return to their fresh text while V is still computed.
    EXPECT_EQ(w->lab_eqflow[0]->text(), QStringLiteral("2077")); // V is still computed
    // The weaving speed with its unit no longer appears in the report.
    EXPECT_FALSE(ReportText().contains(speed + QStringLiteral(" kph")));
    const QString path = TempPath(QStringLiteral("no-weaving.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    Main().FileSave();
    const std::vector<std::string> lines = weave::DecodeCaseLines(FileBytes(path)).lines;
    ASSERT_GE(lines.size(), 40u);
    for (size_t n = 31; n <= 39; ++n) EXPECT_EQ(lines[n - 1], "???") << "line " << n;
    EXPECT_EQ(lines[39], "0");
}

// --- saving and closing check what was typed ------------------------------------------------

TEST_P(FieldTest, SaveChecksWhatWasTypedAndKeepsItApartFromTheSaveMark)
{
    // Both flows are typed without Return, so two entries are pending.
    TypeOver(w->edt_flow[0], QStringLiteral("1000"));
    TypeOver(w->edt_flow[1], QStringLiteral("9x"));
    // Focus back in the first flow, the second changed without it.
    w->edt_flow[0]->setFocus(Qt::OtherFocusReason);
    const QString path = TempPath(QStringLiteral("typed.WEA"));
    fakes_.dialogs.saveNames.push_back(path);
    ClearRecords();
    // Saving takes every pending entry first. The first flow is accepted (q 1112), and "9x" is
    // refused with one beep and reset to 0. The file then holds 1112 and no "9x", and saving
    // clears the mark.
    Main().FileSave();
    EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{48});
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("1112"));
    EXPECT_EQ(w->edt_flow[1]->text(), QStringLiteral("0"));
    const std::string saved = FileBytes(path);
    EXPECT_NE(saved.find("1112"), std::string::npos);
    EXPECT_EQ(saved.find("9x"), std::string::npos);
    EXPECT_EQ(w->Tag(), 0);
    // Nothing is waiting any more: leaving the field checks nothing.
    ClearRecords();
    w->edt_flow[2]->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakes_.dialogs.beeps.empty());
}

TEST_P(FieldTest, CloseAsksTheFieldsQuestionBeforeItsOwn)
{
    // A pending descriptive change and a pending PHF of 0.6, below the recommendation.
    TypeOver(w->edt_anaman, QStringLiteral("Lee"));
    TypeOver(w->edt_PHF[3], QStringLiteral("0.6"));
    // Two Nos: the first answers the field's question (flags 36) and the second answers the
    // window's own close question, which carries its own caption.
    fakes_.dialogs.answers = {IDNO, IDNO};
    w->subWindow()->close();
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 2u);
    EXPECT_EQ(fakes_.dialogs.boxes[0].flags, 36);
    EXPECT_EQ(fakes_.dialogs.boxes[1].caption, QStringLiteral("QRV KALDORINE"));
}

// --- Help ---------------------------------------------------------------------------

std::vector<platform::testing::RecordedHelpCall>& HelpCalls()
{
    // The recording library is loaded once, on first use, and stays loaded for every later call.
    static QLibrary recorder(QStringLiteral(HELP_RECORDER_PATH));
    // HelpRecorderCalls returns a pointer to the recorder's list of calls, which is handed back by
    // reference so tests can clear and read it.
    auto calls = reinterpret_cast<platform::testing::HelpRecorderCallsFn>(recorder.resolve("HelpRecorderCalls"));
    return *calls();
}

// A new window whose help calls go to the recording library.
TChiForm* NewWindowWithHelpRecorder(const std::function<TChiForm*()>& newWindow)
{
    // Swaps the help library name only while the window is made and restores the previous name
    // right after.
    const QString before = platform::HtmlHelp::LibraryName();
    platform::HtmlHelp::SetLibraryName(QStringLiteral(HELP_RECORDER_PATH));
    TChiForm* window = newWindow();
    platform::HtmlHelp::SetLibraryName(before);
    return window;
}

TEST_P(FieldTest, F1OpensEachFieldsTopicAndTheHelpMenuItsPages)
{
    // A window created with the recorder in place of the help library.
    TChiForm* h = NewWindowWithHelpRecorder([this] { return NewWindow(); });
    // The recorder reads no file, but the call is made only for one that is there.
    h->HelpPath = TempPath(QStringLiteral("QUILLMEREHELP.chm"));
    // Opening for writing creates the empty file.
    QFile(h->HelpPath).open(QIODevice::WriteOnly);
    HelpCalls().clear();

    // Each field is paired with its expected topic ids, {Chinese, English}. 0 means F1 must make
    // no help call in that edition.
    const std::pair<QWidget*, std::array<unsigned, 2>> fields[] = {
        {h->edt_flow[0], {10040, 40031}},   {h->edt_PHF[1], {10071, 40032}},  {h->edt_p15flow[2], {10070, 0}},
        {h->edt_percent[1][1], {10003, 0}}, {h->edt_fhv[3], {10003, 0}},      {h->edt_nlan, {10003, 0}},
        {h->edt_width, {10003, 0}},         {h->edt_cross, {10003, 40028}},   {h->edt_wvlen, {10003, 40024}},
        {h->cbo_limit, {10003, 40025}},     {h->cbo_terr, {10003, 40027}},    {h->cbo_obs, {10003, 0}},
        {h->edt_anaman, {10003, 40012}},    {h->edt_anayear, {10003, 40019}}, {h->DateTimePicker, {10003, 40018}},
    };
    for (const auto& [field, ids] : fields) {
        HelpCalls().clear();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_F1);
        const unsigned id = ids[chinese() ? 0 : 1];
        if (id == 0) {
            EXPECT_TRUE(HelpCalls().empty()) << field->objectName().toStdString();
            continue;
        }
        ASSERT_EQ(HelpCalls().size(), 1u) << field->objectName().toStdString();
        // A field's F1 is command 15, with the topic id as data and the help path followed by
        // ">Main" as the file.
        EXPECT_EQ(HelpCalls()[0].command, 15u);
        EXPECT_EQ(HelpCalls()[0].data, id) << field->objectName().toStdString();
        EXPECT_EQ(HelpCalls()[0].file, QFile::encodeName(h->HelpPath + QStringLiteral(">Main")).toStdString());
    }

    HelpCalls().clear();
    // The Contents and Index items send commands 1 and 2 with the bare help path.
    h->HContent->trigger();
    h->HIndex->trigger();
    ASSERT_EQ(HelpCalls().size(), 2u);
    EXPECT_EQ(HelpCalls()[0].command, 1u);
    EXPECT_EQ(HelpCalls()[1].command, 2u);
    EXPECT_EQ(HelpCalls()[0].file, QFile::encodeName(h->HelpPath).toStdString());
    // About makes no help call. It emits aboutRequested once.
    QSignalSpy about(h, &TChiForm::aboutRequested);
    h->HAbout->trigger();
    EXPECT_EQ(about.count(), 1);
}

TEST_P(FieldTest, MissingHelpFileIsToldByF1AndTheHelpMenu)
{
    TChiForm* h = NewWindowWithHelpRecorder([this] { return NewWindow(); });
    // The folder "gone" is never created, so the help file cannot exist.
    h->HelpPath = TempPath(QStringLiteral("gone/QUILLMEREHELP.chm"));
    const QString text =
        (chinese() ? QStringLiteral("找不到說明檔：") : QStringLiteral("Can't find the help file: ")) + h->HelpPath;
    // Three ways to ask for help: F1 in a field, Contents and Index.
    const std::function<void()> asks[] = {
        [&] {
            h->edt_flow[0]->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(h->edt_flow[0], Qt::Key_F1);
        },
        [&] { h->HContent->trigger(); },
        [&] { h->HIndex->trigger(); },
    };
    for (const auto& ask : asks) {
        HelpCalls().clear();
        ClearRecords();
        ask();
        // Without the file, no help call is made. Each way shows one error box with MB_ICONSTOP
        // and a beep with the same code.
        EXPECT_TRUE(HelpCalls().empty());
        ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
        EXPECT_EQ(fakes_.dialogs.boxes[0].text, text);
        EXPECT_EQ(fakes_.dialogs.boxes[0].caption,
                  chinese() ? QStringLiteral("錯誤訊息視窗") : QStringLiteral("ERROR"));
        EXPECT_EQ(fakes_.dialogs.boxes[0].flags, platform::MB_ICONSTOP);
        EXPECT_EQ(fakes_.dialogs.beeps, std::vector<int>{platform::MB_ICONSTOP});
    }
}

// --- enPellworth's mix balancing --------------------------------------------------------

TEST_P(FieldTest, ShareEntryBalancesTheColumnInEnPellworthOnly)
{
    Enter(w->edt_percent[0][0], QStringLiteral("40"));
    // Joins the shares of classes 0 to 3 for movement m with slashes.
    auto column = [this](int m) {
        QStringList shares;
        for (int c = 0; c < 4; ++c)
            shares << w->edt_percent[c][m]->text();
        return shares.join(QLatin1Char('/'));
    };
    // In English, the 15 added to class 0 (25 → 40) is taken from the next class: 25 - 15 = 10. In
    // Chinese, the other shares stay as they were.
    EXPECT_EQ(column(0), chinese() ? QStringLiteral("40/25/25/25") : QStringLiteral("40/10/25/25"));
    // The equivalents, results and report follow the balanced column.
    const QString fhv = w->edt_fhv[0]->text();
    EXPECT_NE(fhv, QStringLiteral("0.535"));
    EXPECT_TRUE(ReportText().contains(fhv));
    if (!chinese()) {
        EXPECT_TRUE(ReportText().contains(QStringLiteral(">10 %")));
    }
    // Still a change for the close prompt.
    EXPECT_TRUE(w->InputsChanged());

    // An empty share becomes 0 and gives its part to the next class; what
    // depends on the shares follows.
    ClearRecords();
    // An empty share shows a box and becomes 0. In English its 10 goes to the next class: 25 + 10
    // = 35.
    Enter(w->edt_percent[1][0], QString());
    ASSERT_EQ(fakes_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(column(0), chinese() ? QStringLiteral("40/0/25/25") : QStringLiteral("40/0/35/25"));
    EXPECT_NE(w->edt_fhv[0]->text(), fhv);

    if (!chinese()) {
        // Class 3 is the last class, so its extra 5 is taken from class 0, wrapping around: 25 - 5
        // = 20.
        Enter(w->edt_percent[3][1], QStringLiteral("30"));
        EXPECT_EQ(column(1), QStringLiteral("20/25/25/30"));
        // "050" is read as 50. The extra 25 comes from class 2, which drops to 0.
        Enter(w->edt_percent[1][2], QStringLiteral("050"));
        EXPECT_EQ(column(2), QStringLiteral("25/50/0/25"));
    }
}

// --- the Edit commands -----------------------------------------------------------------

TEST_P(FieldTest, UndoRevertsEveryFieldAndSwitchesItselfOff)
{
    TypeOver(w->edt_anaman, QStringLiteral("Lee"));
    TypeOver(w->edt_nlan, QStringLiteral("4"));
    EXPECT_TRUE(Main().EditUndoItem->isEnabled());
    // Ctrl+Z in a field reaches the Undo command, not the field's own undo.
    QTest::keyClick(w->edt_nlan, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->edt_anaman->text().isEmpty());
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("2"));
    // One Undo switches both the menu item and the speedbar button off.
    EXPECT_FALSE(Main().EditUndoItem->isEnabled());
    EXPECT_FALSE(Main().sbtn_undo->isEnabled());
}

TEST_P(FieldTest, UndoIsOneLevelDeepASecondUndoBringsBackWhatTheFirstTookAway)
{
    TypeOver(w->edt_anaman, QStringLiteral("Lee"));
    TypeOver(w->edt_nlan, QStringLiteral("4"));
    // Undo is called directly and reverts both typed fields.
    Main().EditUndo();
    EXPECT_TRUE(w->edt_anaman->text().isEmpty());
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("2"));
    // Ctrl+Z in the changed lane field: its keys mark the window again, so
    // the Undo command takes it and brings back what the first Undo took.
    QTest::keyClick(w->edt_nlan, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->edt_anaman->text(), QStringLiteral("Lee"));
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("4"));
    // And once more: the undo again, never an older change.
    Main().EditUndo();
    EXPECT_TRUE(w->edt_anaman->text().isEmpty());
    EXPECT_EQ(w->edt_nlan->text(), QStringLiteral("2"));
    Main().EditUndo();
    EXPECT_EQ(w->edt_anaman->text(), QStringLiteral("Lee"));
}

TEST_P(FieldTest, DatePickerIsOneTabStopArrowsMoveInside)
{
    // The fields before and after the date in each program's tab order.
    QWidget* before = chinese() ? static_cast<QWidget*>(w->edt_junction) : w->edt_FD;
    QWidget* after = w->edt_anayear;
    QDateEdit* picker = w->DateTimePicker;
    picker->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), picker);
    // Arrows work inside: the cursor moves, Up steps the date.
    const QDate date = picker->date();
    // Left and Right move the cursor inside the date, and Up steps the date, all without leaving
    // the picker.
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Left);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_NE(picker->date(), date);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    // Tab leaves the picker in one step, going to the year field.
    QTest::keyClick(picker, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    picker->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_P(FieldTest, CopyCutAndPasteFollowTheFieldAndThePasteSwitchesCopyAndCutOff)
{
    // Clipboard text with both "\r\n" and "\n" line breaks.
    QApplication::clipboard()->setText(QStringLiteral("QRV\r\nMXPL\nline"));
    TypeOver(w->edt_compan, QStringLiteral("Tam"));
    w->edt_compan->selectAll();
    // MouseUp with any button; a descriptive field need not have the focus.
    QTest::mouseRelease(w->edt_compan, Qt::MiddleButton);
    EXPECT_TRUE(Main().EditCopyItem->isEnabled());
    EXPECT_TRUE(Main().sbtn_cut->isEnabled());
    EXPECT_TRUE(Main().EditPasteItem->isEnabled());

    // A geometry field without the focus changes nothing.
    QTest::mouseRelease(w->edt_width, Qt::MiddleButton);
    EXPECT_TRUE(Main().EditCopyItem->isEnabled());

    // Copy takes the selected text of the descriptive field.
    Main().EditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tam"));
    QApplication::clipboard()->setText(QStringLiteral("QRV\r\nMXPL\nline"));
    w->edt_compan->selectAll();
    // Ctrl+V turns each line break into one blank: "\r\n" and "\n" alike become a single space.
    QTest::keyClick(w->edt_compan, Qt::Key_V, Qt::ControlModifier);
    // Line breaks become blanks: the case file is read line by line.
    EXPECT_EQ(w->edt_compan->text(), QStringLiteral("QRV MXPL line"));
    // After the paste no text is selected, so Copy and Cut go off while Paste stays on.
    EXPECT_FALSE(Main().EditCopyItem->isEnabled());
    EXPECT_FALSE(Main().sbtn_cut->isEnabled());
    EXPECT_TRUE(Main().EditPasteItem->isEnabled());

    // A plain click leaves no selection: Copy and Cut stay off.
    QTest::mouseClick(w->edt_compan, Qt::LeftButton);
    EXPECT_FALSE(Main().EditCutItem->isEnabled());
    w->edt_compan->selectAll();
    // Cut empties the field and puts its text on the clipboard.
    Main().EditCut();
    EXPECT_TRUE(w->edt_compan->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("QRV MXPL line"));

    // Pasted text in a numeric field waits for Enter or the leave.
    w->edt_flow[0]->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(QStringLiteral("800"));
    w->edt_flow[0]->selectAll();
    // Pasted text is not taken at once: q stays 0 until Return. Then 800 / 0.9 = 888.9, shown as
    // 889.
    Main().EditPaste();
    EXPECT_EQ(w->edt_flow[0]->text(), QStringLiteral("800"));
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("0"));
    QTest::keyClick(w->edt_flow[0], Qt::Key_Return);
    EXPECT_EQ(w->edt_p15flow[0]->text(), QStringLiteral("889"));
}

// --- a whole case typed in ----------------------------------------------------------------

class WorkedExampleTest : public WindowTest {
protected:
    // Takes a std::string and has no Delete branch. An empty text only selects and presses Return,
    // which leaves the old text in place.
    void Enter(QWidget* field, const std::string& text)
    {
        field->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(field);
        (combo ? combo->lineEdit() : static_cast<QLineEdit*>(field))->selectAll();
        TypeText(field, QString::fromStdString(text));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Skips fields already showing the case's text, so values equal to the defaults make no entry.
    void EnterIfDifferent(QLineEdit* field, const std::string& text)
    {
        if (field->text().toStdString() != text) Enter(field, text);
    }
};

TEST_P(WorkedExampleTest, TypedCaseEndsInTheGoldenReport)
{
    // The English edition gets the short date format M/d/yyyy before the window exists, so the
    // report's date is written in that format.
    if (!chinese()) fakes_.clock.shortDateFormat = QStringLiteral("M/d/yyyy");
    const QString dir = GoldenDir("calc", edition());
    const GoldenCase golden = LoadGoldenCase((dir + "/fields.txt").toStdString());
    const weave::CaseFields& g = golden.fields;
    // Watermark and logo paths come from the golden context, so the report refers to the same
    // files as the expected one.
    Main().WatermarkPath = QString::fromStdString(golden.context.watermarkPath);
    Main().LogoPath = QString::fromStdString(golden.context.logoPath);
    TChiForm* w = NewWindow();

    const std::pair<QLineEdit*, std::string> descriptive[] = {
        {w->edt_anaman, g.anaman},   {w->edt_compan, g.compan},           {w->edt_anatime, g.anatime},
        {w->edt_FD, g.FD},           {w->edt_junction, g.junction},       {w->edt_jurisdict, g.jurisdict},
        {w->edt_anayear, g.anayear}, {w->edt_prodescript, g.prodescript},
    };
    // Descriptive fields are always entered, so each one's Return rebuilds the report with its
    // text.
    for (const auto& [field, text] : descriptive)
        Enter(field, text);

    EnterIfDifferent(w->edt_nlan, g.nlan);
    EnterIfDifferent(w->edt_width, g.width);
    EnterIfDifferent(w->edt_cross, g.cross);
    // One Down press moves the combo from the item a new window shows to the next one.
    if (g.obs == 1) {
        w->cbo_obs->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w->cbo_obs, Qt::Key_Down);
    }
    if (g.terr == 1) {
        w->cbo_terr->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w->cbo_terr, Qt::Key_Down);
    }
    EnterIfDifferent(w->edt_grad, g.grad);
    EnterIfDifferent(w->edt_wvlen, g.wvlen);
    if (w->cbo_limit->currentText().toStdString() != g.limit) Enter(w->cbo_limit, g.limit);

    for (size_t m = 0; m < 4; ++m) {
        // The PHF is entered before the flow, so q is computed from the case's PHF.
        EnterIfDifferent(w->edt_PHF[m], g.PHF[m]);
        Enter(w->edt_flow[m], g.flow[m]);
        // Where q from Q is one higher than the case's, the case's q was typed.
        EnterIfDifferent(w->edt_p15flow[m], g.p15flow[m]);
        // Typing the case's q must not have moved Q off the case's flow.
        EXPECT_EQ(w->edt_flow[m]->text().toStdString(), g.flow[m]);
    }
    bool shareEntered = false;
    for (size_t c = 0; c < 4; ++c)
        for (size_t m = 0; m < 4; ++m)
            if (w->edt_percent[c][m]->text().toStdString() != g.percent[c][m]) {
                Enter(w->edt_percent[c][m], g.percent[c][m]);
                shareEntered = true;
            }
    // The equivalents are computed at the first share entry: the same share
    // typed again does it.
    if (!shareEntered) Enter(w->edt_percent[0][0], g.percent[0][0]);

    // A whole valid case raises no box or beep.
    EXPECT_TRUE(fakes_.dialogs.boxes.empty());
    EXPECT_TRUE(fakes_.dialogs.beeps.empty());
    // The values read from the controls must equal the computed values stored in the case.
    const weave::CaseFields shown = w->ReadControls();
    EXPECT_EQ(shown.fsp, g.fsp);
    EXPECT_EQ(shown.p15flow, g.p15flow);
    EXPECT_EQ(shown.pcu, g.pcu);
    EXPECT_EQ(shown.fhv, g.fhv);
    EXPECT_EQ(shown.eqflow, g.eqflow);
    EXPECT_EQ(shown.cap15, g.cap15);
    // The report must match the golden file byte for byte, with the program directory filled into
    // the expected text.
    EXPECT_EQ(FileBytes(w->ReportFile),
              WithProgramDir(ReadBytes((dir + "/expected.htm").toStdString()), golden.context.programDir));
}

// Both suites run once per edition, and EditionParamName names each instance.
INSTANTIATE_TEST_SUITE_P(Editions, FieldTest, ::testing::Values(Edition::Chinese, Edition::English), EditionParamName);
INSTANTIATE_TEST_SUITE_P(Editions, WorkedExampleTest, ::testing::Values(Edition::Chinese, Edition::English),
                         EditionParamName);

} // namespace
