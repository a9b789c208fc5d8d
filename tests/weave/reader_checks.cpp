#include "reader_checks.h"

#include "weave/CaseDate.h"
#include "weave/CaseFieldTable.h"
#include "weave/CaseFile.h"
#include "weave/CaseFileReader.h"
#include "weave/Compare.h"
#include "weave/FormTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/Convert.h"
#include "weave/FileHistory.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace weave;

namespace {

std::string FirstDifference(const std::string& text, const std::string& back)
{
    size_t i = 0;
    while (i < back.size() && i < text.size() && back[i] == text[i]) ++i;
    const size_t from = text.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t at = from == std::string::npos ? 0 : from + 1;
    return "'" + text.substr(at, text.find('\n', at) - at) + "' -> '" + back.substr(at, back.find('\n', at) - at) + "'";
}

std::string CheckCaseFile(std::string_view bytes, Edition edition)
{
    const CaseLines lines = DecodeCaseLines(bytes);
    if (!lines) return {};
    const CaseFields start = NewCaseFields(edition, "2024/3/5");
    const CaseReadResult first = ParseCaseLines(lines.lines, edition, start);
    if (!first) {
        if (first.error == CaseReadError::Conversion && first.line < 12) return "conversion error before line 12";
        return {};
    }
    if (first.newAnaType < 0 || first.newAnaType > 2) return "type code out of range";
    // What is told names values the reader took as they stand (a code as an
    // item index), and a box tells it exactly when there is any.
    for (const UntakenValue& v : first.findings.untaken) {
        const FieldSpec& spec = CaseFieldTable()[v.field];
        if (spec.line != v.line) return "a finding of another field";
        if (spec.kind != FieldKind::Index && FieldText(first.fields, spec) != v.value)
            return "a finding's value is not the one read";
    }
    if (CaseFindingsBox(first.findings, edition, CaseReader::Analysis).has_value() != first.findings.Any())
        return "findings without a box, or a box without findings";
    // The comparison refuses no file that the window opens.
    if (edition == Edition::Chinese &&
        !CheckFileValues(TakeFileValues(lines.lines, kChineseCaseLines), kFirstComparedLine))
        return "the comparison refuses a file the window opens";
    // What the reader took is written; that text is read without error, and
    // after a few rounds reading and writing change nothing. (A file the
    // writer did not write may hold a value ending in a blank or a carriage
    // return before a two-blank separator; such a blank moves to the next
    // value once written, which can take a round or two to settle.)
    std::string text = CaseFileText(first.fields, edition);
    for (int round = 0;; ++round) {
        const CaseLines again = DecodeCaseLines(platform::ToAnsi(text));
        if (!again) return "a written case is no text";
        const CaseReadResult next = ParseCaseLines(again.lines, edition, start);
        if (!next) return "a written case is refused: " + CaseReadMessage(next, edition, "x");
        if (next.findings.endsAtLine != 0) return "a written case ends early";
        const std::string back = CaseFileText(next.fields, edition);
        if (back == text) break;
        if (round == 8) return "a written case keeps changing: " + FirstDifference(text, back);
        text = back;
    }
    CalendarDate date;
    const CaseDateReading reading = ReadCaseDate(first.fields.date, "M/d/yy", {2024, 3, 5});
    if (!reading.fellBack && !ParseDate(first.fields.date, "M/d/yy", 2024, date) &&
        !ParseDate(first.fields.date, "yyyy/M/d", 2024, date) && !ParseDate(first.fields.date, "yyyy-MM-dd", 2024, date))
        return "a date read by no form";
    return {};
}

std::string CheckHistory(std::string_view bytes)
{
    const weave::history::Slots entries = weave::history::ParseHistory(bytes);
    const int n = weave::history::CountFilled(entries);
    for (int i = 0; i < weave::history::kSlots; ++i)
        if (entries[i].empty() != (i >= n)) return "an empty slot among the entries";
    // Written (Exit form) and read again: the entries that can be written, in order.
    weave::history::Slots expected;
    int k = 0;
    for (const std::string& p : entries)
        if (!p.empty() && weave::history::WritesBack(p)) expected[k++] = p;
    const std::string written = weave::history::HistoryFileBytes(entries, weave::history::WriteForm::Exit);
    if (weave::history::ParseHistory(written) != expected) return "a written history reads back otherwise";
    if (k == 0 && !written.empty()) return "an empty history written as bytes";
    return {};
}

std::string CheckNumber(std::string_view text)
{
    long double value = 0;
    if (!platform::TryStrToFloat(text, value)) return {};
    for (int scale : {0, 1, 2}) {
        const std::optional<int> position = CeilScaled(text, scale);
        if (!position) return "a number without a position: " + std::string(text);
        const long double scaled = value * std::pow(10.0L, scale);
        if (std::fabs(scaled) < 1e9L && std::fabs(std::ceil(scaled) - *position) > 1)
            return "a position far from the value: " + std::string(text);
    }
    return {};
}

} // namespace

std::string CheckReaders(std::string_view bytes)
{
    for (const Edition edition : {Edition::Chinese, Edition::English}) {
        std::string broken = CheckCaseFile(bytes, edition);
        if (!broken.empty()) return broken;
    }
    if (std::string broken = CheckHistory(bytes); !broken.empty()) return broken;
    // Each line as a number and as a date in a format taken from the input.
    std::string_view rest = bytes.substr(0, 4096);
    std::string_view format = rest.substr(0, std::min<size_t>(rest.size(), 12));
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (std::string broken = CheckNumber(line); !broken.empty()) return broken;
        CalendarDate date;
        if (ParseDate(line, format, 2024, date) && (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31))
            return "an impossible date";
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}
