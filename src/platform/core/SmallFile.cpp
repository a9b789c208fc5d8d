#include "platform/core/SmallFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

SmallFile Failed(SmallFileError error, int sysError = 0, unsigned type = 0)
{
    SmallFile f;
    f.error = error;
    f.sysError = sysError;
    f.type = type;
    return f;
}

} // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A socket, a device without its driver or a folder this user may not
        // list cannot be opened at all: what stands at the path is told, not
        // the open's error.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Failed(SmallFileError::NotRegular, 0, st.st_mode & S_IFMT);
        return Failed(SmallFileError::CannotOpen, error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failed(SmallFileError::NotRegular, 0, st.st_mode & S_IFMT);
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return Failed(SmallFileError::TooLarge);
    }
    SmallFile result;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return Failed(SmallFileError::CannotOpen, error);
        }
        if (n == 0) break;
        result.bytes.append(buf, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (result.bytes.size() > maxBytes) {
            ::close(fd);
            return Failed(SmallFileError::TooLarge);
        }
    }
    ::close(fd);
    return result;
}

} // namespace platform
