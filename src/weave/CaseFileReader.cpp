#include "weave/CaseFileReader.h"

#include "weave/CaseFieldTable.h"
#include "weave/ShownValue.h"
#include "platform/core/Convert.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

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

CaseReadResult Refused(CaseReadError error)
{
    CaseReadResult r;
    r.error = error;
    return r;
}

CaseReadResult ConversionFailed(int line, std::string value, bool integer)
{
    CaseReadResult r = Refused(CaseReadError::Conversion);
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

bool StartsAsCaseFile(const std::vector<std::string>& lines)
{
    int code = 0;
    return !lines.empty() && platform::TryStrToInt(LineOf(lines, 1), code) && code >= 1 && code <= 3;
}

CaseReadError LoadCaseFileLines(const std::string& path, std::vector<std::string>& lines)
{
    CaseLines loaded = LoadCaseLines(path);
    switch (loaded.error) {
    case CaseLoadError::None: break;
    case CaseLoadError::CannotOpen: return CaseReadError::CannotOpen;
    case CaseLoadError::NotRegular:
    case CaseLoadError::TooLarge:
    case CaseLoadError::NotText: return CaseReadError::NotCaseFile;
    }
    if (!StartsAsCaseFile(loaded.lines)) return CaseReadError::NotCaseFile;
    lines = std::move(loaded.lines);
    return CaseReadError::None;
}

CaseReadResult ParseCaseLines(const std::vector<std::string>& lines, Edition edition, const CaseFields& start)
{
    if (!StartsAsCaseFile(lines)) return Refused(CaseReadError::NotCaseFile);
    auto line = [&lines](int n) { return LineOf(lines, n); };
    int code = 0;
    platform::TryStrToInt(line(1), code);

    const std::vector<FieldSpec>& table = CaseFieldTable();
    const std::vector<bool>& split = SplitLines();
    const int maxLines = edition == Edition::Chinese ? kChineseCaseLines : kEnglishCaseLines;
    const int last = std::min(static_cast<int>(lines.size()), maxLines);

    CaseReadResult r;
    r.fields = start;
    r.present.assign(table.size(), false);
    std::vector<std::vector<std::string>> values(static_cast<size_t>(last) + 1);

    for (size_t index = 0; index < table.size(); ++index) {
        const FieldSpec& spec = table[index];
        if (spec.line > last) continue;
        const std::string_view raw = line(spec.line);
        std::string value;
        if (split[static_cast<size_t>(spec.line)]) {
            std::vector<std::string>& parts = values[static_cast<size_t>(spec.line)];
            if (parts.empty()) parts = SplitValues(raw);
            // A shorter line leaves the fields of its missing values.
            if (spec.slot >= static_cast<int>(parts.size())) continue;
            value = parts[static_cast<size_t>(spec.slot)];
            // A carriage return ending a value would be taken for a line end
            // once written back: it is no part of any value.
            while (!value.empty() && value.back() == '\r') value.pop_back();
        } else if (spec.kind == FieldKind::Index || spec.kind == FieldKind::Number || spec.form == FileForm::Blank) {
            value = std::string(TrimBlanks(raw));
        } else {
            value = std::string(raw);
        }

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
    return r;
}

CaseReadResult ReadCaseFile(const std::string& path, Edition edition, const CaseFields& start)
{
    std::vector<std::string> lines;
    const CaseReadError error = LoadCaseFileLines(path, lines);
    if (error != CaseReadError::None) return Refused(error);
    return ParseCaseLines(lines, edition, start);
}

std::string CaseReadMessage(const CaseReadResult& result, Edition edition, const std::string& path)
{
    const bool zh = edition == Edition::Chinese;
    switch (result.error) {
    case CaseReadError::None: return {};
    case CaseReadError::CannotOpen: return zh ? "檔案不存在，無法開啟" : "File doesn't exist!Can't open file.";
    case CaseReadError::NotCaseFile: return zh ? "檔案格式錯誤，無法開啟" : "Can't find file or File is unknown type!";
    case CaseReadError::Conversion: break;
    }
    const std::string line = std::to_string(result.line);
    // A value of thousands of digits would make the box wider than the screen.
    const std::string value = ShownValue(result.value);
    if (zh)
        return "檔案格式錯誤，無法開啟\n" + path + "\n第 " + line + " 行的值 '" + value + "' 不是有效的" +
               (result.wantedInteger ? "整數" : "數值");
    return "Can't open file: " + path + "\nLine " + line + ": '" + value + "' is not a valid " +
           (result.wantedInteger ? "integer value" : "floating point value");
}

const char* CaseReadCaption(Edition edition)
{
    return edition == Edition::Chinese ? "錯誤訊息視窗" : "ERROR";
}

} // namespace weave
