#pragma once
// Writing the whole of a text to an open file descriptor.

#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace platform {

// Writes every byte, retrying after signals and short writes. Returns 0 or
// the errno of the failed write.
inline int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

} // namespace platform
