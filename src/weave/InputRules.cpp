/*
 * Validates the analysis window's numeric inputs against one table of rules, one InputRule per
 * InputField, and works out what the window does next. CheckInput takes a typed text through
 * emptiness, allowed characters, length, conversion, hard range and soft limit, and returns the
 * box to show, the reset text and the follow-up flags; UpDownClick does the same for a spin
 * position. UpDownPosition maps texts to spin positions by exact decimal scaling, and the link
 * functions recompute the hour flow and the 15-minute flow from each other in single precision.
 * FreeFlowSpeedFor derives the free-flow speed text from the speed limit.
 */
#include "weave/InputRules.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace weave {
namespace {

using ld = long double;

// The follow-up flags most rules share. The second set adds a PCE update before the calculation,
// for inputs the equivalents depend on.
constexpr unsigned kCalcReport = kThenCalculate | kThenReport;
constexpr unsigned kPceCalcReport = kThenUpdatePce | kThenCalculate | kThenReport;

// A reset puts back a text the results were not computed from, so it is
// followed by the same recalculation as an accepted entry; otherwise window,
// report and case file would show results that belong to no input.
const std::array<InputRule, kInputFields> kRules{{
    {InputField::Flow, "edt_flow", Chars::Digits, true, 0, 0, 99999, Soft::None, 0, true, true, "0", std::nullopt,
     Link::P15FromFlowIfPositive, Link::ZeroFlowAndP15, kCalcReport, kCalcReport,
     {{nullptr, "尖峰小時流率範圍:0 ～ 99999 vph", nullptr, nullptr, 10040},
      {nullptr, "Peak-Hour Flow Rate Range:0~99999(vph)", nullptr, nullptr, 40031}}, 5},
    {InputField::PHF, "edt_PHF", Chars::Decimal, false, 0, 0.25, 1.00, Soft::Below, 0.75, true, true, "0.9",
     UpDownRule{25, 100, 1, 100, 90, 4}, Link::P15FromFlow, Link::P15FromDefaultPhf, kCalcReport, kCalcReport,
     {{"輸入尖峰小時係數", "尖峰小時係數範圍:0.25 ～ 1.00(建議範圍：0.75~1.00)", "超過建議值域(0.75~1.00)，是否確定繼續?",
       "超過建議值域(0.75~1.00)，是否確定繼續?", 10071},
      {"Enter Peak Hour Factor!", "Peak Hour Factor Range:0.25 ～ 1.00(Recommanded：0.75~1.00)",
       "Out of Recommanded Value(0.75~1.00),Continue?", "Out of Recommanded Value(0.75~1.00),Continue?", 40032}}, 4},
    {InputField::P15Flow, "edt_p15flow", Chars::Digits, true, 0, 0, 99999, Soft::None, 0, true, true, "0",
     std::nullopt, Link::FlowFromP15, Link::ZeroFlowAndP15, kCalcReport, kCalcReport,
     {{nullptr, "尖峰15分鐘流率範圍0 ～ 99999 vph", nullptr, nullptr, 10070},
      {nullptr, "Peak 15-min Flow Rate Range:0~99999(vph)", nullptr, nullptr, 0}}, 5},
    {InputField::Share, "edt_percent", Chars::Digits, true, 0, 0, 100, Soft::None, 0, true, true, "0", std::nullopt,
     Link::None, Link::None, kPceCalcReport, kPceCalcReport,
     {{"輸入車種比例值", "車種比例範圍:0 ～ 100(%)", nullptr, nullptr, 10003},
      {"Enter % of Vehicle Type!", "% of Vehicle Type Range:0 ～ 100(%)", nullptr, nullptr, 0}}, 3},
    // The lower bound is the double nearest 0.095, not the 0.1 of the message;
    // four typed characters cannot hold it, so 0.1 is the least the user types.
    {InputField::Fhv, "edt_fhv", Chars::Decimal, false, 0, 0.095, 3.0, Soft::None, 0, true, false, "", std::nullopt,
     Link::None, Link::None, kCalcReport, kPceCalcReport,
     {{"輸入車種調整因素", "車種調整因素範圍0.1 ～ 3.0", nullptr, nullptr, 10003},
      {"Enter Heavy Vehicle Adjustment Factor(fhv)!", "Heavy Vehicle Adjustment Factor(fhv) Range:0.1 ～ 3.0", nullptr,
       nullptr, 0}}, 4},
    {InputField::Lanes, "edt_nlan", Chars::Digits, true, 0, 2, 6, Soft::None, 0, false, true, "2",
     UpDownRule{2, 6, 1, 1, 2, 0}, Link::None, Link::None, kCalcReport, kCalcReport,
     {{"輸入車道數", "車道數範圍:2 ～ 6(正整數)", nullptr, nullptr, 10003},
      {"Enter Number of Lanes!", "Number of Lanes Range:2~6(positive integer)", nullptr, nullptr, 0}}, 1},
    {InputField::Width, "edt_width", Chars::Decimal, false, 0, 3.0, 5.0, Soft::None, 0, true, true, "3.75",
     UpDownRule{300, 500, 1, 100, 375, 4}, Link::None, Link::None, kCalcReport, kCalcReport,
     {{"輸入車道寬", "車道寬範圍:3.00 ～ 5.00(m)", nullptr, nullptr, 10003},
      {"Enter Lane Width!", "Lane Width Range：3.0~5.00(m)", nullptr, nullptr, 0}}, 4},
    {InputField::Cross, "edt_cross", Chars::Decimal, false, 0, 0.0, 5.0, Soft::None, 0, true, true, "2.0",
     UpDownRule{0, 50, 1, 10, 20, 2}, Link::None, Link::None, kCalcReport, kCalcReport,
     {{"輸入橫向淨距", "橫向淨距範圍:0.0 ～ 5.0", nullptr, nullptr, 10003},
      {"Enter Lateral Clearance!", "Lateral Clearance Range：0.0~5.0(m)", nullptr, nullptr, 40028}}, 3},
    // The passenger-car equivalents depend on the grade: they follow it.
    {InputField::Grade, "edt_grad", Chars::SignedDecimal, false, 3, 0.0, 7.0, Soft::None, 0, true, true, "0.0",
     UpDownRule{0, 70, 1, 10, 0, 4}, Link::None, Link::None, kPceCalcReport, kPceCalcReport,
     {{"輸入坡度", "坡度範圍:0.0 ～ 7.0(%)", nullptr, nullptr, 10003},
      {"Enter Grade!", "Grade Range:0.0 ～ 7.0(%)", nullptr, nullptr, 40028}}, 3},
    {InputField::WvLen, "edt_wvlen", Chars::Digits, true, 0, 1, 800, Soft::Above, 760, true, true, "500",
     UpDownRule{1, 800, 10, 1, 500, 3}, Link::None, Link::None, kCalcReport, kCalcReport,
     {{"輸入交織路段長度", "交織路段長度範圍:1 ～ 800 (建議範圍:1～760)", "超過建議值域(1~760)，是否確定繼續?",
       "超過建議值域(1~760)，是否確定繼續?", 10003},
      {"Enter Weaving Segment Length!", "Weaving Segment Length Range:1～800(m)(Recommanded:1~760)",
       "Out Of Recommanded Value(1~760),Continue?", "Out of Recommanded Value(1~760),Continue?", 40024}}, 3},
    // The speed limit is not an input of the calculation; its reset only
    // changes what the report shows.
    {InputField::Limit, "cbo_limit", Chars::Digits, true, 3, 80, 110, Soft::None, 0, false, true, "90", std::nullopt,
     Link::None, Link::DefaultFreeFlowSpeed, kCalcReport, kThenReport,
     {{"輸入行車速限", "行車速限範圍:80 ～ 110 (km/hr)", nullptr, nullptr, 10003},
      {"Enter Speed Limit!", "Speed Limit Range:80 ～ 110 (kph)", nullptr, nullptr, 40025}}, 3},
}};

// Each rule's texts hold the Chinese set at 0 and the English set at 1; any edition but English
// takes 0.
int Index(Edition edition) { return edition == Edition::English ? 1 : 0; }

// Every rejection box shares the edition's warning caption and icon; only its text varies.
Box WarningBox(const char* text, Edition edition) { return Box{text, WarningCaption(edition), kBoxWarning}; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits may stand anywhere, one point is allowed unless only digits are, and a minus only as the
// first character of a signed decimal. Example: "-2.5" passes for SignedDecimal, and "2.5.1" fails
// on its second point. "" passes, so emptiness must be tested before this.
bool AllowedCharacters(std::string_view text, Chars chars)
{
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) continue;
        if (c == '.' && chars != Chars::Digits && !point) {
            point = true;
            continue;
        }
        if (c == '-' && chars == Chars::SignedDecimal && i == 0) continue;
        return false;
    }
    return true;
}

// The text converts through long double and is narrowed to float. It counts only when the float is
// finite.
bool ReadSingle(std::string_view text, float& out)
{
    long double v = 0;
    if (!platform::TryStrToFloat(text, v)) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// A whole number of a single-precision value rounded up, written as the
// links write it.
std::optional<std::string> CeilText(float x)
{
    if (!std::isfinite(x)) return std::nullopt;
    // The ceiling is taken in double, so a float of 111.11 gives "112".
    double r = std::ceil(static_cast<double>(x));
    if (r == 0) r = 0; // no "-0"
    return platform::FormatG(r, 6);
}

// Clamps to int. Because both tests are negated, NaN fails the first one and gives INT_MAX.
int Saturate(long double v)
{
    if (!(v < static_cast<long double>(INT_MAX))) return INT_MAX;
    if (!(v > static_cast<long double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(v);
}

// ⌈value × 10^k⌉ from the digits of a plain decimal text ("-"? digits "." digits).
std::optional<int> DecimalPosition(std::string_view t, int k)
{
    size_t i = 0;
    const bool neg = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    constexpr long long kHuge = 1000000000000LL; // beyond every range; keeps the scaling below in 64 bits
    long long scaled = 0; // the digits up to k places after the point
    int places = 0;       // places after the point taken into `scaled`
    bool point = false, any = false;
    bool rest = false;    // a non-zero digit beyond k places
    // Example with k = 2: "3.756" collects 375 with rest set and gives 376. "-0.125" collects 12
    // and drops the 5, giving -12, which is ⌈-12.5⌉.
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) return std::nullopt;
        any = true;
        // Digits past k places no longer scale the value; only whether any of them is non-zero
        // matters for the rounding.
        if (point && places == k) {
            rest = rest || c != '0';
            continue;
        }
        scaled = std::min(scaled * 10 + (c - '0'), kHuge);
        if (point) ++places;
    }
    // A text without a digit, such as "." or "-", is no number. A second point also ends here, as
    // a non-digit.
    if (!any) return std::nullopt;
    // Pads the missing places: "3.7" with k = 2 becomes 370.
    for (; places < k; ++places) scaled = std::min(scaled * 10, kHuge);
    // Rounding up: a positive value with digits beyond k places goes one up,
    // a negative one drops them.
    return Saturate(static_cast<long double>(neg ? -scaled : scaled + (rest ? 1 : 0)));
}

// Counts the powers of ten in scale: 100 gives 2, 10 gives 1 and 1 gives 0.
int DigitsOfScale(int scale)
{
    int k = 0;
    while (scale >= 10) {
        scale /= 10;
        ++k;
    }
    return k;
}

// The value a position stands for, kept as a single-precision number, in the
// digits its edit shows.
std::string PositionText(const UpDownRule& u, int position)
{
    // Whole positions print as the integer itself; with digits 0, FormatG gets ten significant
    // digits. Example: a scale-1 rule with 3 digits turns position 760 into "760".
    if (u.digits == 0 || u.scale == 1) return platform::FormatG(position, u.digits == 0 ? 10 : u.digits);
    // Any scale but 100 steps by 0.1. The product is narrowed to float, so the text shows the
    // single-precision value: position 375 at scale 100 with 4 digits gives "3.75".
    const ld step = u.scale == 100 ? 0.01 : 0.1;
    const float value = static_cast<float>(static_cast<ld>(position) * step);
    return platform::FormatG(value, u.digits);
}

} // namespace

const std::array<InputRule, kInputFields>& AllRules() { return kRules; }

// Indexes by the enum's value, so kRules must list its rules in InputField's order.
const InputRule& Rule(InputField field) { return kRules[static_cast<size_t>(field)]; }

const FieldTexts& Texts(InputField field, Edition edition) { return Rule(field).texts[Index(edition)]; }

const char* WarningCaption(Edition edition) { return edition == Edition::English ? "Warning" : "警告訊息視窗"; }

// Unlike WarningCaption, the question box has the same caption in both editions.
const char* QuestionCaption() { return "Warning"; }

int HelpId(InputField field, Edition edition) { return Texts(field, edition).helpId; }

// The Chinese edition uses one help id for all these inputs. English gives each input its own id,
// and 0 for the obstacle list.
int HelpId(OtherInput input, Edition edition)
{
    if (edition == Edition::Chinese) return 10003;
    switch (input) {
    case OtherInput::Anaman: return 40012;
    case OtherInput::Compan: return 40013;
    case OtherInput::Jurisdict: return 40014;
    case OtherInput::Anatime: return 40015;
    case OtherInput::FD: return 40016;
    case OtherInput::Junction: return 40017;
    case OtherInput::Date: return 40018;
    case OtherInput::Anayear: return 40019;
    case OtherInput::Prodescript: return 40020;
    case OtherInput::Terrain: return 40027;
    case OtherInput::Obstacle: return 0;
    }
    return 0;
}

// The reset data and the follow-up flags are filled before any test, so every outcome, rejected or
// not, carries what the window needs to restore the field and recalculate.
CheckOutcome CheckInput(InputField field, std::string_view text, Edition edition)
{
    const InputRule& r = Rule(field);
    const FieldTexts& t = Texts(field, edition);
    CheckOutcome o;
    o.hasResetText = r.hasResetText;
    o.resetText = r.resetText;
    // Fields without an up-down report -1 as their reset position.
    o.resetPosition = r.upDown ? r.upDown->resetPosition : -1;
    o.linkAccepted = r.linkAccepted;
    o.linkReset = r.linkReset;
    o.thenAccepted = r.thenAccepted;
    o.thenReset = r.thenReset;
    // Only the English edition adds the balancing step, to both the accepted and the reset
    // follow-ups of a share entry.
    if (field == InputField::Share && edition == Edition::English) {
        o.thenAccepted |= kThenBalance;
        o.thenReset |= kThenBalance;
    }

    // Every rejection beeps. A box appears only when the edition has a text for that path, so a
    // null message means a bare beep; bad characters always get one.
    auto reject = [&](CheckPath path, const char* message) {
        o.path = path;
        o.beep = true;
        if (message) o.box = WarningBox(message, edition);
        return o;
    };

    if (text.empty()) return reject(CheckPath::Empty, t.emptyMessage);
    if (!AllowedCharacters(text, r.chars)) return reject(CheckPath::BadCharacters, nullptr);
    // The length is tested before any conversion, so a text longer than maxChars is out of range
    // whatever its value. A maxChars of 0 sets no limit.
    if (r.maxChars > 0 && text.size() > static_cast<size_t>(r.maxChars))
        return reject(CheckPath::OutOfRange, t.rangeMessage);

    ld value = 0;
    // Whole fields read through TryStrToInt; the others read through TryStrToFloat into long
    // double.
    if (r.whole) {
        int n = 0;
        // Only digits are left here: a text that does not convert is too
        // large for a whole number, so it is out of range.
        if (!platform::TryStrToInt(text, n)) return reject(CheckPath::OutOfRange, t.rangeMessage);
        value = n;
    } else if (!platform::TryStrToFloat(text, value)) {
        // ".", "-", "-." and the like: allowed characters, but no number.
        return reject(CheckPath::BadCharacters, nullptr);
    }
    // Both bounds are inclusive and are compared in long double.
    if (!WithinRange(field, value)) return reject(CheckPath::OutOfRange, t.rangeMessage);

    o.value = static_cast<double>(value);
    // A position is worked out only for up-downs with decimal digits. A text that yields none
    // gives -1.
    if (r.upDown && r.upDown->digits != 0) o.position = UpDownPosition(field, text).value_or(-1);

    // The soft limit only asks: the value has passed the hard range and is kept in o.value.
    // Example: a PHF of 0.7 is below 0.75, so the question box appears, while 0.8 is accepted
    // directly.
    const bool soft = (r.soft == Soft::Below && value < static_cast<ld>(r.softLimit))
                      || (r.soft == Soft::Above && value > static_cast<ld>(r.softLimit));
    if (soft) {
        o.path = CheckPath::SoftLimit;
        o.box = Box{t.question, QuestionCaption(), kBoxQuestion};
        return o;
    }
    o.path = CheckPath::Accepted;
    return o;
}

bool WithinRange(InputField field, long double value)
{
    const InputRule& r = Rule(field);
    return value >= static_cast<ld>(r.min) && value <= static_cast<ld>(r.max);
}

bool TypedCharacters(InputField field, std::string_view text) { return AllowedCharacters(text, Rule(field).chars); }

// Blanks and tabs at either end are dropped first. The digit path handles a plain decimal exactly,
// so "3.75" at scale 100 gives 375 without binary rounding. Only texts it refuses, such as
// exponent forms, go through long double and ceil.
std::optional<int> UpDownPosition(std::string_view text, int scale)
{
    if (scale < 1) return std::nullopt;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const int k = DigitsOfScale(scale);
    if (auto p = DecimalPosition(text, k)) return p;
    // Exponent forms and blanks, as a case file may hold them.
    long double v = 0;
    if (!platform::TryStrToFloat(text, v)) return std::nullopt;
    return Saturate(std::ceil(v * scale));
}

// Positions outside the spin range are pulled to its nearer end instead of refused: at scale 100
// with a maximum of 500, "5.2" gives 520 and returns 500.
std::optional<int> UpDownPosition(InputField field, std::string_view text)
{
    const InputRule& r = Rule(field);
    if (!r.upDown) return std::nullopt;
    const auto p = UpDownPosition(text, r.upDown->scale);
    if (!p) return std::nullopt;
    if (*p < r.upDown->min) return r.upDown->min;
    if (*p > r.upDown->max) return r.upDown->max;
    return p;
}

// The text comes from the position alone. A position past softLimit × scale only sets ask and the
// question box. Example: with scale 1 and a soft limit of 760, position 770 asks.
UpDownOutcome UpDownClick(InputField field, int position, Edition edition)
{
    const InputRule& r = Rule(field);
    UpDownOutcome o;
    // A field without an up-down gets an empty outcome.
    if (!r.upDown) return o;
    const UpDownRule& u = *r.upDown;
    o.text = PositionText(u, position);
    o.resetText = r.resetText;
    o.resetPosition = u.resetPosition;
    o.linkAccepted = r.linkAccepted;
    o.linkReset = r.linkReset;
    o.thenAccepted = r.thenAccepted;
    o.thenReset = r.thenReset;
    const bool soft = (r.soft == Soft::Below && position < r.softLimit * u.scale)
                      || (r.soft == Soft::Above && position > r.softLimit * u.scale);
    if (soft) {
        o.ask = true;
        o.box = Box{Texts(field, edition).upDownQuestion, QuestionCaption(), kBoxQuestion};
    }
    return o;
}

// Both texts are read as float, divided in long double, narrowed back to float and rounded up.
// Example: Q 1000 and PHF 0.9 give 1111.11…, written "1112". A PHF of 0 gives no finite quotient,
// so no text.
std::optional<std::string> P15FromFlow(std::string_view Q, std::string_view PHF)
{
    float q = 0, p = 0;
    if (!ReadSingle(Q, q) || !ReadSingle(PHF, p)) return std::nullopt;
    return CeilText(static_cast<float>(static_cast<ld>(q) / p));
}

std::optional<std::string> P15FromDefaultPhf(std::string_view Q)
{
    // The division by the constant 0.9 is a multiplication by its reciprocal.
    static const ld kReciprocal = 1.0L / static_cast<ld>(0.9);
    // Used when PHF is reset: the 15-minute flow is worked out with the default 0.9, without
    // reading the PHF text.
    float q = 0;
    if (!ReadSingle(Q, q)) return std::nullopt;
    return CeilText(static_cast<float>(static_cast<ld>(q) * kReciprocal));
}

std::optional<std::string> FlowFromP15(std::string_view q, std::string_view PHF)
{
    float x = 0, p = 0;
    if (!ReadSingle(q, x) || !ReadSingle(PHF, p)) return std::nullopt;
    return CeilText(static_cast<float>(static_cast<ld>(x) * p));
}

// Used after a flow entry. A zero flow or PHF leaves the 15-minute flow as it was, instead of
// writing a quotient.
std::optional<std::string> P15AfterFlowEntry(std::string_view Q, std::string_view PHF)
{
    float q = 0, p = 0;
    if (!ReadSingle(Q, q) || !ReadSingle(PHF, p) || !(q > 0 && p > 0)) return std::nullopt;
    return P15FromFlow(Q, PHF);
}

// Each link writes only the text it derives, and only when the derivation succeeds; a failed read
// leaves the row as it was. DefaultFreeFlowSpeed touches no demand text here.
void ApplyLink(Link link, DemandTexts& row)
{
    std::optional<std::string> s;
    switch (link) {
    case Link::P15FromFlowIfPositive:
        if ((s = P15AfterFlowEntry(row.Q, row.PHF))) row.q = *s;
        break;
    case Link::P15FromFlow:
        if ((s = P15FromFlow(row.Q, row.PHF))) row.q = *s;
        break;
    case Link::FlowFromP15:
        if ((s = FlowFromP15(row.q, row.PHF))) row.Q = *s;
        break;
    case Link::ZeroFlowAndP15:
        row.Q = "0";
        row.q = "0";
        break;
    case Link::P15FromDefaultPhf:
        if ((s = P15FromDefaultPhf(row.Q))) row.q = *s;
        break;
    case Link::None:
    case Link::DefaultFreeFlowSpeed:
        break;
    }
}

// An empty limit puts back 90 with a free-flow speed of 97, the same pair as the Limit rule's
// reset text and the lowest band below.
FreeFlowSpeed FreeFlowSpeedFor(std::string_view limitText)
{
    FreeFlowSpeed r;
    if (limitText.empty()) {
        r.setLimit = true;
        r.limitText = "90";
        r.fsp = "97";
        return r;
    }
    float x = 0;
    if (!AllowedCharacters(limitText, Chars::Digits) || !ReadSingle(limitText, x)) {
        // Letters or signs would stop the conversion: the validator's
        // bad-character path instead.
        r.badCharacters = true;
        r.setLimit = true;
        r.limitText = Rule(InputField::Limit).resetText;
        r.fsp = kResetFreeFlowSpeed;
        return r;
    }
    // There are three bands: up to 90 gives 97, above 90 and below 110 gives 104, and 110 or more
    // gives 115. Example: 100 gives "104". The limit is not range-checked here, so 300 also gives
    // 115, and setLimit stays false.
    const float ff = x <= 90 ? 97.0f : (x < 110 ? 104.0f : 115.0f);
    r.fsp = platform::FormatG(ff, 4);
    return r;
}

} // namespace weave
