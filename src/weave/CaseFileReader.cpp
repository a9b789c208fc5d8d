#include "weave/CaseFileReader.h"

#include "weave/CaseFieldTable.h"
#include "weave/FileKindTexts.h"
#include "weave/ShownValue.h"
#include "weave/Weaving.h"
#include "platform/core/Convert.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace weave {
namespace {

// The fields whose value also sets an up-down: the value times 10^scale,
// rounded up. Their values must be numbers.
struct UpDownField {
    const char* key;
    int scale;
};
constexpr UpDownField kUpDowns[] = {{"nlan", 0}, {"width", 2}, {"grad", 1}, {"PHF", 2}};

const UpDownField* UpDownOf(const FieldSpec& spec)
{
    for (const UpDownField& u : kUpDowns)
        if (std::strcmp(spec.key, u.key) == 0) return &u;
    return nullptr;
}

// Lines that hold several values (split at their two-blank separators).
const std::vector<bool>& SplitLines()
{
    static const std::vector<bool> split = [] {
        std::map<int, int> fields;
        for (const FieldSpec& spec : CaseFieldTable()) ++fields[spec.line];
        std::vector<bool> v(kChineseCaseLines + 1, false);
        for (const auto& [line, count] : fields)
            if (count > 1) v[static_cast<size_t>(line)] = true;
        return v;
    }();
    return split;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

CaseReadResult ConversionFailed(int line, std::string value, bool integer)
{
    CaseReadResult r;
    r.error = CaseReadError::Conversion;
    r.line = line;
    r.value = std::move(value);
    r.wantedInteger = integer;
    return r;
}

// Whether a value the calculation converts is a number it can take. An empty
// value, or "???", is let through as ever: the calculation tells it when it
// meets it.
bool Converts(const FieldSpec& spec, const std::string& value)
{
    if (spec.rule && NoDoubleHolds(value)) return false;
    if (spec.numeric == Numeric::No) return true;
    if (!UpDownOf(spec) && (TrimBlanks(value).empty() || value == "???")) return true;
    if (spec.numeric == Numeric::Whole) {
        int n = 0;
        return platform::TryStrToInt(value, n);
    }
    long double x = 0;
    return platform::TryStrToFloat(value, x);
}

} // namespace

bool CaseReadResult::Present(const std::string& key, int cls, int mov) const
{
    const std::vector<FieldSpec>& table = CaseFieldTable();
    for (size_t i = 0; i < table.size() && i < present.size(); ++i) {
        if (key == table[i].key && table[i].cls == cls && table[i].mov == mov) return present[i];
    }
    return false;
}

std::optional<int> CeilScaled(std::string_view text, int scale)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    const std::string_view t = text.substr(b, e - b);

    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string digits;
    long long exponent = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            if (point) --exponent;
        } else {
            break;
        }
    }
    if (digits.empty()) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativeExp = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExp = t[i++] == '-';
        if (i == t.size() || t[i] < '0' || t[i] > '9') return std::nullopt;
        long long value = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) value = std::min(value * 10 + (t[i] - '0'), 1000000LL);
        exponent += negativeExp ? -value : value;
    }
    if (i != t.size()) return std::nullopt;
    exponent += scale;

    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // The whole part and whether anything is left after it.
    std::string whole;
    bool fraction = false;
    if (exponent >= 0) {
        if (!digits.empty()) whole = digits + std::string(static_cast<size_t>(std::min(exponent, 20LL)), '0');
    } else {
        const long long drop = -exponent;
        if (drop >= static_cast<long long>(digits.size())) {
            fraction = !digits.empty();
        } else {
            const size_t keep = digits.size() - static_cast<size_t>(drop);
            whole = digits.substr(0, keep);
            fraction = digits.find_first_not_of('0', keep) != std::string::npos;
        }
    }
    long long value = 0;
    if (whole.size() > 12) {
        value = static_cast<long long>(INT_MAX) + 2; // beyond the range either way
    } else {
        for (const char c : whole) value = value * 10 + (c - '0');
    }
    if (negative) {
        value = -value; // rounding up a negative value drops its fraction
    } else if (fraction) {
        ++value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Line n (from 1) without the carriage returns before its line feed: they
// belong to the line end ("\r\r\n" from a file converted twice).
std::string_view LineOf(const std::vector<std::string>& lines, int n)
{
    std::string_view raw = lines[static_cast<size_t>(n - 1)];
    while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return raw;
}

namespace {

bool IsTypeCode(std::string_view text)
{
    int code = 0;
    return platform::TryStrToInt(text, code) && code >= 1 && code <= 3;
}

} // namespace

bool StartsAsCaseFile(const std::vector<std::string>& lines) { return !lines.empty() && IsTypeCode(LineOf(lines, 1)); }

CaseReadResult RefusedCaseFile(CaseRefusal cause)
{
    CaseReadResult r;
    switch (cause) {
    case CaseRefusal::None:
        return r;
    case CaseRefusal::Missing:
    case CaseRefusal::NoPermission:
    case CaseRefusal::ReadFailed:
        r.error = CaseReadError::CannotOpen;
        break;
    default:
        r.error = CaseReadError::NotCaseFile;
        break;
    }
    r.cause = cause;
    return r;
}

namespace {

// Why lines that do not start as a case file are none.
CaseReadResult NotCaseStart(const std::vector<std::string>& lines)
{
    if (lines.empty()) return RefusedCaseFile(CaseRefusal::Empty);
    const std::string_view first = LineOf(lines, 1);
    // A file whose lines end in a CR alone is one long line of text.
    const size_t cr = first.find('\r');
    if (cr != std::string_view::npos && IsTypeCode(first.substr(0, cr))) return RefusedCaseFile(CaseRefusal::BareCr);
    CaseReadResult r = RefusedCaseFile(CaseRefusal::TypeCode);
    r.line = 1;
    r.value = std::string(first);
    return r;
}

CaseReadResult NotLoaded(const CaseLines& loaded)
{
    CaseRefusal cause = CaseRefusal::None;
    switch (loaded.error) {
    case CaseLoadError::None: break;
    case CaseLoadError::CannotOpen:
        cause = loaded.sysError == ENOENT || loaded.sysError == ENOTDIR ? CaseRefusal::Missing
                : loaded.sysError == EACCES || loaded.sysError == EPERM ? CaseRefusal::NoPermission
                                                                        : CaseRefusal::ReadFailed;
        break;
    case CaseLoadError::NotRegular:
        cause = loaded.type == S_IFDIR ? CaseRefusal::Folder : CaseRefusal::NotRegular;
        break;
    case CaseLoadError::TooLarge:
        cause = CaseRefusal::TooLarge;
        break;
    case CaseLoadError::ByteOrderMark:
        cause = CaseRefusal::ByteOrderMark;
        break;
    case CaseLoadError::NulByte:
        cause = CaseRefusal::NulByte;
        break;
    case CaseLoadError::NotBig5:
        cause = CaseRefusal::NotBig5;
        break;
    }
    CaseReadResult r = RefusedCaseFile(cause);
    r.line = loaded.line;
    r.sysError = loaded.sysError;
    return r;
}

} // namespace

CaseReadResult LoadCaseFileLines(const std::string& path, std::vector<std::string>& lines)
{
    CaseLines loaded = LoadCaseLines(path);
    if (!loaded) return NotLoaded(loaded);
    if (!StartsAsCaseFile(loaded.lines)) return NotCaseStart(loaded.lines);
    lines = std::move(loaded.lines);
    return {};
}

FileValues TakeFileValues(const std::vector<std::string>& lines, int lastLine)
{
    const std::vector<FieldSpec>& table = CaseFieldTable();
    const std::vector<bool>& split = SplitLines();
    FileValues taken;
    taken.fileLines = static_cast<int>(lines.size());
    taken.lastLine = lastLine;
    taken.values.assign(table.size(), std::nullopt);
    const int last = std::min(taken.fileLines, lastLine);
    std::vector<std::vector<std::string>> parts(static_cast<size_t>(std::max(last, 0)) + 1);

    for (size_t index = 0; index < table.size(); ++index) {
        const FieldSpec& spec = table[index];
        if (spec.line > last) continue;
        const std::string_view raw = LineOf(lines, spec.line);
        std::string value;
        if (split[static_cast<size_t>(spec.line)]) {
            std::vector<std::string>& values = parts[static_cast<size_t>(spec.line)];
            if (values.empty()) values = SplitValues(raw);
            // A shorter line leaves the fields of its missing values.
            if (spec.slot >= static_cast<int>(values.size())) continue;
            value = values[static_cast<size_t>(spec.slot)];
            // A carriage return ending a value would be taken for a line end
            // once written back: it is no part of any value.
            while (!value.empty() && value.back() == '\r') value.pop_back();
        } else if (spec.kind == FieldKind::Index || spec.kind == FieldKind::Number || spec.form == FileForm::Blank) {
            value = std::string(TrimBlanks(raw));
        } else {
            value = std::string(raw);
        }
        taken.values[index] = std::move(value);
    }
    return taken;
}

bool NoDoubleHolds(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    std::string_view t = text.substr(b, e - b);
    if (platform::IsDecimalNumber(t)) {
        long double v = 0;
        // Beyond even extended precision, or beyond a double.
        return !platform::TryStrToFloat(t, v) || std::fabs(v) > static_cast<long double>(DBL_MAX);
    }
    // Infinity and NaN as the C library spells them.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    std::string word;
    for (const char c : t)
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return word == "inf" || word == "infinity" || word == "nan" ||
           (word.size() > 4 && word.compare(0, 4, "nan(") == 0 && word.back() == ')');
}

namespace {

// A flow rate q that the window computes from the movement's Q and PHF: an
// accepted Q or PHF, or PHF put back to 0.9, writes q := ⌈Q ÷ PHF⌉, which may
// exceed the range q accepts when typed.
bool FollowsFromFlow(const FileValues& taken, int mov, long double q)
{
    const std::optional<std::string>* flow = nullptr;
    const std::optional<std::string>* phf = nullptr;
    const std::vector<FieldSpec>& table = CaseFieldTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].mov != mov) continue;
        if (std::strcmp(table[i].key, "flow") == 0) flow = &taken.values[i];
        if (std::strcmp(table[i].key, "PHF") == 0) phf = &taken.values[i];
    }
    if (!flow || !phf || !*flow || !*phf) return false;
    auto same = [q](const std::optional<std::string>& computed) {
        long double c = 0;
        return computed && platform::TryStrToFloat(*computed, c) && c == q;
    };
    return same(P15FromFlow(**flow, **phf)) || (TrimBlanks(**phf) == "0.9" && same(P15FromDefaultPhf(**flow)));
}

// An fhv that UpdatePceAndFhv gives from the movement's vehicle mix and
// passenger-car equivalents as the file holds them: the window's own value,
// whatever the tables it was computed from.
bool FollowsFromMix(const FileValues& taken, int mov, std::string_view fhv)
{
    std::array<std::string_view, kClasses> percents{};
    std::array<std::string_view, kClasses> pces{};
    const std::vector<FieldSpec>& table = CaseFieldTable();
    int found = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].mov != mov || table[i].cls < 0 || !taken.values[i]) continue;
        const bool percent = std::strcmp(table[i].key, "percent") == 0;
        if (!percent && std::strcmp(table[i].key, "pcu") != 0) continue;
        (percent ? percents : pces)[static_cast<size_t>(table[i].cls)] = *taken.values[i];
        ++found;
    }
    return found == 2 * kClasses && FhvFollowsFromMix(percents, pces, fhv);
}

// Half a unit of the last digit a decimal number's text shows ("3.403e+38":
// 5e34, "1112": 0.5).
long double HalfShownDigit(std::string_view text)
{
    text = TrimBlanks(text);
    const size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    const size_t point = mantissa.find('.');
    const long long decimals =
        point == std::string_view::npos ? 0 : static_cast<long long>(mantissa.size() - point - 1);
    int exponent = 0;
    if (e != std::string_view::npos && !platform::TryStrToInt(text.substr(e + 1), exponent)) return 0;
    return 0.5L * std::pow(10.0L, static_cast<long double>(exponent - decimals));
}

// What a field takes; the value and its place are filled in by the caller.
UntakenValue Taking(Takes takes, double min, double max, bool orMinusOne = false)
{
    UntakenValue v;
    v.takes = takes;
    v.min = min;
    v.max = max;
    v.orMinusOne = orMinusOne;
    return v;
}

// An input's value that its field does not take typed, else nullopt: one
// outside its range, or within it but written otherwise than the field takes
// it (for a whole number, a fraction says so by itself).
std::optional<UntakenValue> UntakenInput(const FieldSpec& spec, std::string_view value, long double number)
{
    const InputRule& rule = Rule(*spec.rule);
    const std::string_view t = TrimBlanks(value);
    UntakenValue v = Taking(rule.whole ? Takes::WholeNumber : Takes::Number, rule.min, rule.max);
    if (!WithinRange(*spec.rule, number)) return v;
    if (TypedCharacters(*spec.rule, t)) return std::nullopt;
    if (t.front() == '+' || (t.front() == '-' && rule.chars != Chars::SignedDecimal))
        v.fault = FormFault::Sign;
    else if (t.find_first_of("eE") != std::string_view::npos)
        v.fault = FormFault::Exponent;
    return v;
}

// A result's value that the calculation cannot give, else nullopt. A shown
// number stands for every number its digits were rounded from: the
// equivalent 3.4028235e38 of a table is shown as "3.403e+38".
std::optional<UntakenValue> UntakenResult(const ResultRange& range, std::string_view value)
{
    UntakenValue v = Taking(Takes::Result, range.min, range.max, range.orMinusOne);
    long double number = 0;
    if (!platform::TryStrToFloat(value, number)) {
        // A decimal number beyond even extended precision ("1e5000").
        if (range.max >= FLT_MAX && platform::IsDecimalNumber(TrimBlanks(value))) v.fault = FormFault::TooLarge;
        return v;
    }
    if (range.orMinusOne && number == -1) return std::nullopt;
    const long double half = HalfShownDigit(value);
    if (number + half >= range.min && number - half <= range.max) return std::nullopt;
    if (range.max >= FLT_MAX && std::fabs(number) - half > FLT_MAX) v.fault = FormFault::TooLarge;
    return v;
}

} // namespace

CaseReadResult CheckFileValues(const FileValues& taken, int firstLine)
{
    const std::vector<FieldSpec>& table = CaseFieldTable();
    CaseReadResult r;
    for (size_t i = 0; i < table.size() && i < taken.values.size(); ++i) {
        const FieldSpec& spec = table[i];
        const std::optional<std::string>& value = taken.values[i];
        if (!value) continue;
        if (spec.rule && NoDoubleHolds(*value))
            return ConversionFailed(spec.line, *value, spec.numeric == Numeric::Whole);
        if (spec.line < firstLine) continue;
        std::optional<UntakenValue> untaken;
        if (spec.rule) {
            // A text that is no number is no matter of range: the reader that
            // converts the field refuses it, the comparison shows it as it is.
            long double number = 0;
            if (!platform::TryStrToFloat(*value, number)) continue;
            if (*spec.rule == InputField::P15Flow && FollowsFromFlow(taken, spec.mov, number)) continue;
            untaken = UntakenInput(spec, *value, number);
            if (untaken && *spec.rule == InputField::Fhv && FollowsFromMix(taken, spec.mov, *value)) continue;
        } else if (spec.kind == FieldKind::Index) {
            // The writer gives the item index as 0 or 1, and the list offers
            // no other.
            if (*value != "0" && *value != "1") untaken = Taking(Takes::Code, 0, 1);
        } else if (spec.result) {
            // Empty, or marked empty: a case not calculated.
            if (TrimBlanks(*value).empty() || (spec.form == FileForm::EmptyMark && *value == "???")) continue;
            untaken = UntakenResult(*spec.result, *value);
        }
        if (!untaken) continue;
        untaken->field = i;
        untaken->line = spec.line;
        untaken->value = *value;
        r.findings.untaken.push_back(std::move(*untaken));
    }
    if (taken.fileLines < kEnglishCaseLines) {
        r.findings.endsAtLine = taken.fileLines;
        for (size_t i = 0; i < table.size() && i < taken.values.size(); ++i) {
            const int line = table[i].line;
            if (line >= firstLine && line <= taken.lastLine && !taken.values[i]) r.findings.missing.push_back(i);
        }
    }
    return r;
}

CaseReadResult ParseCaseLines(const std::vector<std::string>& lines, Edition edition, const CaseFields& start)
{
    if (!StartsAsCaseFile(lines)) return NotCaseStart(lines);
    int code = 0;
    platform::TryStrToInt(LineOf(lines, 1), code);

    const std::vector<FieldSpec>& table = CaseFieldTable();
    const int maxLines = edition == Edition::Chinese ? kChineseCaseLines : kEnglishCaseLines;
    const FileValues taken = TakeFileValues(lines, maxLines);

    CaseReadResult r;
    r.fields = start;
    r.present.assign(table.size(), false);
    for (size_t index = 0; index < table.size(); ++index) {
        const FieldSpec& spec = table[index];
        if (!taken.values[index]) continue;
        std::string value = *taken.values[index];

        switch (spec.kind) {
        case FieldKind::Number:
            FieldNumber(r.fields, spec) = code;
            r.newAnaType = code - 1;
            break;
        case FieldKind::Index: {
            int item = 0;
            if (!platform::TryStrToInt(value, item)) return ConversionFailed(spec.line, value, true);
            // A drop-down list of two items selects nothing for another index.
            const int selected = item == 0 || item == 1 ? item : -1;
            FieldNumber(r.fields, spec) = selected;
            if (std::strcmp(spec.key, "terr") == 0) r.gradeEnabled = selected != 0;
            break;
        }
        case FieldKind::Text:
        case FieldKind::Date:
            if (spec.form == FileForm::EmptyMark && value == "???") value.clear();
            if (!Converts(spec, value)) return ConversionFailed(spec.line, value, spec.numeric == Numeric::Whole);
            if (const UpDownField* upDown = UpDownOf(spec)) {
                long double number = 0;
                const std::optional<int> position = CeilScaled(value, upDown->scale);
                if (!platform::TryStrToFloat(value, number) || !position)
                    return ConversionFailed(spec.line, value, false);
                if (spec.row) r.udPHF[static_cast<size_t>(spec.mov)] = position;
                else if (std::strcmp(spec.key, "nlan") == 0) r.udNlan = position;
                else if (std::strcmp(spec.key, "width") == 0) r.udWidth = position;
                else r.udGrad = position;
            }
            FieldText(r.fields, spec) = std::move(value);
            break;
        }
        r.present[index] = true;
    }
    // Every value was taken in line order above, so the checks refuse
    // nothing more here: they only find what the user is told.
    r.findings = CheckFileValues(taken, 1).findings;
    return r;
}

CaseReadResult ReadCaseFile(const std::string& path, Edition edition, const CaseFields& start)
{
    std::vector<std::string> lines;
    CaseReadResult loaded = LoadCaseFileLines(path, lines);
    if (!loaded) return loaded;
    return ParseCaseLines(lines, edition, start);
}

namespace {

// The reader's messages in each program.
struct ReaderTexts {
    const char* cannotOpen;
    const char* notCaseFile;
    // Conversion: notCaseFile, the path, then lineBefore, the line,
    // valueBefore, the value, then notInteger or notNumber.
    const char* lineBefore;
    const char* valueBefore;
    const char* notInteger;
    const char* notNumber;
    // A refusal's cause, below the first line and the path; a cause on a
    // line is lineBefore, the line, then its text (TypeCode: valueBefore,
    // the value, then notTypeCode).
    const char* missing;
    const char* noPermission;
    const char* readFailedBefore; // the system's error number, then readFailedAfter
    const char* readFailedAfter;
    const char* tooLargeBefore; // the size cap in bytes, then tooLargeAfter
    const char* tooLargeAfter;
    const char* byteOrderMark;
    const char* nulByte;
    const char* notBig5;
    const char* empty;
    const char* bareCr;
    const char* notTypeCode;
    const char* notCaseName;
    const char* caption;
    // The findings: untakenHead, then per value lineBefore, the line,
    // lineAfter, the field's name, nameAfter, the value, then what the field
    // takes (TakenText): rangeBefore, the least value, rangeTo, the largest,
    // rangeAfter.
    const char* untakenHead;
    const char* lineAfter;
    const char* nameAfter;
    const char* rangeBefore;
    const char* rangeTo;
    const char* rangeAfter;
    // After the listed values: moreBefore, the number not listed, moreAfter.
    const char* moreBefore;
    const char* moreAfter;
    // endsBefore, the line, endsAfter, then the kept or empty text and the
    // names of the missing values.
    const char* endsBefore;
    const char* endsAfter;
    const char* keptNewValues; // the analysis window: a new window's values stand
    const char* leftEmpty;     // the comparison: the values stay empty
    const char* groupSeparator;
    const char* movementSeparator;
};

const ReaderTexts kChineseTexts{
    .cannotOpen = "檔案不存在，無法開啟",
    .notCaseFile = "檔案格式錯誤，無法開啟",
    .lineBefore = "第 ",
    .valueBefore = " 行的值 '",
    .notInteger = "' 不是有效的整數",
    .notNumber = "' 不是有效的數值",
    .missing = "找不到這個檔案。",
    .noPermission = "沒有讀取這個檔案的權限。",
    .readFailedBefore = "無法讀取這個檔案（系統錯誤代碼 ",
    .readFailedAfter = "）。",
    .tooLargeBefore = "檔案大於 ",
    .tooLargeAfter = " 位元組，不是案例檔。",
    .byteOrderMark = "檔案以 Unicode 位元組順序標記（BOM）開頭，是以 Unicode 儲存的文字；案例檔是 Big5 文字。",
    .nulByte = " 行有 NUL 位元組（0x00），這不是文字檔。",
    .notBig5 = " 行有不是 Big5 文字的位元組；案例檔是 Big5 文字。",
    .empty = "檔案是空的。",
    .bareCr = "各行只以 CR 結束（沒有 LF），整個檔案成了一行；案例檔的各行以 CR LF 結束。",
    .notTypeCode = "' 不是分析型態代碼（1、2 或 3）",
    .notCaseName = "檔名不是以 .WEA 結尾，不是案例檔。",
    .caption = "錯誤訊息視窗",
    .untakenHead = "下列數值不是欄位接受的值：",
    .lineAfter = " 行 ",
    .nameAfter = "：",
    .rangeBefore = "（接受範圍 ",
    .rangeTo = " ～ ",
    .rangeAfter = "）",
    .moreBefore = "……另有 ",
    .moreAfter = " 個數值未列出。",
    .endsBefore = "檔案在第 ",
    .endsAfter = " 行就結束了。",
    .keptNewValues = "下列數值不在檔案中，保留新案例的值：",
    .leftEmpty = "下列數值不在檔案中，比較時留空：",
    .groupSeparator = "；",
    .movementSeparator = "、",
};

const ReaderTexts kEnglishTexts{
    .cannotOpen = "File doesn't exist!Can't open file.",
    .notCaseFile = "Can't find file or File is unknown type!",
    .lineBefore = "Line ",
    .valueBefore = ": '",
    .notInteger = "' is not a valid integer value",
    .notNumber = "' is not a valid floating point value",
    .missing = "There is no such file.",
    .noPermission = "You do not have permission to read this file.",
    .readFailedBefore = "The file could not be read (system error ",
    .readFailedAfter = ").",
    .tooLargeBefore = "The file is larger than ",
    .tooLargeAfter = " bytes; no case file is that large.",
    .byteOrderMark = "The file begins with a Unicode byte-order mark: it was saved as Unicode text, and case files are "
                     "Big5 text.",
    .nulByte = " holds a NUL byte (0x00): this is no text file.",
    .notBig5 = " holds bytes that are no Big5 text; case files are Big5 text.",
    .empty = "The file is empty.",
    .bareCr = "Its lines end in a CR alone (no LF), so the whole file is one line; case files end their lines in CR "
              "LF.",
    .notTypeCode = "' is not a weaving type code (1, 2 or 3)",
    .notCaseName = "Its name does not end in \".WEA\": it is no case file.",
    .caption = "ERROR",
    .untakenHead = "These values are not what their fields accept:",
    .lineAfter = ", ",
    .nameAfter = ": ",
    .rangeBefore = " (accepted: ",
    .rangeTo = " to ",
    .rangeAfter = ")",
    .moreBefore = "... and ",
    .moreAfter = " more values not listed here.",
    .endsBefore = "The file ends at line ",
    .endsAfter = ".",
    .keptNewValues = "These values are not in the file and keep the values of a new case:",
    .leftEmpty = "These values are not in the file and stay empty in the comparison:",
    .groupSeparator = "; ",
    .movementSeparator = ", ",
};

const ReaderTexts& TextsOf(Edition edition) { return edition == Edition::Chinese ? kChineseTexts : kEnglishTexts; }

// What a field takes, in the findings: rangeBefore, then wholeBefore, the
// least value, rangeTo, the largest, wholeAfter (whole numbers); codeBefore,
// the one code, codeOr, the other (drop-down lists); orMinusOne (results
// that a table marks -1); the fault of a value within the range; rangeAfter.
// A result that only single precision bounds: codeBefore, then
// zeroOrMore or anyNumber; a number beyond single precision is told the
// range up to largest.
struct TakesTexts {
    const char* wholeBefore;
    const char* wholeAfter;
    const char* codeBefore;
    const char* codeOr;
    const char* orMinusOne;
    const char* noSign;
    const char* noExponent;
    const char* zeroOrMore;
    const char* anyNumber;
    const char* largest;
};

const TakesTexts kChineseTakes{
    .wholeBefore = "",
    .wholeAfter = " 的整數",
    .codeBefore = "（接受 ",
    .codeOr = " 或 ",
    .orMinusOne = "，或 -1",
    .noSign = "，不帶正負號",
    .noExponent = "，不用指數寫法",
    .zeroOrMore = "0 以上的數值",
    .anyNumber = "任何數值",
    .largest = "3.4×10^38",
};

const TakesTexts kEnglishTakes{
    .wholeBefore = "whole numbers ",
    .wholeAfter = "",
    .codeBefore = " (accepted: ",
    .codeOr = " or ",
    .orMinusOne = ", or -1",
    .noSign = ", without a sign",
    .noExponent = ", without an exponent",
    .zeroOrMore = "a number 0 or more",
    .anyNumber = "any number",
    .largest = "3.4 × 10^38",
};

// " (accepted: whole numbers 2 to 6, without a sign)", "（接受 0 或 1）".
std::string TakenText(const UntakenValue& v, Edition edition)
{
    const ReaderTexts& t = TextsOf(edition);
    const TakesTexts& k = edition == Edition::Chinese ? kChineseTakes : kEnglishTakes;
    const std::string least = platform::FormatG(v.min, 6);
    const std::string largest = platform::FormatG(v.max, 6);
    if (v.takes == Takes::Code) return k.codeBefore + least + k.codeOr + largest + t.rangeAfter;
    if (v.takes == Takes::Result && v.max >= FLT_MAX) {
        // The largest number of single precision is no figure a user reads:
        // it is named only to a number beyond it.
        std::string text =
            v.fault == FormFault::TooLarge
                ? t.rangeBefore + (v.min < 0 ? "-" + std::string(k.largest) : least) + t.rangeTo + k.largest
                : k.codeBefore + std::string(v.min < 0 ? k.anyNumber : k.zeroOrMore);
        if (v.orMinusOne) text += k.orMinusOne;
        return text + t.rangeAfter;
    }
    const bool whole = v.takes == Takes::WholeNumber;
    std::string text = t.rangeBefore + std::string(whole ? k.wholeBefore : "") + least + t.rangeTo + largest +
                       (whole ? k.wholeAfter : "");
    if (v.orMinusOne) text += k.orMinusOne;
    if (v.fault == FormFault::Sign) text += k.noSign;
    if (v.fault == FormFault::Exponent) text += k.noExponent;
    return text + t.rangeAfter;
}

// The names of the missing fields, a group per key: its name alone when the
// file lacks all of it, else the rows (of a grid) and movements it lacks.
std::string MissingNames(const std::vector<size_t>& missing, Edition edition, const ReaderTexts& t)
{
    const std::vector<FieldSpec>& table = CaseFieldTable();
    auto countOf = [&table](auto same) {
        return std::count_if(table.begin(), table.end(), [&same](const FieldSpec& s) { return same(s); });
    };
    std::string text;
    auto group = [&text, &t](const std::string& name) {
        if (!text.empty()) text += t.groupSeparator;
        text += name;
    };
    for (size_t k = 0; k < missing.size();) {
        const FieldSpec& first = table[missing[k]];
        auto sameKey = [&first](const FieldSpec& s) { return std::strcmp(s.key, first.key) == 0; };
        size_t end = k;
        while (end < missing.size() && sameKey(table[missing[end]]))
            ++end;
        if (static_cast<long>(end - k) == countOf(sameKey)) {
            // All of it: a row or grid by its own name, without movements.
            group(FieldNames(edition).*first.label);
            k = end;
            continue;
        }
        // Part of it: per row, its name with the movements it lacks.
        for (size_t j = k; j < end;) {
            const FieldSpec& row = table[missing[j]];
            auto sameRow = [&row, &sameKey](const FieldSpec& s) { return sameKey(s) && s.cls == row.cls; };
            size_t rowEnd = j;
            while (rowEnd < end && sameRow(table[missing[rowEnd]]))
                ++rowEnd;
            std::string name = row.rowLabels ? (FieldNames(edition).*row.rowLabels)[static_cast<size_t>(row.cls)]
                                             : FieldNames(edition).*row.label;
            // Part of a row: the movements it lacks.
            if (static_cast<long>(rowEnd - j) != countOf(sameRow)) {
                for (size_t m = j; m < rowEnd; ++m)
                    name += (m == j ? " " : t.movementSeparator) +
                            std::string(kMovementNames[static_cast<size_t>(table[missing[m]].mov)]);
            }
            group(name);
            j = rowEnd;
        }
        k = end;
    }
    return text;
}

} // namespace

namespace {

std::string RefusalCause(const CaseReadResult& r, const ReaderTexts& t, Edition edition)
{
    const std::string line = t.lineBefore + std::to_string(r.line);
    switch (r.cause) {
    case CaseRefusal::None:
        break;
    case CaseRefusal::Missing:
        return t.missing;
    case CaseRefusal::NoPermission:
        return t.noPermission;
    case CaseRefusal::ReadFailed:
        return t.readFailedBefore + std::to_string(r.sysError) + t.readFailedAfter;
    case CaseRefusal::Folder:
    case CaseRefusal::NotRegular:
        return NotRegularFileText(r.cause == CaseRefusal::Folder, edition);
    case CaseRefusal::TooLarge:
        return t.tooLargeBefore + std::to_string(kMaxCaseFileBytes) + t.tooLargeAfter;
    case CaseRefusal::ByteOrderMark:
        return t.byteOrderMark;
    case CaseRefusal::NulByte:
        return line + t.nulByte;
    case CaseRefusal::NotBig5:
        return line + t.notBig5;
    case CaseRefusal::Empty:
        return t.empty;
    case CaseRefusal::BareCr:
        return t.bareCr;
    case CaseRefusal::TypeCode:
        return line + t.valueBefore + ShownValue(r.value) + t.notTypeCode;
    case CaseRefusal::NotCaseName:
        return t.notCaseName;
    }
    return {};
}

} // namespace

std::string CaseReadMessage(const CaseReadResult& result, Edition edition, const std::string& path)
{
    const ReaderTexts& t = TextsOf(edition);
    switch (result.error) {
    case CaseReadError::None:
        return {};
    case CaseReadError::CannotOpen:
        return t.cannotOpen + ("\n" + path + "\n") + RefusalCause(result, t, edition);
    case CaseReadError::NotCaseFile:
        return t.notCaseFile + ("\n" + path + "\n") + RefusalCause(result, t, edition);
    case CaseReadError::Conversion:
        break;
    }
    // A value of thousands of digits would make the box wider than the screen.
    return t.notCaseFile + ("\n" + path + "\n") + t.lineBefore + std::to_string(result.line) + t.valueBefore +
           ShownValue(result.value) + (result.wantedInteger ? t.notInteger : t.notNumber);
}

const char* CaseReadCaption(Edition edition) { return TextsOf(edition).caption; }

std::optional<Box> CaseFindingsBox(const CaseFindings& findings, Edition edition, CaseReader reader)
{
    if (!findings.Any()) return std::nullopt;
    const ReaderTexts& t = TextsOf(edition);
    const std::vector<FieldSpec>& table = CaseFieldTable();
    std::string text;
    if (!findings.untaken.empty()) {
        text += t.untakenHead;
        const size_t listed = std::min(findings.untaken.size(), kListedUntakenValues);
        for (size_t i = 0; i < listed; ++i) {
            const UntakenValue& v = findings.untaken[i];
            text += std::string("\n") + t.lineBefore + std::to_string(v.line) + t.lineAfter +
                    FieldName(table[v.field], edition) + t.nameAfter + ShownValue(v.value) + TakenText(v, edition);
        }
        if (listed < findings.untaken.size())
            text += std::string("\n") + t.moreBefore + std::to_string(findings.untaken.size() - listed) + t.moreAfter;
    }
    if (findings.endsAtLine > 0) {
        if (!text.empty()) text += "\n\n";
        text += t.endsBefore + std::to_string(findings.endsAtLine) + t.endsAfter;
        if (!findings.missing.empty()) {
            text += std::string("\n") + (reader == CaseReader::Analysis ? t.keptNewValues : t.leftEmpty) + "\n" +
                    MissingNames(findings.missing, edition, t);
        }
    }
    return Box{text, WarningCaption(edition), kBoxWarning};
}

} // namespace weave
