#include "platform/core/FileReplace.h"

#include "platform/core/FileIo.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Completes a write to fd: every byte, on the disk, closed. Returns 0 or errno.
int Finish(int fd, std::string_view bytes)
{
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int WriteInPlace(const std::string& target, std::string_view bytes)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    return Finish(fd, bytes);
}

bool FolderRefusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

int ReplaceFile(const std::string& target, std::string_view bytes, ReplaceMode mode)
{
    // The name must be new in the folder: another program's (or another
    // save's) temporary is never touched.
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(target) + "/.~" + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (mode == ReplaceMode::InPlaceWhenFolderRefuses && FolderRefusesNewFiles(error) &&
            ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return WriteInPlace(target, bytes);
        return error;
    }

    // An existing file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    int error = Finish(fd, bytes);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());
    return error;
}

} // namespace platform
