#pragma once
// A case file as lines of text: read safely from disk, decoded from the
// system code page, split at line ends; and a line split into its values.
// Both readers of case files (the analysis window's and the comparison's)
// start from here and then map lines to fields in their own way.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace weave {

// Case files are about a kilobyte; anything far larger is no case file.
constexpr std::size_t kMaxCaseFileBytes = 1 << 20;

enum class CaseLoadError {
    None,
    CannotOpen,    // missing, unreadable
    NotRegular,    // a folder, FIFO, device or socket
    TooLarge,      // over the size cap
    ByteOrderMark, // Unicode text: it begins with a byte-order mark
    NulByte,       // a NUL byte
    NotBig5,       // bytes that are no Big5
};

struct CaseLines {
    CaseLoadError error = CaseLoadError::None;
    std::vector<std::string> lines; // UTF-8, without their CR LF or LF ends
    int line = 0;                   // NulByte, NotBig5: the line (from 1) of the first such byte
    int sysError = 0;               // CannotOpen: the system's error number
    unsigned type = 0;              // NotRegular: what it is instead (st_mode & S_IFMT)
    explicit operator bool() const { return error == CaseLoadError::None; }
};

// Opens only a regular file, without blocking (a FIFO never stalls the
// caller), reads at most maxBytes, and decodes it from Big5. Lines end at LF
// with an optional CR before it; a last line without an end counts too.
CaseLines LoadCaseLines(const std::string& path, std::size_t maxBytes = kMaxCaseFileBytes);

// The same for bytes already in memory (the file's raw content).
CaseLines DecodeCaseLines(std::string_view bytes);

// A line of several values split at its two-blank separators, left to right,
// so an empty value keeps its place: "1  2" gives {"1", "2"}, six blanks give
// four empty values. A line without a separator is one value.
std::vector<std::string> SplitValues(std::string_view line);

// The text without leading and trailing blanks (a number line such as the
// free-flow speed's, which ends in a blank).
std::string_view TrimBlanks(std::string_view text);

} // namespace weave
