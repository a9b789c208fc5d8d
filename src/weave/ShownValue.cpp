/*
 * Shortens and escapes a file's value so a message can quote it. ShownValue steps through UTF-8
 * one character at a time, writes control bytes as \xNN, and cuts with "..." after
 * kShownValueChars characters. ShownAnsiValue first decodes code-page bytes, or else hex-escapes
 * each byte from 0x80 up, and then hands the result to ShownValue.
 */
#include "weave/ShownValue.h"

#include "platform/core/Codepage.h"

namespace weave {
namespace {

std::string Hex(unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

} // namespace

std::string ShownValue(std::string_view utf8)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // The cut happens only when input remains, so 40 characters stay whole and 41 become 40
        // plus "...". A \xNN written by ShownAnsiValue's fallback counts as four characters here.
        if (chars == kShownValueChars) return out + "...";
        const auto c = static_cast<unsigned char>(utf8[i]);
        // A character takes its continuation bytes with it.
        std::size_t n = 1;
        while (c >= 0xC0 && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        if (c < 0x20 || c == 0x7F) out += Hex(c);
        else out.append(utf8.substr(i, n));
        i += n;
        ++chars;
    }
    return out;
}

std::string ShownAnsiValue(std::string_view ansi)
{
    std::string decoded;
    if (platform::TryFromAnsi(ansi, decoded)) return ShownValue(decoded);
    std::string escaped;
    for (const char ch : ansi) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) escaped += Hex(c);
        else escaped += ch;
    }
    return ShownValue(escaped);
}

} // namespace weave
