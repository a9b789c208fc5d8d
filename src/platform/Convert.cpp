/*
 * Converts between text and numbers under strict shape rules. NumberShape trims spaces and tabs,
 * then accepts only an optional sign, digits and, for floats, one decimal point and an exponent;
 * this keeps out hex, "inf", "nan" and trailing text before strtold or strtoll sees the text. The
 * Try functions report failure by their return value, and StrToFloat and StrToInt wrap them to
 * throw ConversionError quoting the text. FormatG and FloatToStr go the other way.
 */
#include "platform/Convert.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Checks the shape of a decimal number and returns its trimmed form.
bool NumberShape(std::string_view text, bool allowFraction, std::string& trimmed)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++digits; }
    if (allowFraction && i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++digits; }
    }
    // Integer and fraction digits are counted together, so ".5" and "5." pass while "." or "-"
    // alone are refused.
    if (digits == 0) return false;
    if (allowFraction && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    if (i != t.size()) return false;
    trimmed.assign(t);
    return true;
}

} // namespace

bool TryStrToFloat(std::string_view text, long double& out)
{
    std::string t;
    if (!NumberShape(text, true, t)) return false;
    errno = 0;
    // The shape check leaves only characters that read the same in every
    // locale except the decimal point; strtold in the "C" locale is assumed
    // (the programs never call setlocale for LC_NUMERIC).
    char* end = nullptr;
    long double v = std::strtold(t.c_str(), &end);
    // A value too large for long double, such as "1e99999", comes back from strtold as infinity,
    // and isfinite refuses it.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool TryStrToInt(std::string_view text, int& out)
{
    std::string t;
    if (!NumberShape(text, false, t)) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // ERANGE covers values beyond long long; the bounds check refuses values that fit long long
    // but not int, such as "3000000000".
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

long double StrToFloat(std::string_view text)
{
    long double v = 0;
    if (!TryStrToFloat(text, v))
        throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

int StrToInt(std::string_view text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

std::string FormatG(double value, int significantDigits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significantDigits, value);
    return buf;
}

std::string FloatToStr(long double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    char buf[64];
    // One digit before the point and 14 after gives 15 significant digits, rounded by snprintf.
    std::snprintf(buf, sizeof buf, "%.14Le", value); // 15 significant digits
    std::string s(buf);
    const size_t ePos = s.find('e');
    std::string mant = s.substr(0, ePos);
    const int exp10 = std::atoi(s.c_str() + ePos + 1);
    const bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant) if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    // Exponents of 15 and up, or below -5, use E notation: 1e-6 gives "1E-6", and 1.5e20 gives
    // "1.5E20".
    if (exp10 >= 15 || exp10 < -5) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exp10);
    } else if (exp10 < 0) {
        // For example, 0.00012 has exp10 -4, which gives "0." + "000" + "12" = "0.00012".
        out = "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    } else {
        const size_t intLen = static_cast<size_t>(exp10) + 1;
        // intLen is the number of integer digits. For 1500, digits "15" is padded to "1500"; for
        // 1234.5, digits "12345" splits into "1234.5".
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0');
        } else {
            out = digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return neg ? "-" + out : out;
}

} // namespace platform
