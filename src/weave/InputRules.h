#pragma once
// What each numeric input of the analysis window accepts, and the check that
// its validator runs on Enter (and on leaving the field): empty text,
// characters, length, range and the recommended range. The check says which
// way the entry went, what to beep and show, what to put back and what has to
// follow; the handlers only carry it out on their widgets.
//
// A handler, in outline:
//
//     const weave::CheckOutcome r = weave::CheckInput(field, text, edition);
//     if (r.beep) MessageBeep(weave::kBeepWarning);
//     int answer = 0;
//     if (r.box) answer = MessageBox(r.box->text, r.box->caption, r.box->flags);
//     if (r.path == CheckPath::Accepted || (r.path == CheckPath::SoftLimit && answer == weave::kIdYes)) {
//         up-down := r.position (when >= 0); r.linkAccepted; r.thenAccepted
//     } else {
//         text := r.resetText (when r.hasResetText); up-down := r.resetPosition (when >= 0);
//         r.linkReset; r.thenReset
//     }
//
// The texts are UTF-8.

#include "weave/Edition.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace weave {

// The numeric inputs, one rule each; the grid fields stand for all their
// cells.
enum class InputField {
    Flow,    // Q, edt_flow[m]
    PHF,     // edt_PHF[m] with UD_PHF[m]
    P15Flow, // q, edt_p15flow[m]
    Share,   // edt_percent[c][m]
    Fhv,     // edt_fhv[m]
    Lanes,   // edt_nlan with UD_nlan
    Width,   // edt_width with UD_width
    Cross,   // edt_cross with UD_cross
    Grade,   // edt_grad with UD_grad
    WvLen,   // edt_wvlen with UD_wvlen
    Limit,   // cbo_limit
};
constexpr int kInputFields = 11;

// Message-box flags, the sound played before a warning and the Yes answer.
constexpr int kBoxWarning = 48;  // MB_OK | MB_ICONEXCLAMATION
constexpr int kBoxQuestion = 36; // MB_YESNO | MB_ICONQUESTION
constexpr int kBeepWarning = 48; // MessageBeep(MB_ICONEXCLAMATION)
constexpr int kIdYes = 6;

// Characters a field takes: digits only; digits and at most one "."; the
// grade's one leading "-" besides.
enum class Chars { Digits, Decimal, SignedDecimal };

// The recommended range: a value beyond it asks before it is taken.
enum class Soft { None, Below, Above };

// What follows a settled entry, in this order. kThenCalculate only while the
// window is in automatic mode.
enum Then : unsigned {
    kThenBalance = 1,   // enPellworth's share: BalanceMixColumn of the edited column first
    kThenUpdatePce = 2, // UpdatePceAndFhv
    kThenCalculate = 4, // CalculateWeaving, in automatic mode
    kThenReport = 8,    // BuildReport
};

// The linked texts of the same movement that an outcome writes, after the
// field's own text and position (see ApplyLink).
enum class Link {
    None,
    P15FromFlowIfPositive, // Q accepted: q := ⌈Q ÷ PHF⌉ when Q > 0 and PHF > 0
    P15FromFlow,           // PHF accepted: q := ⌈Q ÷ PHF⌉
    FlowFromP15,           // q accepted: Q := ⌈q × PHF⌉
    ZeroFlowAndP15,        // Q or q reset: Q "0", q "0"
    P15FromDefaultPhf,     // PHF reset: q := ⌈Q ÷ 0.9⌉
    DefaultFreeFlowSpeed,  // speed limit reset: lab_fsp := kResetFreeFlowSpeed
};

// An up-down beside its edit: range and step, position = ⌈value × scale⌉.
struct UpDownRule {
    int min = 0;
    int max = 0;
    int increment = 1;
    int scale = 1;
    int resetPosition = 0;
    int digits = 0; // significant digits of the text a click writes; 0: the associated edit takes the position
};

// The texts and help id of a field in one program. nullptr: none.
struct FieldTexts {
    const char* emptyMessage;   // nullptr: the beep alone
    const char* rangeMessage;
    const char* question;       // soft limit, from the validator
    const char* upDownQuestion; // soft limit, from the up-down
    int helpId;                 // F1 context id; 0: F1 does nothing
};

struct InputRule {
    InputField field;
    const char* control; // "edt_flow", ... (the grid fields without their index)
    Chars chars;
    bool whole;          // read as a whole number (else as a decimal one)
    int maxChars;        // the length test before the range test: 0 none, else at most this many characters
    double min, max;     // both bounds belong to the range
    Soft soft;
    double softLimit;
    bool modifiedGate;   // false: every key-down marks the window modified (edt_nlan, cbo_limit)
    bool hasResetText;   // false for fhv, whose reset is UpdatePceAndFhv
    const char* resetText;
    std::optional<UpDownRule> upDown;
    Link linkAccepted;
    Link linkReset;
    unsigned thenAccepted; // Then flags
    // Then flags after a reset (also a declined question): a reset puts back a
    // text the results were not computed from, so what depends on the field
    // follows as after an accepted entry. A handler may skip them when the
    // reset left every text as it was.
    unsigned thenReset;
    FieldTexts texts[2]; // [Edition::Chinese, Edition::English]
    // How many characters the field's edit lets the user type; what can be
    // typed within them bounds what the field takes from the keyboard.
    int typedChars = 0;
};

const InputRule& Rule(InputField field);
const std::array<InputRule, kInputFields>& AllRules();
const FieldTexts& Texts(InputField field, Edition edition);

// Caption of the warning boxes ("警告訊息視窗" / "Warning") and of the soft-limit
// questions ("Warning" in both programs).
const char* WarningCaption(Edition edition);
const char* QuestionCaption();

// F1 context id of a numeric input; 0 where F1 does nothing.
int HelpId(InputField field, Edition edition);

// F1 context ids of the other inputs.
enum class OtherInput { Anaman, Compan, Date, Anatime, FD, Junction, Jurisdict, Anayear, Prodescript, Terrain, Obstacle };
int HelpId(OtherInput input, Edition edition); // 0: F1 does nothing (enPellworth's obstacle has no key handler)

enum class CheckPath {
    Accepted,      // value (and position) are set
    Empty,         // beep, the empty message where the field has one, reset
    BadCharacters, // beep alone, reset; also a text of allowed characters that is no number ("." "-" "-.")
    OutOfRange,    // beep, the range message, reset; also a text longer than the length test allows
    SoftLimit,     // the question (no beep): Yes accepts as Accepted, any other answer resets
};

struct Box {
    std::string text;
    std::string caption;
    int flags = 0;
};

struct CheckOutcome {
    CheckPath path = CheckPath::Accepted;
    double value = 0;       // Accepted and SoftLimit: the number read from the text
    int position = -1;      // Accepted and SoftLimit: the up-down's new position; -1 none to set
    bool beep = false;      // MessageBeep(kBeepWarning) before anything else
    std::optional<Box> box; // the message (OK), or for SoftLimit the question (Yes/No)
    // For every path but Accepted (and for a declined question):
    bool hasResetText = false;
    std::string resetText;
    int resetPosition = -1; // -1: no up-down to set
    Link linkAccepted = Link::None;
    Link linkReset = Link::None;
    unsigned thenAccepted = 0;
    unsigned thenReset = 0;
};

// The check of a field's text on Enter. Needs no window and changes nothing.
CheckOutcome CheckInput(InputField field, std::string_view text, Edition edition);

// Whether a number lies in the range the field accepts when typed, both
// bounds included, compared as CheckInput compares it (the number read in
// extended precision against the double bounds).
bool WithinRange(InputField field, long double value);

// Whether a text holds only the characters the field takes typed: digits, a
// decimal field's one ".", the grade's leading "-"; no "+", exponent or blank.
bool TypedCharacters(InputField field, std::string_view text);

// The up-down position that stands for a number text: ⌈value × scale⌉ taken
// from the decimal digits (no binary rounding: "0.55" gives 55). nullopt for
// a text that is no number.
std::optional<int> UpDownPosition(std::string_view text, int scale);
// The same for a field's up-down, limited to its range; nullopt when the
// field has no up-down or the text is no number. The case-file reader sets
// the positions of UD_nlan, UD_width, UD_grad and UD_PHF with it.
std::optional<int> UpDownPosition(InputField field, std::string_view text);

// A click on a field's up-down, the position having moved already.
struct UpDownOutcome {
    bool ask = false;        // ask box first; Yes keeps `text`, any other answer resets
    Box box;
    std::string text;        // the edit's new text (then set its modified flag)
    std::string resetText;   // on a declined question, with resetPosition
    int resetPosition = -1;
    Link linkAccepted = Link::None; // after `text`
    Link linkReset = Link::None;    // after the reset
    unsigned thenAccepted = 0;      // Then flags, after MarkModified
    unsigned thenReset = 0;         // Then flags; MarkModified is not called on a declined question
};
UpDownOutcome UpDownClick(InputField field, int position, Edition edition);

// The texts of one movement's demand, for the links.
struct DemandTexts {
    std::string Q, PHF, q;
};
// Writes the linked texts of a link into row (DefaultFreeFlowSpeed and None
// write nothing here). A link whose input text is no number leaves its
// output as it was.
void ApplyLink(Link link, DemandTexts& row);

// The flow links. Q, PHF and q are read as single-precision numbers; the
// quotient or product is rounded to single precision, then up to a whole
// number, and written with 6 significant digits. nullopt when a text is no
// number or the result is not finite.
std::optional<std::string> P15FromFlow(std::string_view Q, std::string_view PHF);       // ⌈Q ÷ PHF⌉
std::optional<std::string> P15FromDefaultPhf(std::string_view Q);                        // ⌈Q ÷ 0.9⌉
std::optional<std::string> FlowFromP15(std::string_view q, std::string_view PHF);       // ⌈q × PHF⌉
// Q accepted: as P15FromFlow, but nullopt (q keeps its text) unless Q > 0 and
// PHF > 0.
std::optional<std::string> P15AfterFlowEntry(std::string_view Q, std::string_view PHF);

// lab_fsp after a speed-limit reset.
constexpr const char* kResetFreeFlowSpeed = "97.0";

// cbo_limitChange: the free-flow speed that follows the speed-limit text as it
// is typed or chosen.
struct FreeFlowSpeed {
    bool badCharacters = false; // a text with anything but digits: beep (kBeepWarning) and reset
    bool setLimit = false;      // the combo's text becomes limitText
    std::string limitText;
    std::string fsp;            // lab_fsp's new text
};
FreeFlowSpeed FreeFlowSpeedFor(std::string_view limitText);

} // namespace weave
