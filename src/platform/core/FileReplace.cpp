#include "platform/core/FileReplace.h"

#include "platform/core/FileIo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Writes bytes from the start of fd in one write (more only after a short
// one).
int WriteFromStart(int fd, std::string_view bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// What is written over an old content of oldSize bytes before the file is
// cut to the new length. A shorter text ending in a line feed is padded to
// the old length with carriage returns before that line feed, which its
// readers take for the line end: the file reads as the new text from the
// moment it is written, not as the new text followed by the old one's tail.
// Cut to the new length it still does (its last line then ends in carriage
// returns alone), until the line feed is written back.
std::string_view OverwriteImage(std::string_view bytes, size_t oldSize, bool padsLineEnd, std::string& padded)
{
    if (!padsLineEnd || bytes.size() >= oldSize || oldSize > kMaxPaddedBytes || bytes.empty() || bytes.back() != '\n')
        return bytes;
    padded.assign(bytes.substr(0, bytes.size() - 1));
    padded.append(oldSize - bytes.size(), '\r');
    padded += '\n';
    return padded;
}

// Writes the existing regular file target over: the new content in one
// write over the old, and only then the file cut to its length (and a padded
// text's last line feed written back). The part of the old content the write
// covers is kept first; when the new content cannot be written whole it is
// written back and the file cut to its old length again, which needs no
// space the file did not hold before.
int WriteInPlace(const std::string& target, std::string_view bytes, bool padsLineEnd)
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
    std::string padded;
    const std::string_view image = OverwriteImage(bytes, oldSize, padsLineEnd, padded);
    std::string old;
    if (keeps) {
        old = ReadStart(fd, std::min(oldSize, image.size()));
        keeps = old.size() == std::min(oldSize, image.size());
    }
    int error = WriteFromStart(fd, image);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (error == 0 && image.size() != bytes.size()) {
        const ssize_t n = ::pwrite(fd, "\n", 1, static_cast<off_t>(bytes.size() - 1));
        error = n == 1 ? 0 : n < 0 ? errno : EIO;
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error != 0 && keeps) {
        // The old bytes go back where they were; its tail was never touched.
        if (WriteFromStart(fd, old) == 0 && image.size() > oldSize) (void)::ftruncate(fd, static_cast<off_t>(oldSize));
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

// A temporary's name: ".~", the target's own name hashed (FNV-1a, 16 hex
// digits), "-", the id of the process that made it, "-" and a number. It is
// short whatever the target's name, and it tells a later save of the same
// file which temporaries are its own and whose process made them.
std::string TemporaryPrefix(const std::string& target)
{
    const std::string_view name = std::string_view(target).substr(target.find_last_of('/') + 1);
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(".~") + hex + "-";
}

// A decimal number without a leading zero, at most max; nothing else.
bool TakeNumber(std::string_view digits, unsigned long long max, unsigned long long& value)
{
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    return value <= max;
}

// The id of the process that made name, when it is exactly the name of a
// temporary with this prefix; else 0.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix) return 0;
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    unsigned long long pid = 0, number = 0;
    if (dash == std::string_view::npos || !TakeNumber(name.substr(0, dash), INT_MAX, pid) ||
        !TakeNumber(name.substr(dash + 1), UINT_MAX, number))
        return 0;
    return static_cast<pid_t>(pid);
}

// Removes the temporaries with this prefix in folder that saves killed
// before they were done left behind: regular files of this user whose
// process is gone. A link, another user's file, one of a process that still
// runs (or may, as far as this process can tell) and every other name stay.
void RemoveLeftTemporaries(const std::string& folder, const std::string& prefix)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return;
    }
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t pid = TemporaryOwner(entry->d_name, prefix);
        struct stat st {};
        if (pid <= 0 || ::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) left.emplace_back(entry->d_name);
    }
    for (const std::string& name : left)
        (void)::unlinkat(folderFd, name.c_str(), 0);
    ::closedir(entries);
}

} // namespace

int ReplaceFile(const std::string& target, std::string_view bytes, ReplaceMode mode, ReplaceFailedAt* failedAt)
{
    ReplaceFailedAt at = ReplaceFailedAt::NewFile;
    const bool padsLineEnd = mode == ReplaceMode::InPlaceCrLfTextWhenFolderRefuses;
    const bool inPlaceAllowed = padsLineEnd || mode == ReplaceMode::InPlaceWhenFolderRefuses;
    auto inPlace = [&] {
        at = ReplaceFailedAt::Target;
        return WriteInPlace(target, bytes, padsLineEnd);
    };
    auto result = [&](int error) {
        if (failedAt && error != 0) *failedAt = at;
        return error;
    };

    // What earlier saves of this file left behind goes first. The new name
    // must be new in the folder: another program's (or another save's)
    // temporary is never touched.
    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    RemoveLeftTemporaries(folder, prefix);
    static std::atomic<unsigned> counter{0};
    const std::string stem = folder + "/" + prefix + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(counter++);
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
