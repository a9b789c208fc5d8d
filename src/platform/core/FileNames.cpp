/*
 * Puts a dotted extension at a path's end, first dropping a trailing copy that differs only in
 * letter case.
 */
#include "platform/core/FileNames.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::string WithExtension(std::string_view path, std::string_view extension)
{
    const std::string dotted = "." + std::string(extension);
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    std::string result(path);
    // Example: "a.wea" with "WEA" drops ".wea" and gives "a.WEA"; "a.txt" gives "a.txt.WEA".
    if (path.size() >= dotted.size() &&
        std::equal(dotted.begin(), dotted.end(), path.end() - static_cast<std::ptrdiff_t>(dotted.size()), sameLetter))
        result.resize(path.size() - dotted.size());
    return result + dotted;
}

} // namespace platform
