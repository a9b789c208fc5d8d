#include "platform/core/ReportFolder.h"

#include <cerrno>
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

std::string Parent(const std::string& folder)
{
    const auto slash = folder.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : folder.substr(0, slash);
}

// A real folder, not a link to one.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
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

ReportFolderResult PrepareReportFolder(const std::string& folder)
{
    // Missing folders on the way (the base too: the runtime or cache folder
    // may not be there yet) are created for the owner only.
    std::vector<std::string> missing;
    for (std::string parent = Parent(folder); !parent.empty() && !Exists(parent); parent = Parent(parent))
        missing.push_back(parent);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return ReportFolderResult::Failed;
    if (!Exists(folder))
        return mkdir(folder.c_str(), 0700) == 0 ? ReportFolderResult::Created : ReportFolderResult::Failed;
    if (!IsFolder(folder))
        return ReportFolderResult::Failed;
    return EmptyFolder(folder) < 0 ? ReportFolderResult::Failed : ReportFolderResult::Emptied;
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

} // namespace platform
