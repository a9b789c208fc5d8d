#pragma once
// Line 5 of a case file, the analysis date, back from its text. The writer
// stores the date picker's date in the short date format in force at the
// time; reading tries that format first, then the unambiguous forms
// yyyy/M/d and yyyy-MM-dd, and falls back to today when none fits.

#include <string_view>

namespace weave {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Reads text by a date format in QDate::toString notation: d, dd, M, MM,
// MMM and MMMM (English month names, as the C locale writes them), ddd and
// dddd (a weekday name, skipped), yy, yyyy, literal characters and '...'
// quoted literals. Surrounding blanks are ignored. A two-digit year is
// placed in the hundred years from today's year - 80 to today's year + 19
// (in 2024: 1944 to 2043). False when the text does not fit the format or
// names no real day.
bool ParseDate(std::string_view text, std::string_view format, int thisYear, CalendarDate& out);

struct CaseDateReading {
    CalendarDate date;
    bool fellBack = false; // no form fitted: date is today
};

// The short date format first, then yyyy/M/d, then yyyy-MM-dd, else today.
CaseDateReading ReadCaseDate(std::string_view text, std::string_view shortDateFormat, const CalendarDate& today);

} // namespace weave
