#include "platform/core/Convert.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <clocale>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Plain decimal texts ("0.9", "1000", "3.75") of up to 19 digits with at most
// 27 after the point: both the digits and the power of ten are exact in
// extended precision, so one division gives the correctly rounded value that
// strtold would give, much faster.
bool FastDecimal(std::string_view t, long double& out)
{
    static const long double kPow10[28] = {
        1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    size_t i = 0;
    const bool neg = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    unsigned long long m = 0;
    int digits = 0, fraction = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.') {
            if (point) return false;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        any = true;
        if (m != 0 || c != '0') ++digits;
        if (digits > 19) return false;
        m = m * 10 + static_cast<unsigned>(c - '0');
        if (point) ++fraction;
    }
    if (!any || fraction > 27) return false;
    long double v = static_cast<long double>(m) / kPow10[fraction];
    out = neg ? -v : v;
    return true;
}

} // namespace

bool IsDecimalNumber(std::string_view t)
{
    auto isDigit = [&](size_t i) { return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); };
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (isDigit(i)) { ++i; ++digits; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (isDigit(i)) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!isDigit(i)) return false;
        while (isDigit(i)) ++i;
    }
    return i == t.size();
}

bool TryStrToFloat(std::string_view text, long double& out)
{
    if (FastDecimal(text, out)) return true;
    const std::string t(TrimBlanks(text));
    if (!IsDecimalNumber(t)) return false;
    // "." is the point whatever locale the application object set from the
    // environment.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const long double v = strtold_l(t.c_str(), &end, cLocale);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool TryStrToInt(std::string_view text, int& out)
{
    std::string_view t = TrimBlanks(text);
    bool neg = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return false;
    long long v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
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

namespace {

// %g for the common case of a value that, scaled to n digits, is exact in
// extended precision: the digits are then the exactly rounded ones (ties to
// even, as printf rounds). Returns false where the general conversion must
// be used.
// Writes the text ending at `end` and returns where it starts, or nullptr.
char* FastFormatG(double value, int n, char* end)
{
    // 5^12 has 28 bits, so a float's 24-bit mantissa times 10^k (k <= 12)
    // is exact in a double.
    static const double kPow10[15] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    if (n < 1 || n > 9 || !(std::fabs(value) >= 1e-5 && std::fabs(value) < 1e9)) return nullptr;
    if (static_cast<double>(static_cast<float>(value)) != value) return nullptr;
    const double a = std::fabs(value);
    // Decimal exponent e with 10^e <= a < 10^(e+1); a * 10^5 is exact.
    const double a5 = a * kPow10[5];
    int e = 0; // most values shown lie between 1 and 10^4
    if (a5 >= kPow10[5]) {
        while (e < 8 && a5 >= kPow10[e + 6]) ++e;
    } else {
        do --e; while (a5 < kPow10[e + 5]);
    }
    int k = n - 1 - e; // digits after the point
    if (k < 0 || k > 12) return nullptr;
    const double scaled = a * kPow10[k];
    // Round half to even, as printf does with the exact value.
    auto digits = static_cast<unsigned long long>(scaled);
    const double rest = scaled - static_cast<double>(digits);
    if (rest > 0.5 || (rest == 0.5 && (digits & 1))) ++digits;
    int x = e; // exponent after rounding
    if (static_cast<double>(digits) >= kPow10[n]) {
        digits /= 10;
        --k;
        ++x;
    }
    if (x < -4 || x >= n || k < 0) return nullptr; // exponent form: the general path writes it
    while (k > 0 && digits % 10 == 0) {
        digits /= 10;
        --k;
    }
    char* p = end;
    for (int i = 0; i < k; ++i) {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (k > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (value < 0) *--p = '-';
    return p;
}

} // namespace

std::string FormatG(double value, int significantDigits)
{
    char fast[32];
    if (char* p = FastFormatG(value, significantDigits, fast + sizeof fast)) return std::string(p, fast + sizeof fast);
    // to_chars in general form with a precision is printf's %g in the "C"
    // locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
    return std::string(buf, r.ptr);
}

std::string FloatToStr(long double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    if (std::fabs(value) < 1e15L) { // whole numbers, the usual case
        const auto whole = static_cast<long long>(value);
        if (static_cast<long double>(whole) == value) {
            char digits[32];
            const auto r = std::to_chars(digits, digits + sizeof digits, whole);
            return std::string(digits, r.ptr);
        }
    }
    // 15 significant digits; to_chars ignores the process locale, which the
    // application object sets from the environment (a "," point would break
    // the digits below).
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, written.ptr);
    const size_t ePos = s.find('e');
    std::string mant = s.substr(0, ePos);
    const int exp10 = std::atoi(s.c_str() + ePos + 1);
    const bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant) if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    if (exp10 >= 15 || exp10 < -5) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exp10);
    } else if (exp10 < 0) {
        out = "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    } else {
        const size_t intLen = static_cast<size_t>(exp10) + 1;
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0');
        } else {
            out = digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return neg ? "-" + out : out;
}

} // namespace platform
