#include "platform/core/Codepage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Codepage, Big5RoundTrip)
{
    // "錯誤" in Big5 is BF F9 BB 7E.
    EXPECT_EQ(ToAnsi("錯誤"), "\xBF\xF9\xBB\x7E");
    EXPECT_EQ(FromAnsi("\xBF\xF9\xBB\x7E"), "錯誤");
    const std::string mixed = "警告訊息視窗 Warning 0.9";
    EXPECT_EQ(FromAnsi(ToAnsi(mixed)), mixed);
}

TEST(Codepage, CharactersOutsideBig5BecomeQuestionMarks)
{
    EXPECT_EQ(ToAnsi("a\xF0\x9F\x98\x80" "b"), "a?b"); // an emoji
    EXPECT_EQ(ToAnsi("x\xFFy"), "x?y");                // broken UTF-8
    EXPECT_EQ(FromAnsi("a\xFF"), "a\xEF\xBF\xBD");
}

// A page shows what Big5 cannot hold through numeric character references;
// everything else keeps the bytes ToAnsi gives it.
TEST(Codepage, HtmlKeepsWhatBig5LacksAsCharacterReferences)
{
    struct Case {
        const char* utf8;
        const char* ansi;
        bool kept;
    } const cases[] = {
        {"Jos\xC3\xA9 M\xC3\xBCller", "Jos&#233; M&#252;ller", false},          // Latin letters with accents
        {"\xE5\xBC\xA0", "&#24352;", false},                                    // Simplified 张
        {"\xF0\x9F\x98\x80", "&#128512;", false},                               // a character beyond 16 bits
        {"\xE9\x8C\xAF\xE8\xAA\xA4 &amp; x", "\xBF\xF9\xBB\x7E &amp; x", true}, // 錯誤: Big5 as it is
        {"x\xFFy", "x?y", false},                                               // no character at all
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ToAnsiHtml(c.utf8), c.ansi);
        EXPECT_EQ(KeepsEveryCharacter(c.utf8), c.kept);
        if (c.kept) {
            EXPECT_EQ(ToAnsiHtml(c.utf8), ToAnsi(c.utf8));
        }
    }
}

TEST(Codepage, TextModeLineEnds)
{
    EXPECT_EQ(ToCrLf("1\n2\n"), "1\r\n2\r\n");
    EXPECT_EQ(ToCrLf(""), "");
}
