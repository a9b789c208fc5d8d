#include "platform/core/FileReplace.h"

#include "platform/core/FileIo.h"

#include <algorithm>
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

// Up to `size` bytes from the start of fd; fewer at its end. Empty after an
// error.
std::string ReadStart(int fd, size_t size)
{
    std::string bytes(size, '\0');
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// Writes bytes from the start of fd and cuts the file after them.
int Overwrite(int fd, std::string_view bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (const int error = WriteAll(fd, bytes); error != 0) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Writes the existing regular file target over. The part of the old content
// the new one covers is kept first; when the new content cannot be written
// whole it is written back and the file cut to its old length again, which
// needs no space the file did not hold before.
int WriteInPlace(const std::string& target, std::string_view bytes)
{
    bool keeps = true;
    int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A file this user may write but not read: written without a copy.
        keeps = false;
        fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return errno;
    struct stat st {};
    if (const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL; error != 0) {
        ::close(fd);
        return error;
    }
    const auto oldSize = static_cast<size_t>(st.st_size);
    std::string old;
    if (keeps) {
        old = ReadStart(fd, std::min(oldSize, bytes.size()));
        keeps = old.size() == std::min(oldSize, bytes.size());
    }
    const int error = Overwrite(fd, bytes);
    if (error != 0 && keeps) {
        // The old bytes go back where they were; its tail was never touched.
        if (::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old) == 0 && bytes.size() > oldSize)
            (void)::ftruncate(fd, static_cast<off_t>(oldSize));
        (void)::fsync(fd);
    }
    if (::close(fd) != 0 && error == 0) return errno;
    return error;
}

bool FolderRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int ReplaceFile(const std::string& target, std::string_view bytes, ReplaceMode mode, ReplaceFailedAt* failedAt)
{
    ReplaceFailedAt at = ReplaceFailedAt::NewFile;
    const bool inPlaceAllowed = mode == ReplaceMode::InPlaceWhenFolderRefuses;
    auto inPlace = [&] {
        at = ReplaceFailedAt::Target;
        return WriteInPlace(target, bytes);
    };
    auto result = [&](int error) {
        if (failedAt && error != 0) *failedAt = at;
        return error;
    };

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
        if (inPlaceAllowed && FolderRefusesNewFiles(error) && IsRegularFile(target)) return result(inPlace());
        return result(error);
    }

    // An existing file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    int error = Finish(fd, bytes);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        // A folder that lets no file take another's place (a sticky one,
        // for a file of another owner).
        if (inPlaceAllowed && FolderRefusesNewFiles(error) && IsRegularFile(target)) {
            ::unlink(temp.c_str());
            return result(inPlace());
        }
    }
    if (error != 0) ::unlink(temp.c_str());
    return result(error);
}

int RefusesWriting(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if ((st.st_mode & 0222) == 0) return EROFS;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace platform
