#pragma once
// Properties every input must keep in the case-file reader, the file
// history's reader and the number and date readers behind them. Shared by
// the seeded mutation test and the libFuzzer target.

#include <string>
#include <string_view>

// Runs the readers on one input; returns a description of the first broken
// property, or an empty string.
std::string CheckReaders(std::string_view bytes);
