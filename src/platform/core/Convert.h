#pragma once
// Number <-> text conversions of the class library the windows were written
// against. A text that is no number raises ConversionError, which the
// application object shows (the handler that meets it does not catch it).

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal text to extended precision: optional blanks, sign, digits with at
// most one '.', optional exponent; '.' is the decimal point whatever the locale.
long double StrToFloat(std::string_view text);
// Decimal whole number in the 32-bit range.
int StrToInt(std::string_view text);
// Whether the text is a decimal number as the conversions read one: sign,
// digits with at most one '.', optional exponent; no blanks, no "nan" or "inf".
bool IsDecimalNumber(std::string_view text);
// Non-throwing forms for validators.
bool TryStrToFloat(std::string_view text, long double& out);
bool TryStrToInt(std::string_view text, int& out);

// General float-to-text conversion with 15 significant digits ("1112",
// "0.5", "1E20", "1E-7").
std::string FloatToStr(long double value);
// printf's %g with the given precision: "58.478", "-1", "0.801".
std::string FormatG(double value, int significantDigits);

} // namespace platform
