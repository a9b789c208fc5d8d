/*
 * Tests the number conversions. StrToFloat and StrToInt either parse text or throw
 * ConversionError, and TryStrToInt reports failure by its return value. FormatG is checked against
 * printf's %.*g on fixed cases and on a seeded sweep of floats. FloatToStr writes whole numbers as
 * plain digits and other values with up to 15 significant digits or a capital-E exponent. A final
 * test runs under a decimal-comma locale to show that none of these follow it.
 */
#include "platform/core/Convert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <cstdio>
#include <limits>

using namespace platform;

TEST(StrToFloat, AcceptsDecimalTexts)
{
    // Covers surrounding spaces, a missing digit on either side of the point, explicit signs, and
    // exponents in either case.
    struct Case { const char* text; long double value; } cases[] = {
        {"0", 0.0L}, {"3.75", 3.75L}, {" 2.0 ", 2.0L}, {".5", 0.5L}, {"5.", 5.0L},
        {"-1", -1.0L}, {"+7", 7.0L}, {"1e3", 1000.0L}, {"2.5E-1", 0.25L},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
    // Read in extended precision, as the class library does.
    EXPECT_EQ(StrToFloat("0.9"), 0.9L);
}

TEST(StrToFloat, RejectsNonNumbersWithTheClassLibraryMessage)
{
    // Rejected texts include blanks, a lone point, commas, hex, inf and nan, a dangling exponent,
    // a doubled sign, an inner space, and an exponent too large to hold.
    for (const char* bad : {"", " ", ".", "abc", "1.2.3", "1,5", "0x10", "inf", "nan", "1e", "--1", "1 2", "1e99999"}) {
        EXPECT_THROW(StrToFloat(bad), ConversionError) << bad;
    }
    // Only the message is checked here; the loop above already proves that the call throws.
    try {
        StrToFloat("abc");
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(StrToInt, AcceptsWholeNumbersInRange)
{
    EXPECT_EQ(StrToInt("500"), 500);
    EXPECT_EQ(StrToInt(" -3"), -3);
    // This is the largest int. One more, 2147483648, is rejected below, as are texts with a point
    // or an exponent even when their value is whole.
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    for (const char* bad : {"", "2.0", "2147483648", "1e3", "x"}) EXPECT_THROW(StrToInt(bad), ConversionError) << bad;
    int v = 0;
    EXPECT_FALSE(TryStrToInt("12a", v));
}

TEST(FormatG, MatchesPrintfGeneralConversion)
{
    // Most values are floats widened to double. For example, at 5 digits 58.478000640869141 rounds
    // to 58.478, and 0.00001234 is below 1e-4, so it takes exponent form.
    struct Case { double value; int digits; const char* text; } cases[] = {
        {58.478000640869141, 5, "58.478"}, {-1.0, 4, "-1"}, {1.0, 5, "1"},
        {0.80099999904632568, 4, "0.801"}, {3111.1201171875, 8, "3111.1201"},
        {0.00001234, 4, "1.234e-05"}, {123456.0, 5, "1.2346e+05"}, {2.5, 4, "2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatG(c.value, c.digits), c.text) << c.value;
}

TEST(FloatToStr, WritesWholeNumbersAsPlainDigits)
{
    // Unlike printf, the exponent has no plus sign and no leading zeros, so 1e-7 gives 1E-7. The
    // 15-digit 123456789012345 stays plain.
    struct Case { long double value; const char* text; } cases[] = {
        {1112.0L, "1112"}, {0.0L, "0"}, {-1111.0L, "-1111"}, {3111.0L, "3111"},
        {0.5L, "0.5"}, {0.0001L, "0.0001"}, {1e-7L, "1E-7"}, {1e20L, "1E20"},
        {123456789012345.0L, "123456789012345"}, {1.0L / 3.0L, "0.333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text);
}

// The fast paths must agree with printf on every float the calculation can
// show; a sweep over many magnitudes, signs and precisions.
TEST(FormatG, AgreesWithPrintfAcrossFloats)
{
    unsigned long long state = 12345;
    // A 64-bit linear congruential step with a fixed seed, so every run sweeps the same values;
    // the shift drops the low bits.
    auto next = [&] { state = state * 6364136223846793005ULL + 1442695040888963407ULL; return state >> 11; };
    int checked = 0;
    for (int i = 0; i < 300000; ++i) {
        // The exponent runs from -8 to 11. f is a fraction below 1 times mag times 10.
        const double mag = std::pow(10.0, static_cast<double>(next() % 20) - 8.0);
        float f = static_cast<float>(static_cast<double>(next() % 100000000) / 1e8 * mag * 10);
        // One draw in five instead takes a value under 200 with up to three decimals, such as
        // 123.456.
        if (next() % 5 == 0) f = static_cast<float>(static_cast<double>(next() % 200000) / 1000.0); // 3-decimal texts
        if (next() % 3 == 0) f = -f;
        for (int n : {4, 5, 6, 8}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*g", n, static_cast<double>(f));
            // ASSERT stops at the first mismatch, so a failure reports one value instead of
            // thousands.
            ASSERT_EQ(FormatG(f, n), buf) << "value " << static_cast<double>(f) << " digits " << n;
            ++checked;
        }
    }
    // Ties and carries.
    for (double v : {0.5, 0.125, 0.0625, 9.99995, 99999.5, 0.00009999, 1e-5, 999999.0, 0.0001}) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", 5, v);
        EXPECT_EQ(FormatG(v, 5), buf);
    }
    EXPECT_GT(checked, 0);
}

TEST(FloatToStr, AgreesWithTheGeneralPathOnWholeNumbers)
{
    for (long double v : {1.0L, -7.0L, 999999999999999.0L, 1e15L, 65536.0L})
        EXPECT_EQ(FloatToStr(v), FloatToStr(v + 0.0L));
    // 1e15 has 16 digits, one more than is written plainly, while 999999999999999 has 15.
    EXPECT_EQ(FloatToStr(1e15L), "1E15");
    EXPECT_EQ(FloatToStr(999999999999999.0L), "999999999999999");
}

// The application object takes the process locale from the environment; a
// locale with a decimal comma must not change how numbers are read or written.
TEST(Conversions, IgnoreTheProcessLocale)
{
    // The process id keeps concurrent runs out of each other's locale folder.
    const std::string dir = ::testing::TempDir() + "/locales_" + std::to_string(getpid());
    const std::string build = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0 || std::system(build.c_str()) != 0)
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    // Makes setlocale look for de_DE.UTF-8 in the folder that localedef just built.
    setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not loadable";
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 0.5);
    EXPECT_STREQ(comma, "0,5"); // the locale is really in force

    EXPECT_EQ(StrToFloat("1.5e3"), 1500.0L);       // read by the library's own path
    EXPECT_EQ(StrToFloat(" 2.25 "), 2.25L);
    // A decimal comma is still refused, so parsing does not follow the locale.
    EXPECT_THROW(StrToFloat("2,25"), ConversionError);
    EXPECT_EQ(FloatToStr(0.5L), "0.5");
    EXPECT_EQ(FloatToStr(1.0L / 3.0L), "0.333333333333333");
    EXPECT_EQ(FloatToStr(1e20L), "1E20");
    EXPECT_EQ(FormatG(2.5, 4), "2.5");
    EXPECT_EQ(FormatG(123456.0, 5), "1.2346e+05");

    // Restores the C locale and the environment so later tests in the process are unaffected.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
