/*
 * Tests the input-rule layer of the weave program with GoogleTest: CheckInput's path, value and
 * up-down position for every field, the message boxes, beeps and help ids per edition, the reset
 * and follow-up data after a rejected or accepted entry, up-down positions and clicks, the
 * peak-flow links between Q, PHF and q, and the free-flow speed derived from the speed limit. Most
 * tests run the same expectations under both Edition::Chinese and Edition::English, and the
 * table-driven tests rely on AllRules() listing one rule per field.
 */
#include "weave/InputRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace weave;

namespace {

// Gives the field's control name from its rule, used only to label failures in SCOPED_TRACE and
// stream output.
const char* Name(InputField f) { return Rule(f).control; }

// ---------------------------------------------------------------------------
// The check's path for every field: in range, bounds, beyond them, the
// recommended range, characters, empty and texts that do not convert. The
// path is the same in both programs.

struct PathCase {
    InputField field;
    // The raw text as typed in the control, handed to CheckInput unchanged, so spaces, signs and
    // exponents are part of the case.
    const char* text;
    // The path CheckInput must report for this text in both editions.
    CheckPath path;
    double value;  // Accepted and SoftLimit
    int position;  // Accepted and SoftLimit; -1 none
};

// One-letter aliases keep each table row on one line; the test body compares against A and S to
// decide when value and position are checked.
constexpr auto A = CheckPath::Accepted;
constexpr auto E = CheckPath::Empty;
constexpr auto B = CheckPath::BadCharacters;
constexpr auto R = CheckPath::OutOfRange;
constexpr auto S = CheckPath::SoftLimit;

// Value and position are only compared on A and S rows, so the other rows carry 0 and -1. Position
// is -1 where the field has no up-down (Flow, P15Flow, Share, Fhv, Limit) and is the value times
// the up-down scale, rounded up, otherwise: PHF "0.749" gives 74.9, which becomes 75, and Width
// "3.601" gives 360.1, which becomes 361. A leading minus is bad characters for Flow, Share and
// Width, while Grade accepts "-0" and finds "-1" out of range.
const PathCase kPathCases[] = {
    {InputField::Flow, "1000", A, 1000, -1},
    {InputField::Flow, "0", A, 0, -1},
    {InputField::Flow, "99999", A, 99999, -1},
    {InputField::Flow, "100000", R, 0, -1},
    {InputField::Flow, "99999999999999", R, 0, -1}, // too large for a whole number: still out of range
    {InputField::Flow, "", E, 0, -1},
    {InputField::Flow, "10a0", B, 0, -1},
    {InputField::Flow, "-5", B, 0, -1},
    {InputField::Flow, "1.5", B, 0, -1},
    {InputField::Flow, " 10", B, 0, -1},

    {InputField::PHF, "0.9", A, 0.9, 90},
    {InputField::PHF, "0.75", A, 0.75, 75},
    {InputField::PHF, "0.8", A, 0.8, 80},
    {InputField::PHF, ".9", A, 0.9, 90},
    {InputField::PHF, "1", A, 1, 100},
    {InputField::PHF, "1.00", A, 1, 100},
    {InputField::PHF, "0.7", S, 0.7, 70},
    {InputField::PHF, "0.55", S, 0.55, 55},
    {InputField::PHF, "0.25", S, 0.25, 25},
    {InputField::PHF, "0.749", S, 0.749, 75},
    {InputField::PHF, "1.2", R, 0, -1},
    {InputField::PHF, "0.2", R, 0, -1},
    {InputField::PHF, "1.001", R, 0, -1},
    {InputField::PHF, "0..8", B, 0, -1},
    {InputField::PHF, ".", B, 0, -1},
    {InputField::PHF, "-0.9", B, 0, -1},
    {InputField::PHF, "9e-1", B, 0, -1},
    {InputField::PHF, "", E, 0, -1},

    {InputField::P15Flow, "500", A, 500, -1},
    {InputField::P15Flow, "0", A, 0, -1},
    {InputField::P15Flow, "99999", A, 99999, -1},
    {InputField::P15Flow, "100000", R, 0, -1},
    {InputField::P15Flow, "", E, 0, -1},
    {InputField::P15Flow, "5x", B, 0, -1},

    {InputField::Share, "40", A, 40, -1},
    {InputField::Share, "0", A, 0, -1},
    {InputField::Share, "100", A, 100, -1},
    {InputField::Share, "050", A, 50, -1},
    {InputField::Share, "101", R, 0, -1},
    {InputField::Share, "", E, 0, -1},
    {InputField::Share, "-1", B, 0, -1},
    {InputField::Share, "2.5", B, 0, -1},

    {InputField::Fhv, "0.1", A, 0.1, -1},
    {InputField::Fhv, "3", A, 3, -1},
    {InputField::Fhv, "0.0951", A, 0.0951, -1},
    {InputField::Fhv, "0.095", R, 0, -1}, // below the double nearest 0.095
    {InputField::Fhv, "0.09", R, 0, -1},
    {InputField::Fhv, "3.01", R, 0, -1},
    {InputField::Fhv, ".", B, 0, -1},
    {InputField::Fhv, "1e0", B, 0, -1},
    {InputField::Fhv, "", E, 0, -1},

    {InputField::Lanes, "2", A, 2, -1}, // the associated up-down follows by itself
    {InputField::Lanes, "6", A, 6, -1},
    {InputField::Lanes, "7", R, 0, -1},
    {InputField::Lanes, "0", R, 0, -1},
    {InputField::Lanes, "2.0", B, 0, -1},
    {InputField::Lanes, "", E, 0, -1},

    {InputField::Width, "3", A, 3, 300},
    {InputField::Width, "5", A, 5, 500},
    {InputField::Width, "3.75", A, 3.75, 375},
    {InputField::Width, "3.601", A, 3.601, 361},
    {InputField::Width, "2.99", R, 0, -1},
    {InputField::Width, "5.001", R, 0, -1},
    {InputField::Width, "3.7.5", B, 0, -1},
    {InputField::Width, "-3", B, 0, -1},
    {InputField::Width, ".", B, 0, -1},
    {InputField::Width, "", E, 0, -1},

    {InputField::Cross, "0", A, 0, 0},
    {InputField::Cross, "5", A, 5, 50},
    {InputField::Cross, "2.0", A, 2, 20},
    {InputField::Cross, "0.05", A, 0.05, 1},
    {InputField::Cross, "5.1", R, 0, -1},
    {InputField::Cross, "1,5", B, 0, -1},
    {InputField::Cross, "", E, 0, -1},

    {InputField::Grade, "3.5", A, 3.5, 35},
    {InputField::Grade, "7", A, 7, 70},
    {InputField::Grade, "0.0", A, 0, 0},
    {InputField::Grade, "-0", A, 0, 0},
    {InputField::Grade, "-1", R, 0, -1},
    {InputField::Grade, "7.1", R, 0, -1},
    {InputField::Grade, "-0.5", R, 0, -1}, // more than 3 characters
    {InputField::Grade, "0.05", R, 0, -1},
    {InputField::Grade, ".", B, 0, -1},
    {InputField::Grade, "-", B, 0, -1},
    {InputField::Grade, "-.", B, 0, -1},
    {InputField::Grade, "1-", B, 0, -1},
    {InputField::Grade, "--1", B, 0, -1},
    {InputField::Grade, "", E, 0, -1},

    {InputField::WvLen, "1", A, 1, 1},
    {InputField::WvLen, "760", A, 760, 760},
    {InputField::WvLen, "761", S, 761, 761},
    {InputField::WvLen, "800", S, 800, 800},
    {InputField::WvLen, "801", R, 0, -1},
    {InputField::WvLen, "0", R, 0, -1},
    {InputField::WvLen, "5a", B, 0, -1},
    {InputField::WvLen, "", E, 0, -1},

    {InputField::Limit, "80", A, 80, -1},
    {InputField::Limit, "110", A, 110, -1},
    {InputField::Limit, "090", A, 90, -1},
    {InputField::Limit, "79", R, 0, -1},
    {InputField::Limit, "111", R, 0, -1},
    {InputField::Limit, "0100", R, 0, -1}, // more than 3 characters
    {InputField::Limit, "abc", B, 0, -1},
    {InputField::Limit, "9.", B, 0, -1},
    {InputField::Limit, "", E, 0, -1},
};

// Each row is checked under both editions, so the path, value and position must not depend on the
// edition.
TEST(CheckInput, PathValueAndPositionOfEveryField)
{
    for (const Edition edition : {Edition::Chinese, Edition::English}) {
        for (const PathCase& c : kPathCases) {
            SCOPED_TRACE(std::string(Name(c.field)) + " \"" + c.text + "\""
                         + (edition == Edition::English ? " en" : " zh"));
            // The outcome's message fields are ignored here;
            // MessagesCaptionsFlagsAndBeepsPerProgram checks them.
            const CheckOutcome o = CheckInput(c.field, c.text, edition);
            EXPECT_EQ(o.path, c.path);
            // Only accepted and soft-limit outcomes carry a meaningful value and position.
            if (c.path == A || c.path == S) {
                EXPECT_DOUBLE_EQ(o.value, c.value);
                EXPECT_EQ(o.position, c.position);
            }
        }
    }
}

// Every field has a case on each of its paths.
TEST(CheckInput, TableCoversEveryPathOfEveryField)
{
    // For each rule, marks which paths have at least one row in kPathCases for that field.
    for (const InputRule& r : AllRules()) {
        SCOPED_TRACE(r.control);
        // Indexed by the path's integer value, so this test assumes the five paths cast to 0..4
        // with the soft-limit path at 4.
        bool seen[5] = {};
        for (const PathCase& c : kPathCases)
            if (c.field == r.field) seen[static_cast<int>(c.path)] = true;
        // The four paths at indexes 0 to 3 must each have a row for every field.
        EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
        // A soft-limit row must exist exactly when the rule has a recommended range, so a new soft
        // limit without a test case, or a stray S row, fails here.
        EXPECT_EQ(seen[4], r.soft != Soft::None);
    }
}

// ---------------------------------------------------------------------------
// What each path shows, per program: the exact texts, captions, flags, the
// beep, and the help id.

struct Shown {
    InputField field;
    Edition edition;
    // A null entry means an empty text only beeps and shows no box. This holds for Flow and
    // P15Flow in both editions.
    const char* empty; // nullptr: the beep alone
    const char* range;
    const char* question; // nullptr: no recommended range
    // The help id HelpId returns for the field and edition; several English entries expect 0.
    int helpId;
};

// Two rows per field, Chinese then English. The texts are compared byte for byte with the
// outcome's box text, so spelling and full-width punctuation must match exactly.
const Shown kShown[] = {
    {InputField::Flow, Edition::Chinese, nullptr, "尖峰小時流率範圍:0 ～ 99999 vph", nullptr, 10040},
    {InputField::Flow, Edition::English, nullptr, "Peak-Hour Flow Rate Range:0~99999(vph)", nullptr, 40031},
    {InputField::PHF, Edition::Chinese, "輸入尖峰小時係數", "尖峰小時係數範圍:0.25 ～ 1.00(建議範圍：0.75~1.00)",
     "超過建議值域(0.75~1.00)，是否確定繼續?", 10071},
    {InputField::PHF, Edition::English, "Enter Peak Hour Factor!",
     "Peak Hour Factor Range:0.25 ～ 1.00(Recommanded：0.75~1.00)", "Out of Recommanded Value(0.75~1.00),Continue?",
     40032},
    {InputField::P15Flow, Edition::Chinese, nullptr, "尖峰15分鐘流率範圍0 ～ 99999 vph", nullptr, 10070},
    {InputField::P15Flow, Edition::English, nullptr, "Peak 15-min Flow Rate Range:0~99999(vph)", nullptr, 0},
    {InputField::Share, Edition::Chinese, "輸入車種比例值", "車種比例範圍:0 ～ 100(%)", nullptr, 10003},
    {InputField::Share, Edition::English, "Enter % of Vehicle Type!", "% of Vehicle Type Range:0 ～ 100(%)", nullptr, 0},
    {InputField::Fhv, Edition::Chinese, "輸入車種調整因素", "車種調整因素範圍0.1 ～ 3.0", nullptr, 10003},
    {InputField::Fhv, Edition::English, "Enter Heavy Vehicle Adjustment Factor(fhv)!",
     "Heavy Vehicle Adjustment Factor(fhv) Range:0.1 ～ 3.0", nullptr, 0},
    {InputField::Lanes, Edition::Chinese, "輸入車道數", "車道數範圍:2 ～ 6(正整數)", nullptr, 10003},
    {InputField::Lanes, Edition::English, "Enter Number of Lanes!", "Number of Lanes Range:2~6(positive integer)",
     nullptr, 0},
    {InputField::Width, Edition::Chinese, "輸入車道寬", "車道寬範圍:3.00 ～ 5.00(m)", nullptr, 10003},
    {InputField::Width, Edition::English, "Enter Lane Width!", "Lane Width Range：3.0~5.00(m)", nullptr, 0},
    {InputField::Cross, Edition::Chinese, "輸入橫向淨距", "橫向淨距範圍:0.0 ～ 5.0", nullptr, 10003},
    {InputField::Cross, Edition::English, "Enter Lateral Clearance!", "Lateral Clearance Range：0.0~5.0(m)", nullptr,
     40028},
    {InputField::Grade, Edition::Chinese, "輸入坡度", "坡度範圍:0.0 ～ 7.0(%)", nullptr, 10003},
    {InputField::Grade, Edition::English, "Enter Grade!", "Grade Range:0.0 ～ 7.0(%)", nullptr, 40028},
    {InputField::WvLen, Edition::Chinese, "輸入交織路段長度", "交織路段長度範圍:1 ～ 800 (建議範圍:1～760)",
     "超過建議值域(1~760)，是否確定繼續?", 10003},
    {InputField::WvLen, Edition::English, "Enter Weaving Segment Length!",
     "Weaving Segment Length Range:1～800(m)(Recommanded:1~760)", "Out Of Recommanded Value(1~760),Continue?", 40024},
    {InputField::Limit, Edition::Chinese, "輸入行車速限", "行車速限範圍:80 ～ 110 (km/hr)", nullptr, 10003},
    {InputField::Limit, Edition::English, "Enter Speed Limit!", "Speed Limit Range:80 ～ 110 (kph)", nullptr, 40025},
};

// A text that takes each path, per field.
struct PathTexts { const char* bad; const char* range; const char* soft; };
// Returns one bad text, one out-of-range text and, only for fields with a recommended range, one
// soft-limit text; soft is null elsewhere.
PathTexts TextsFor(InputField f)
{
    switch (f) {
    case InputField::PHF: return {"0..8", "1.2", "0.7"};
    case InputField::Fhv: return {"a", "3.01", nullptr};
    case InputField::Lanes: return {"a", "7", nullptr};
    case InputField::Width: return {"a", "2.99", nullptr};
    case InputField::Cross: return {"a", "5.1", nullptr};
    case InputField::Grade: return {"a", "7.1", nullptr};
    case InputField::WvLen: return {"a", "801", "761"};
    case InputField::Limit: return {"a", "79", nullptr};
    case InputField::Share: return {"a", "101", nullptr};
    // Covers Flow and P15Flow, whose ranges both end at 99999, so "100000" is out of range for
    // each.
    default: return {"a", "100000", nullptr};
    }
}

TEST(CheckInput, MessagesCaptionsFlagsAndBeepsPerProgram)
{
    // Ties the table to the field count so a new field without both edition rows fails before the
    // loop.
    ASSERT_EQ(std::size(kShown), 2u * kInputFields);
    for (const Shown& s : kShown) {
        // The caption for empty and out-of-range boxes depends on the edition, while the
        // soft-limit question at the end of the loop uses "Warning" in both.
        const std::string warning = s.edition == Edition::English ? "Warning" : "警告訊息視窗";
        SCOPED_TRACE(std::string(Name(s.field)) + (s.edition == Edition::English ? " en" : " zh"));
        const PathTexts t = TextsFor(s.field);

        // An empty text always beeps; whether a box follows comes from the kShown row.
        const CheckOutcome empty = CheckInput(s.field, "", s.edition);
        EXPECT_TRUE(empty.beep);
        // An ASSERT failure returns from the whole test, so the remaining rows are skipped after
        // it.
        ASSERT_EQ(empty.box.has_value(), s.empty != nullptr);
        if (s.empty) {
            EXPECT_EQ(empty.box->text, s.empty);
            EXPECT_EQ(empty.box->caption, warning);
            EXPECT_EQ(empty.box->flags, 48);
        }

        // Bad characters only beep and never show a box, in either edition.
        const CheckOutcome bad = CheckInput(s.field, t.bad, s.edition);
        EXPECT_EQ(bad.path, CheckPath::BadCharacters);
        EXPECT_TRUE(bad.beep);
        EXPECT_FALSE(bad.box.has_value());

        // Out of range both beeps and shows the range text with the same flags as the empty box.
        const CheckOutcome range = CheckInput(s.field, t.range, s.edition);
        EXPECT_EQ(range.path, CheckPath::OutOfRange);
        EXPECT_TRUE(range.beep);
        ASSERT_TRUE(range.box.has_value());
        EXPECT_EQ(range.box->text, s.range);
        EXPECT_EQ(range.box->caption, warning);
        EXPECT_EQ(range.box->flags, 48);

        // TextsFor and kShown must agree on which fields have a recommended range.
        ASSERT_EQ(t.soft != nullptr, s.question != nullptr);
        if (t.soft) {
            const CheckOutcome soft = CheckInput(s.field, t.soft, s.edition);
            EXPECT_EQ(soft.path, CheckPath::SoftLimit);
            EXPECT_FALSE(soft.beep); // the question comes without a sound
            ASSERT_TRUE(soft.box.has_value());
            EXPECT_EQ(soft.box->text, s.question);
            // Unlike the other boxes, the soft-limit question keeps the caption "Warning" and uses
            // flags 36 in the Chinese edition too.
            EXPECT_EQ(soft.box->caption, "Warning");
            EXPECT_EQ(soft.box->flags, 36);
        }

        // A field's own reset text must itself be accepted. Fhv has no reset text, so "1", which
        // lies inside its range of 0.1 to 3, is used instead.
        const CheckOutcome ok = CheckInput(s.field, Rule(s.field).hasResetText ? Rule(s.field).resetText : "1",
                                           s.edition);
        EXPECT_EQ(ok.path, CheckPath::Accepted);
        EXPECT_FALSE(ok.beep);
        EXPECT_FALSE(ok.box.has_value());

        // The help id comes from HelpId rather than from CheckInput's outcome.
        EXPECT_EQ(HelpId(s.field, s.edition), s.helpId);
    }
}

// Each field's reset data must be the same whether the text is empty, has bad characters or is out
// of range, so all three are fed in the loop below.
TEST(CheckInput, ResetTextsPositionsAndFollowUps)
{
    struct Case {
        InputField field;
        bool hasText;
        const char* text;
        int position;
        Link link;
        // A bit set of follow-up steps, built from the kThen constants.
        unsigned then;
    } cases[] = {
        {InputField::Flow, true, "0", -1, Link::ZeroFlowAndP15, kThenCalculate | kThenReport},
        {InputField::PHF, true, "0.9", 90, Link::P15FromDefaultPhf, kThenCalculate | kThenReport},
        {InputField::P15Flow, true, "0", -1, Link::ZeroFlowAndP15, kThenCalculate | kThenReport},
        // An empty or bad share is followed like an out-of-range one.
        {InputField::Share, true, "0", -1, Link::None, kThenUpdatePce | kThenCalculate | kThenReport},
        // A rejected fhv gives way to the computed one.
        {InputField::Fhv, false, "", -1, Link::None, kThenUpdatePce | kThenCalculate | kThenReport},
        {InputField::Lanes, true, "2", 2, Link::None, kThenCalculate | kThenReport},
        {InputField::Width, true, "3.75", 375, Link::None, kThenCalculate | kThenReport},
        {InputField::Cross, true, "2.0", 20, Link::None, kThenCalculate | kThenReport},
        {InputField::Grade, true, "0.0", 0, Link::None, kThenUpdatePce | kThenCalculate | kThenReport},
        {InputField::WvLen, true, "500", 500, Link::None, kThenCalculate | kThenReport},
        {InputField::Limit, true, "90", -1, Link::DefaultFreeFlowSpeed, kThenReport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.field));
        // "x" serves as the bad text for every field; the out-of-range text is the field's entry
        // from TextsFor.
        for (const char* text : {"", "x", TextsFor(c.field).range}) {
            const CheckOutcome o = CheckInput(c.field, text, Edition::Chinese);
            // Fhv alone has no reset text, so its text is not compared.
            EXPECT_EQ(o.hasResetText, c.hasText);
            if (c.hasText) {
                EXPECT_EQ(o.resetText, c.text);
            }
            // Flow, P15Flow, Share and Limit reset no up-down, so they expect -1.
            EXPECT_EQ(o.resetPosition, c.position);
            EXPECT_EQ(o.linkReset, c.link);
            EXPECT_EQ(o.thenReset, c.then);
        }
    }
    // The same text is the free-flow speed set after a bad limit text in
    // FreeFlowSpeed.EmptyAndNonNumericTexts.
    EXPECT_EQ(std::string(kResetFreeFlowSpeed), "97.0");
}

// Checks the link and follow-up data on the accepted path, which differs from the reset data
// tested above.
TEST(CheckInput, FollowUpsOfAcceptedEntries)
{
    // Q links q only when both are positive; PHF links q always; q links Q.
    EXPECT_EQ(CheckInput(InputField::Flow, "1000", Edition::Chinese).linkAccepted, Link::P15FromFlowIfPositive);
    // "0.8" lies inside the recommended range, so this is the plain accepted path.
    EXPECT_EQ(CheckInput(InputField::PHF, "0.8", Edition::Chinese).linkAccepted, Link::P15FromFlow);
    EXPECT_EQ(CheckInput(InputField::P15Flow, "500", Edition::Chinese).linkAccepted, Link::FlowFromP15);
    // A declined PHF question resets and still recalculates.
    const CheckOutcome phf = CheckInput(InputField::PHF, "0.7", Edition::English);
    EXPECT_EQ(phf.linkReset, Link::P15FromDefaultPhf);
    // Only the calculate and report bits are checked, so other bits in thenReset do not affect
    // this expectation.
    EXPECT_EQ(phf.thenReset & (kThenCalculate | kThenReport), kThenCalculate | kThenReport);
    // An accepted fhv stands: no UpdatePceAndFhv to overwrite it.
    EXPECT_EQ(CheckInput(InputField::Fhv, "0.8", Edition::Chinese).thenAccepted, kThenCalculate | kThenReport);
    // The passenger-car equivalents follow an accepted grade.
    EXPECT_TRUE(CheckInput(InputField::Grade, "3.5", Edition::Chinese).thenAccepted & kThenUpdatePce);
}

// Texts take the accepted, empty, bad-character and out-of-range paths in turn. Only the English
// edition's Share field sets kThenBalance, and it sets it in both the accepted and the reset
// follow-ups.
TEST(CheckInput, OnlyEnPellworthBalancesTheShareColumnOnEveryPath)
{
    for (const char* text : {"40", "", "4x", "101"}) {
        SCOPED_TRACE(text);
        const CheckOutcome en = CheckInput(InputField::Share, text, Edition::English);
        const CheckOutcome zh = CheckInput(InputField::Share, text, Edition::Chinese);
        EXPECT_TRUE(en.thenAccepted & kThenBalance);
        EXPECT_TRUE(en.thenReset & kThenBalance);
        EXPECT_FALSE(zh.thenAccepted & kThenBalance);
        EXPECT_FALSE(zh.thenReset & kThenBalance);
    }
    // No other field sets kThenBalance in the English edition; an empty text is used to reach the
    // reset follow-ups.
    for (const InputRule& r : AllRules()) {
        if (r.field == InputField::Share) continue;
        const CheckOutcome o = CheckInput(r.field, "", Edition::English);
        EXPECT_FALSE((o.thenAccepted | o.thenReset) & kThenBalance) << r.control;
    }
}

TEST(CheckInput, GatesAndUpDownRanges)
{
    // modifiedGate is set on every rule except Lanes and Limit.
    for (const InputRule& r : AllRules())
        EXPECT_EQ(r.modifiedGate, r.field != InputField::Lanes && r.field != InputField::Limit) << r.control;
    // Bounds are in up-down units, the value times the field's scale: PHF 0.25 to 1.00 gives 25 to
    // 100, and Width 3 to 5 gives 300 to 500. WvLen steps by 10 per click.
    struct Case { InputField f; int min, max, increment, reset; } cases[] = {
        {InputField::PHF, 25, 100, 1, 90},   {InputField::Lanes, 2, 6, 1, 2}, {InputField::Width, 300, 500, 1, 375},
        {InputField::Cross, 0, 50, 1, 20},   {InputField::Grade, 0, 70, 1, 0}, {InputField::WvLen, 1, 800, 10, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.f));
        ASSERT_TRUE(Rule(c.f).upDown.has_value());
        const UpDownRule& u = *Rule(c.f).upDown;
        EXPECT_EQ(u.min, c.min);
        EXPECT_EQ(u.max, c.max);
        EXPECT_EQ(u.increment, c.increment);
        EXPECT_EQ(u.resetPosition, c.reset);
    }
    // Limit has no up-down even though Lanes, the other field without the gate, does.
    for (InputField f : {InputField::Flow, InputField::P15Flow, InputField::Share, InputField::Fhv, InputField::Limit})
        EXPECT_FALSE(Rule(f).upDown.has_value()) << Name(f);
}

// The other inputs all share help id 10003 in the Chinese edition and have their own ids in
// English, with Obstacle at 0.
TEST(HelpIds, OtherInputs)
{
    struct Case { OtherInput input; int en; } cases[] = {
        {OtherInput::Anaman, 40012},    {OtherInput::Compan, 40013},  {OtherInput::Jurisdict, 40014},
        {OtherInput::Anatime, 40015},   {OtherInput::FD, 40016},      {OtherInput::Junction, 40017},
        {OtherInput::Date, 40018},      {OtherInput::Anayear, 40019}, {OtherInput::Prodescript, 40020},
        {OtherInput::Terrain, 40027},   {OtherInput::Obstacle, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpId(c.input, Edition::Chinese), 10003);
        EXPECT_EQ(HelpId(c.input, Edition::English), c.en);
    }
}

// ---------------------------------------------------------------------------
// Up-down positions from texts.

TEST(UpDownPosition, FromTheDecimalDigits)
{
    // Positions come from the decimal digits and round up, not from a binary product. "0.555" with
    // scale 100 gives 55.5, which becomes 56. "-0.55" with scale 10 gives -5.5, which rounds up to
    // -5. "2.5" with scale 1 gives 3. A trailing space, an exponent and a plus sign are read, and
    // a result past the int range stops at 2147483647.
    struct Case { const char* text; int scale; int position; } cases[] = {
        {"0.55", 100, 55}, // ⌈0.55 × 100⌉ in binary gives 56
        {"0.56", 100, 56}, // and 57 here
        {"0.8", 100, 80},   {"0.9", 100, 90},   {"1", 100, 100},   {"0.555", 100, 56}, {"0.5500", 100, 55},
        {".9", 100, 90},    {"0.9 ", 100, 90},  {"3.5", 10, 35},   {"3.75", 100, 375}, {"5", 100, 500},
        {"2.0", 10, 20},    {"0.05", 10, 1},    {"-0", 10, 0},     {"-0.5", 10, -5},   {"-0.55", 10, -5},
        {"3", 1, 3},        {"2.5", 1, 3},      {"9e-1", 100, 90}, {"+0.3", 10, 3},
        {"99999999999999999999", 100, 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(UpDownPosition(c.text, c.scale), c.position) << c.text;
    // Texts with no digits, or with a second dot or a comma, give no position.
    for (const char* text : {"", ".", "-", "abc", "0..8", "1,5"}) EXPECT_FALSE(UpDownPosition(text, 100)) << text;
}

TEST(UpDownPosition, EveryPhfHundredthGivesItsOwnPosition)
{
    for (int p = 25; p <= 100; ++p) {
        char text[16];
        // Formats each hundredth as the user would type it, from "0.25" up to "1.00".
        std::snprintf(text, sizeof text, "%d.%02d", p / 100, p % 100);
        // The field overload uses the field's own scale, so every one of the 76 PHF steps must map
        // back to its own position without binary drift.
        EXPECT_EQ(UpDownPosition(InputField::PHF, text), p) << text;
    }
}

TEST(UpDownPosition, OfAFieldStaysInItsRange)
{
    // The field overload clamps to the up-down range: 1.2 × 100 = 120 becomes 100, and 0.1 × 100 =
    // 10 becomes 25.
    EXPECT_EQ(UpDownPosition(InputField::PHF, "1.2"), 100);
    EXPECT_EQ(UpDownPosition(InputField::PHF, "0.1"), 25);
    // Lanes has scale 1, so 2.5 rounds up to 3.
    EXPECT_EQ(UpDownPosition(InputField::Lanes, "2.5"), 3);
    EXPECT_EQ(UpDownPosition(InputField::Grade, "3.5"), 35);
    // -1 × 10 = -10 is clamped to the Grade minimum of 0.
    EXPECT_EQ(UpDownPosition(InputField::Grade, "-1"), 0);
    EXPECT_EQ(UpDownPosition(InputField::Width, "3.75"), 375);
    EXPECT_EQ(UpDownPosition(InputField::WvLen, "900"), 800);
    // A field without an up-down gives no position for any text.
    EXPECT_FALSE(UpDownPosition(InputField::Flow, "5"));
    EXPECT_FALSE(UpDownPosition(InputField::Width, "abc"));
}

// ---------------------------------------------------------------------------
// Up-down clicks.

TEST(UpDownClick, TextsAndQuestions)
{
    // The text is the position divided by the scale with trailing zeros dropped: PHF 90 gives
    // "0.9", Width 300 gives "3" and 301 gives "3.01". ask is set only below PHF 75 or above WvLen
    // 760, the bounds of their recommended ranges.
    struct Case { InputField field; int position; const char* text; bool ask; } cases[] = {
        {InputField::PHF, 90, "0.9", false},    {InputField::PHF, 75, "0.75", false},
        {InputField::PHF, 100, "1", false},     {InputField::PHF, 74, "0.74", true},
        {InputField::PHF, 25, "0.25", true},    {InputField::Width, 375, "3.75", false},
        {InputField::Width, 300, "3", false},   {InputField::Width, 500, "5", false},
        {InputField::Width, 301, "3.01", false}, {InputField::Cross, 20, "2", false},
        {InputField::Cross, 25, "2.5", false},  {InputField::Cross, 0, "0", false},
        {InputField::Grade, 35, "3.5", false},  {InputField::Grade, 0, "0", false},
        {InputField::Grade, 70, "7", false},    {InputField::WvLen, 760, "760", false},
        {InputField::WvLen, 770, "770", true},  {InputField::WvLen, 1, "1", false},
        {InputField::Lanes, 3, "3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.field)) + " " + std::to_string(c.position));
        // The English edition is used for every row; the texts are expected to be the same in both
        // editions.
        const UpDownOutcome o = UpDownClick(c.field, c.position, Edition::English);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.ask, c.ask);
    }
}

TEST(UpDownClick, QuestionsResetsAndFollowUps)
{
    // Position 74 is PHF 0.74, just below the recommended 0.75, so the click asks. Its reset and
    // link data match those of the validator's PHF soft limit.
    const UpDownOutcome phf = UpDownClick(InputField::PHF, 74, Edition::English);
    EXPECT_EQ(phf.box.text, "Out of Recommanded Value(0.75~1.00),Continue?");
    EXPECT_EQ(phf.box.caption, "Warning");
    EXPECT_EQ(phf.box.flags, 36);
    EXPECT_EQ(phf.resetText, "0.9");
    EXPECT_EQ(phf.resetPosition, 90);
    EXPECT_EQ(phf.linkAccepted, Link::P15FromFlow);
    EXPECT_EQ(phf.linkReset, Link::P15FromDefaultPhf);
    EXPECT_EQ(phf.thenReset, kThenCalculate | kThenReport);

    // The up-down's question differs from the validator's in enPellworth.
    const UpDownOutcome len = UpDownClick(InputField::WvLen, 770, Edition::English);
    // This text has "of" in lower case, where the validator's English WvLen question has "Of"; the
    // Chinese question is the same in both.
    EXPECT_EQ(len.box.text, "Out of Recommanded Value(1~760),Continue?");
    EXPECT_EQ(UpDownClick(InputField::WvLen, 770, Edition::Chinese).box.text, "超過建議值域(1~760)，是否確定繼續?");
    EXPECT_EQ(len.resetText, "500");
    EXPECT_EQ(len.resetPosition, 500);
    EXPECT_EQ(len.thenReset, kThenCalculate | kThenReport);

    // A grade click follows up with the passenger-car equivalents, as an accepted grade entry
    // does.
    EXPECT_TRUE(UpDownClick(InputField::Grade, 35, Edition::Chinese).thenAccepted & kThenUpdatePce);
    // Flow has no up-down, so a click gives an empty text.
    EXPECT_TRUE(UpDownClick(InputField::Flow, 5, Edition::Chinese).text.empty());
}

// ---------------------------------------------------------------------------
// Flow links.

TEST(FlowLinks, Arithmetic)
{
    // q is Q divided by PHF, rounded up: 1000 / 0.9 = 1111.1 gives 1112. Q from q is q times PHF:
    // 500 × 0.9 = 450.
    EXPECT_EQ(P15FromFlow("1000", "0.9"), "1112");
    EXPECT_EQ(FlowFromP15("500", "0.9"), "450");
    // 1000 / 0.7 = 1428.57 rounds up to 1429.
    EXPECT_EQ(P15FromFlow("1000", "0.7"), "1429");
    // For "1000" here and "900" below, the default-PHF link gives the same results as P15FromFlow
    // with "0.9".
    EXPECT_EQ(P15FromDefaultPhf("1000"), "1112");
    EXPECT_EQ(P15FromFlow("0", "0.9"), "0");
    // The result is not held to the 99999 range of the q field: 99999 / 0.25 = 399996.
    EXPECT_EQ(P15FromFlow("99999", "0.25"), "399996");
    // Rounded to single precision before rounding up: 900 / 0.9f lies just
    // above 1000 in double precision, 1000 * 0.8f just above 800.
    EXPECT_EQ(P15FromFlow("900", "0.9"), "1000");
    EXPECT_EQ(P15FromDefaultPhf("900"), "1000");
    // The comment above explains why 800 and not 801.
    EXPECT_EQ(FlowFromP15("1000", "0.8"), "800");
    EXPECT_EQ(FlowFromP15("0", "0.9"), "0");
}

TEST(FlowLinks, TextsThatGiveNoNumberLeaveTheLinkedField)
{
    // A text that gives no number yields no result, and the linked field keeps its text.
    EXPECT_FALSE(P15FromFlow("abc", "0.9"));
    EXPECT_FALSE(P15FromFlow("1000", ""));
    // A PHF of zero yields no result rather than an infinite q.
    EXPECT_FALSE(P15FromFlow("1000", "0")); // no finite quotient
    EXPECT_FALSE(FlowFromP15("500", "x"));
    EXPECT_FALSE(P15FromDefaultPhf("."));
    // The Q entry links only a positive Q with a positive PHF.
    EXPECT_EQ(P15AfterFlowEntry("1000", "0.9"), "1112");
    EXPECT_FALSE(P15AfterFlowEntry("0", "0.9"));
    EXPECT_FALSE(P15AfterFlowEntry("1000", "0"));
    // A negative flow from a case file rounds up to "-0" no more.
    EXPECT_EQ(P15FromFlow("-0.5", "1"), "0");
}

TEST(FlowLinks, ApplyLinkToOneMovement)
{
    // Each DemandTexts row holds Q, PHF and q in that order; the link rewrites at most the texts
    // shown changing in the after row.
    struct Case { Link link; DemandTexts before; DemandTexts after; } cases[] = {
        {Link::P15FromFlowIfPositive, {"1000", "0.9", "5"}, {"1000", "0.9", "1112"}},
        {Link::P15FromFlowIfPositive, {"0", "0.9", "5"}, {"0", "0.9", "5"}},
        {Link::P15FromFlow, {"0", "0.8", "5"}, {"0", "0.8", "0"}},
        {Link::P15FromFlow, {"1000", "0.8", "5"}, {"1000", "0.8", "1250"}},
        {Link::FlowFromP15, {"7", "0.9", "500"}, {"450", "0.9", "500"}},
        {Link::ZeroFlowAndP15, {"1000", "0.9", "1112"}, {"0", "0.9", "0"}},
        {Link::P15FromDefaultPhf, {"1000", "0.9", "5"}, {"1000", "0.9", "1112"}},
        {Link::P15FromDefaultPhf, {"abc", "0.9", "5"}, {"abc", "0.9", "5"}},
        {Link::DefaultFreeFlowSpeed, {"1", "2", "3"}, {"1", "2", "3"}},
        {Link::None, {"1", "2", "3"}, {"1", "2", "3"}},
    };
    for (auto& c : cases) {
        // ApplyLink changes the row in place, so each case works on a copy.
        DemandTexts row = c.before;
        ApplyLink(c.link, row);
        EXPECT_EQ(row.Q, c.after.Q) << static_cast<int>(c.link);
        EXPECT_EQ(row.PHF, c.after.PHF) << static_cast<int>(c.link);
        EXPECT_EQ(row.q, c.after.q) << static_cast<int>(c.link);
    }
}

// ---------------------------------------------------------------------------
// Free-flow speed from the speed limit.

TEST(FreeFlowSpeed, FollowsTheLimitText)
{
    // The speed follows thresholds on the limit value: up to 90 gives "97", 91 to 109 gives "104",
    // and 110 and above gives "115". The text is not held to the Limit field's range, so "9" and
    // "999" are read as numbers too.
    struct Case { const char* limit; const char* fsp; } cases[] = {
        {"100", "104"}, {"95", "104"}, {"80", "97"}, {"90", "97"}, {"9", "97"},
        {"91", "104"},  {"109", "104"}, {"110", "115"}, {"120", "115"}, {"999", "115"},
    };
    for (const auto& c : cases) {
        // A numeric limit only sets the speed and leaves the limit text alone.
        const FreeFlowSpeed r = FreeFlowSpeedFor(c.limit);
        EXPECT_FALSE(r.badCharacters) << c.limit;
        EXPECT_FALSE(r.setLimit) << c.limit;
        EXPECT_EQ(r.fsp, c.fsp) << c.limit;
    }
}

TEST(FreeFlowSpeed, EmptyAndNonNumericTexts)
{
    // An empty limit is not counted as bad characters but still sets the limit text to "90" with
    // speed "97".
    const FreeFlowSpeed empty = FreeFlowSpeedFor("");
    EXPECT_FALSE(empty.badCharacters);
    EXPECT_TRUE(empty.setLimit);
    EXPECT_EQ(empty.limitText, "90");
    EXPECT_EQ(empty.fsp, "97");
    // A minus sign, a dot or a leading space makes the text non-numeric here.
    for (const char* text : {"a", "9a", ".", "-1", " 90"}) {
        const FreeFlowSpeed r = FreeFlowSpeedFor(text);
        EXPECT_TRUE(r.badCharacters) << text;
        EXPECT_TRUE(r.setLimit) << text;
        EXPECT_EQ(r.limitText, "90") << text;
        // After bad characters the speed reads "97.0", the kResetFreeFlowSpeed text, not the "97"
        // produced for an empty or numeric limit.
        EXPECT_EQ(r.fsp, "97.0") << text;
    }
}

} // namespace
