/*
 * Turns the raw bytes of a case file into UTF-8 lines. LoadCaseLines reads the file with
 * platform::ReadSmallFile and maps its error onto CaseLoadError. On success it hands the bytes to
 * DecodeCaseLines, which rejects a byte-order mark, a NUL byte, or bytes that TryFromAnsi refuses,
 * and then splits the text at LF. A failure comes back as a CaseLines whose error, with line,
 * sysError or type, tells why. SplitValues and TrimBlanks then work on single lines.
 */
#include "weave/CaseLines.h"

#include "platform/core/Codepage.h"
#include "platform/core/SmallFile.h"

#include <algorithm>

namespace weave {

namespace {

CaseLines Failed(CaseLoadError error, int line = 0)
{
    CaseLines failed;
    failed.error = error;
    failed.line = line;
    return failed;
}

// The line (from 1) that holds the byte at offset.
int LineAt(std::string_view text, size_t offset)
{
    // Counts the LFs before offset, so an offset inside the third line finds two and gives 3.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

bool StartsWithByteOrderMark(std::string_view bytes)
{
    // UTF-8, UTF-16 little- and big-endian (UTF-32 begins as UTF-16 does).
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

} // namespace

CaseLines DecodeCaseLines(std::string_view bytes)
{
    CaseLines result;
    if (StartsWithByteOrderMark(bytes)) return Failed(CaseLoadError::ByteOrderMark);
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return Failed(CaseLoadError::NulByte, LineAt(bytes, nul));
    std::string text;
    // What was converted before the first bad byte tells its line.
    if (!platform::TryFromAnsi(bytes, text)) return Failed(CaseLoadError::NotBig5, LineAt(text, text.size()));
    std::string_view rest = text;
    // "a\r\nb" gives {"a", "b"}. A final LF leaves rest empty, so "a\n" gives only {"a"} with no
    // empty last line. Empty input gives no lines at all.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        result.lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return result;
}

CaseLines LoadCaseLines(const std::string& path, std::size_t maxBytes)
{
    const platform::SmallFile file = platform::ReadSmallFile(path, maxBytes);
    CaseLines failed;
    failed.sysError = file.sysError;
    failed.type = file.type;
    switch (file.error) {
    // Returned as it stands, so sysError and type stay 0 on success and on decoding failures.
    case platform::SmallFileError::None: return DecodeCaseLines(file.bytes);
    case platform::SmallFileError::CannotOpen: failed.error = CaseLoadError::CannotOpen; break;
    case platform::SmallFileError::NotRegular: failed.error = CaseLoadError::NotRegular; break;
    case platform::SmallFileError::TooLarge: failed.error = CaseLoadError::TooLarge; break;
    }
    return failed;
}

std::vector<std::string> SplitValues(std::string_view line)
{
    std::vector<std::string> values;
    for (;;) {
        // Each pair of blanks ends a value, so three blanks in "1   2" give {"1", " 2"}.
        const size_t sep = line.find("  ");
        values.emplace_back(line.substr(0, sep));
        if (sep == std::string_view::npos) break;
        line.remove_prefix(sep + 2);
    }
    return values;
}

std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    // Empty text or text of blanks only gives an empty view.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace weave
