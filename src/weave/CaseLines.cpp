#include "weave/CaseLines.h"

#include "platform/core/Codepage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    CaseLines failed;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failed.error = CaseLoadError::CannotOpen;
        return failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failed.error = CaseLoadError::NotRegular;
        return failed;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        failed.error = CaseLoadError::TooLarge;
        return failed;
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            failed.error = CaseLoadError::CannotOpen;
            return failed;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            failed.error = CaseLoadError::TooLarge;
            return failed;
        }
    }
    ::close(fd);
    return DecodeCaseLines(bytes);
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
