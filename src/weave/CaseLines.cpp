#include "weave/CaseLines.h"

#include "platform/core/Codepage.h"
#include "platform/core/SmallFile.h"

namespace weave {

CaseLines DecodeCaseLines(std::string_view bytes)
{
    CaseLines result;
    if (bytes.find('\0') != std::string_view::npos) {
        result.error = CaseLoadError::NotText;
        return result;
    }
    std::string text;
    if (!platform::TryFromAnsi(bytes, text)) {
        result.error = CaseLoadError::NotText;
        return result;
    }
    std::string_view rest = text;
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
    switch (file.error) {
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
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace weave
