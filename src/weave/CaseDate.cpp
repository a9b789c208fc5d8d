/*
 * Reads a calendar date from text under a short-date format pattern of d, M, y runs, quoted
 * literals and other characters that must match themselves. ParseDate walks the format one run at
 * a time, advancing a position in the trimmed text, and accepts only when the text is fully used
 * and the date exists. ReadCaseDate tries the given format, then two fixed ones, and falls back to
 * today with fellBack set when none matches.
 */
#include "weave/CaseDate.h"

#include "weave/CaseLines.h"

namespace weave {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads between minDigits and maxDigits digits (as many as there are).
bool Number(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& value)
{
    // Reads digits greedily up to maxDigits; example: "7/" with min 1, max 2 gives 7 and stops at
    // the slash, while min 2 on the same text fails.
    int n = 0;
    value = 0;
    while (n < maxDigits && pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= minDigits;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already be 1..12, because days is indexed by month - 1; ParseDate checks the
    // range before calling.
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool MonthName(std::string_view text, size_t& pos, bool abbreviated, int& month)
{
    // Matched case-sensitively in calendar order, so the first name that matches at pos wins; the
    // three-letter prefixes are all distinct.
    static constexpr std::string_view kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};
    for (int m = 0; m < 12; ++m) {
        const std::string_view name = abbreviated ? kNames[m].substr(0, 3) : kNames[m];
        if (text.substr(pos, name.size()) == name) {
            pos += name.size();
            month = m + 1;
            return true;
        }
    }
    return false;
}

// The run of one format letter starting at i.
size_t Run(std::string_view format, size_t i)
{
    // Example: in "yyyy/MM" a run starting at 0 is 4, and at 5 it is 2.
    size_t n = 1;
    while (i + n < format.size() && format[i + n] == format[i]) ++n;
    return n;
}

} // namespace

bool ParseDate(std::string_view text, std::string_view format, int thisYear, CalendarDate& out)
{
    // Blanks at either end are ignored; blanks inside the text must match the format.
    text = TrimBlanks(text);
    int year = -1, month = -1, day = -1;
    bool twoDigitYear = false;
    size_t pos = 0;
    for (size_t i = 0; i < format.size();) {
        const char f = format[i];
        if (f == '\'') {
            // A quoted literal; '' stands for one quote.
            const size_t close = format.find('\'', i + 1);
            const std::string_view literal =
                close == std::string_view::npos ? format.substr(i + 1) : format.substr(i + 1, close - i - 1);
            // An empty literal with the closing quote right after the opening one is the pair '',
            // which matches one quote character in the text.
            if (literal.empty() && close == i + 1) {
                if (pos >= text.size() || text[pos] != '\'') return false;
                ++pos;
            } else {
                if (text.substr(pos, literal.size()) != literal) return false;
                pos += literal.size();
            }
            // An unclosed quote takes the rest of the format as its literal and ends the walk.
            i = close == std::string_view::npos ? format.size() : close + 1;
            continue;
        }
        const size_t run = Run(format, i);
        // MMM matches abbreviated names and MMMM or longer matches full names.
        if (f == 'M' && run >= 3) {
            // Month names as the C locale writes them ("Dec", "December").
            if (!MonthName(text, pos, run == 3, month)) return false;
        } else if (f == 'd' && run >= 3) {
            // A weekday name says nothing the date does not.
            const size_t start = pos;
            while (pos < text.size() && IsLetter(text[pos])) ++pos;
            if (pos == start) return false;
        } else if (f == 'd' || f == 'M') {
            int& target = f == 'd' ? day : month;
            // The run length is the minimum digit count, capped by a maximum of two: "d" takes "5"
            // or "15", "dd" needs both digits, as in "05".
            if (!Number(text, pos, static_cast<int>(run), 2, target)) return false;
        } else if (f == 'y' && (run == 2 || run == 4)) {
            // Only yy and yyyy read a year, with exactly that many digits; y and yyy fall through
            // to the literal branch below.
            if (!Number(text, pos, static_cast<int>(run), static_cast<int>(run), year)) return false;
            twoDigitYear = run == 2;
        } else {
            // Anything else stands for itself.
            for (size_t k = 0; k < run; ++k) {
                if (pos >= text.size() || text[pos] != f) return false;
                ++pos;
            }
        }
        i += run;
    }
    // Every field must have been read and no text may be left over, so "2024/1/5x" fails under
    // "yyyy/M/d".
    if (pos != text.size() || year < 0 || month < 0 || day < 0) return false;
    if (twoDigitYear) {
        // A two-digit year lands in the 100 years starting 80 years back; example: with thisYear
        // 2024 the window starts at 1944, so 50 becomes 1950 and 30 becomes 1930, below 1944, and
        // thus 2030.
        const int first = thisYear - 80; // the window's first year
        year += (first / 100) * 100;
        if (year < first) year += 100;
    }
    // Rejects impossible dates such as 2023/2/29, using the leap-year rule.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return false;
    out = {year, month, day};
    return true;
}

CaseDateReading ReadCaseDate(std::string_view text, std::string_view shortDateFormat, const CalendarDate& today)
{
    CaseDateReading reading;
    // An empty short-date format is skipped, so the two fixed formats still run; ParseDate writes
    // reading.date only when it succeeds.
    for (const std::string_view format : {shortDateFormat, std::string_view("yyyy/M/d"), std::string_view("yyyy-MM-dd")}) {
        if (!format.empty() && ParseDate(text, format, today.year, reading.date)) return reading;
    }
    // No format matched, so today's date stands in and fellBack tells the caller.
    reading.date = today;
    reading.fellBack = true;
    return reading;
}

} // namespace weave
