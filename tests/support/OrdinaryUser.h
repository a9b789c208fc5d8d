#pragma once
// File permissions as an ordinary user meets them. Root is not bound by
// them, so for root the step runs in a forked child that has become the
// user "nobody"; the paths it needs are handed to that user first.

#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs step as a user whom permissions bind and returns its result. For
// root, `owned` (folders and files) first become that user's; a step that
// cannot drop to that user counts as failed.
inline bool AsOrdinaryUser(const std::vector<std::string>& owned, const std::function<bool()>& step)
{
    if (::geteuid() != 0) return step();
    constexpr uid_t kNobody = 65534;
    for (const std::string& path : owned)
        if (::lchown(path.c_str(), kNobody, kNobody) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
