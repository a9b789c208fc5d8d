#include "platform/core/Codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace platform {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of in; at an input sequence it cannot convert,
    // `replace(rest, out)` appends what stands for it and returns how many
    // bytes of rest it stood for.
    template <typename Replace>
    std::string Run(std::string_view in, Replace replace)
    {
        std::string out;
        char buf[1024];
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (cut-off sequence at the end)
                const size_t n = std::min(left, replace(std::string_view(src, left), out));
                src += n;
                left -= n;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

// Length of the well-formed UTF-8 character at the front of s, or 1 for a
// byte that starts none (so one bad byte costs one '?', not its neighbours).
size_t Utf8Length(std::string_view s)
{
    const auto c = static_cast<unsigned char>(s[0]);
    const size_t n = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 1;
    if (n > s.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

size_t Big5Length(std::string_view s)
{
    const auto c = static_cast<unsigned char>(s[0]);
    return (c >= 0x81 && c <= 0xFE && s.size() >= 2) ? 2 : 1;
}

// The code point of a well-formed UTF-8 character of n bytes.
char32_t CodePoint(std::string_view s, size_t n)
{
    static constexpr unsigned char kLead[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(s[0]) & kLead[n];
    for (size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// Replacements of a sequence the conversion cannot take: one mark for it.
template <size_t (*Length)(std::string_view)>
size_t Mark(std::string_view rest, std::string& out, std::string_view mark)
{
    out.append(mark);
    return Length(rest);
}

} // namespace

std::string ToAnsi(std::string_view utf8)
{
    thread_local Iconv cv("CP950", "UTF-8");
    return cv.Run(utf8, [](std::string_view rest, std::string& out) { return Mark<Utf8Length>(rest, out, "?"); });
}

std::string ToAnsiHtml(std::string_view utf8)
{
    thread_local Iconv cv("CP950", "UTF-8");
    return cv.Run(utf8, [](std::string_view rest, std::string& out) {
        const size_t n = Utf8Length(rest);
        const bool character = n > 1 || static_cast<unsigned char>(rest[0]) < 0x80;
        if (!character) {
            out += '?';
            return n;
        }
        out += "&#" + std::to_string(static_cast<std::uint32_t>(CodePoint(rest, n))) + ';';
        return n;
    });
}

bool KeepsEveryCharacter(std::string_view utf8)
{
    bool kept = true;
    thread_local Iconv cv("CP950", "UTF-8");
    cv.Run(utf8, [&kept](std::string_view rest, std::string&) {
        kept = false;
        return rest.size();
    });
    return kept;
}

std::string FromAnsi(std::string_view ansi)
{
    thread_local Iconv cv("UTF-8", "CP950");
    return cv.Run(ansi,
                  [](std::string_view rest, std::string& out) { return Mark<Big5Length>(rest, out, "\xEF\xBF\xBD"); });
}

bool TryFromAnsi(std::string_view ansi, std::string& out)
{
    thread_local Iconv cv("UTF-8", "CP950");
    bool clean = true;
    // The first bad sequence ends the conversion.
    out = cv.Run(ansi, [&clean](std::string_view rest, std::string&) {
        clean = false;
        return rest.size();
    });
    return clean;
}

std::string ToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace platform
