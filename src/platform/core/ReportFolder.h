#pragma once
// The private per-user root of the report files, ".../ZEBRO Temp/F_temp",
// in which each program keeps a folder of its own.
// Plain C++ (POSIX), no Qt.

#include <string>

namespace platform {

// Where the report folder lies: under the runtime folder when there is one,
// else under the cache folder; arguments are the values of XDG_RUNTIME_DIR,
// XDG_CACHE_HOME and HOME (null or empty: not set). No trailing separator.
std::string ReportFolderFor(const char* runtimeDir, const char* cacheHome, const char* home);
// The same from the environment.
std::string DefaultReportFolder();

enum class ReportFolderResult { Created, Emptied, Failed };

// Creates the folder and the folders above it with owner-only rights when
// missing, else empties it. Failures are not reported beyond the result.
ReportFolderResult PrepareReportFolder(const std::string& folder);

// Deletes the regular files directly in folder. Links (to files or folders)
// are never followed and stay, sub-folders stay. Returns the number of files
// deleted, -1 when the folder could not be opened (or is itself a link).
int EmptyFolder(const std::string& folder);

} // namespace platform
