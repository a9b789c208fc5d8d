#pragma once
// A value from a file as a message quotes it: short enough for a message
// box, and without bytes that would not show.

#include <cstddef>
#include <string>
#include <string_view>

namespace weave {

// The longest value a message quotes whole, in characters.
constexpr std::size_t kShownValueChars = 40;

// UTF-8 text with control characters written as \xNN and anything past
// kShownValueChars characters cut off and marked with "...".
std::string ShownValue(std::string_view utf8);

// Bytes in the system code page (a table's token): decoded where they are
// Big5; a byte that is not written as \xNN. Then as ShownValue.
std::string ShownAnsiValue(std::string_view ansi);

} // namespace weave
