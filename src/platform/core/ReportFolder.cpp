#include "platform/core/ReportFolder.h"

#include "platform/core/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

bool IsSet(const char* value)
{
    return value && value[0] == '/';
}

// The folder above path: "/" for a path right under the root, empty for a
// path without a separator.
std::string Parent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// A real folder (not a link to one) of the user's that no one else may
// write: nobody else can put, swap or read anything in it.
bool OwnPrivateFolder(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & kOthersWrite) == 0;
}

// A folder in which the user's own folders stay the user's: it belongs to
// the user or to root, and when others may write it, it is sticky, so that
// no one else can rename or delete what the user made there.
bool SafeBase(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != geteuid() && st.st_uid != 0) return false;
    return (st.st_mode & kOthersWrite) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// Makes the folder path for the owner only when it is missing and tells
// whether it is the user's private folder; created tells whether this call
// made it. A folder that is there (made just now by someone else too) must
// pass the test as well.
bool MakeOwnPrivateFolder(const std::string& path, bool& created)
{
    created = mkdir(path.c_str(), 0700) == 0;
    return (created || errno == EEXIST) && OwnPrivateFolder(path);
}

// Creates path and the folders above it that are missing, for the owner only.
void MakeMissing(const std::string& path)
{
    std::vector<std::string> missing;
    for (std::string p = path; !p.empty() && p != "/" && !Exists(p); p = Parent(p))
        missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return;
}

// A new folder of mode 0700 with an unguessable name in the base, or in
// /tmp when the base is not safe.
ReportFolderChoice MakeFresh(const std::string& base, const std::string& program)
{
    for (const std::string& place : {base, std::string("/tmp")}) {
        if (!SafeBase(place)) continue;
        std::string name = (place == "/" ? std::string() : place) + "/ZEBRO Temp-" + program + "-XXXXXX";
        if (mkdtemp(name.data())) return {ReportFolderResult::Fresh, name};
    }
    return {};
}

} // namespace

std::string ReportFolderFor(const char* runtimeDir, const char* cacheHome, const char* home)
{
    std::string base;
    if (IsSet(runtimeDir))
        base = runtimeDir;
    else if (IsSet(cacheHome))
        base = cacheHome;
    else if (IsSet(home))
        base = std::string(home) + "/.cache";
    else
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/ZEBRO Temp/F_temp";
}

std::string DefaultReportFolder()
{
    return ReportFolderFor(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

ReportFolderChoice PrepareReportFolder(const std::string& root, const std::string& program)
{
    const std::string zebro = Parent(root);
    std::string base = Parent(zebro);
    if (base.empty()) base = ".";
    const std::string folder = root + "/" + program;

    // The base may not be there yet (the runtime or cache folder).
    MakeMissing(base);
    if (SafeBase(base)) {
        bool own = true;
        bool created = false;
        for (const std::string& path : {zebro, root, folder}) {
            if (!MakeOwnPrivateFolder(path, created)) {
                own = false;
                break;
            }
        }
        if (own && created) return {ReportFolderResult::Created, folder};
        if (own && EmptyFolder(folder) >= 0) return {ReportFolderResult::Emptied, folder};
    }
    return MakeFresh(base, program);
}

std::string PrivateFolderIn(const std::string& base, const std::string& name)
{
    if (base.empty() || !SafeBase(base)) return std::string();
    const std::string folder = (base == "/" ? std::string() : base) + "/" + name;
    bool created = false;
    return MakeOwnPrivateFolder(folder, created) ? folder : std::string();
}

int EmptyFolder(const std::string& folder)
{
    // The folder is opened once, without following a link, and every entry is
    // judged and deleted relative to that handle, so a name swapped for a
    // link meanwhile is never followed.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return -1;
    }
    int deleted = 0;
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (unlinkat(dirFd, entry->d_name, 0) == 0)
            ++deleted;
    }
    closedir(dir);
    return deleted;
}

void RemoveFreshReportFolder(const std::string& folder)
{
    if (folder.empty() || EmptyFolder(folder) < 0) return;
    rmdir(folder.c_str());
}

int CreateReportFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    return close(fd) == 0 ? 0 : errno;
}

int RewriteReportFile(const std::string& path, std::string_view bytes)
{
    // A relative or empty path would put the temporary into the current
    // folder, the user's working folder.
    if (path.empty() || path[0] != '/') return ENOENT;
    // The temporary's name is new in the folder: no other window's (or
    // other program's) temporary is ever touched.
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        Parent(path) + (path.find_last_of('/') == 0 ? "" : "/") + ".~" + std::to_string(getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;
    int error = WriteAll(fd, bytes);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return error;
    }
    // The new file takes the name itself: a link there is replaced, and what
    // it pointed to stays as it was. The two names are exchanged and the old
    // page deleted, which spares the flush to disk that ext4 makes when a
    // rename replaces a file (about a millisecond per entry); a file system
    // that cannot exchange names, or a report not there yet, takes a rename.
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        unlink(temp.c_str());
        return 0;
    }
    if (rename(temp.c_str(), path.c_str()) == 0) return 0;
    error = errno;
    unlink(temp.c_str());
    return error;
}

} // namespace platform
