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

TEST(Codepage, TextModeLineEnds)
{
    EXPECT_EQ(ToCrLf("1\n2\n"), "1\r\n2\r\n");
    EXPECT_EQ(ToCrLf(""), "");
}
