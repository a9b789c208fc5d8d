#pragma once
// The system code page: every text file (case files, tables, history, reports)
// is Big5 (code page 950) with CR LF line ends; the program works in UTF-8.

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code page 950. A character the code page lacks becomes '?', as the
// original platform's conversion does.
std::string ToAnsi(std::string_view utf8);
// UTF-8 to code page 950 for an HTML page: a character the code page lacks
// becomes its numeric character reference ("&#233;"), so the page shows it
// as typed; everything else is converted as ToAnsi converts it.
std::string ToAnsiHtml(std::string_view utf8);
// Whether ToAnsi keeps every character of the text (none becomes '?').
bool KeepsEveryCharacter(std::string_view utf8);
// Code page 950 to UTF-8. A byte sequence that is no Big5 becomes U+FFFD.
std::string FromAnsi(std::string_view ansi);
// Code page 950 to UTF-8, strictly: false when a byte sequence is no Big5
// (out then holds what was converted before it).
bool TryFromAnsi(std::string_view ansi, std::string& out);
// "\n" to "\r\n" (a text-mode write on the original platform).
std::string ToCrLf(std::string_view text);

} // namespace platform
