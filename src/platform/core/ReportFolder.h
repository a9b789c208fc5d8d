#pragma once
// The private per-user root of the report files, ".../ZEBRO Temp/F_temp",
// in which each program keeps a folder of its own, and the writing of the
// report files there.
// Plain C++ (POSIX), no Qt.

#include <string>
#include <string_view>

namespace platform {

// Where the report folder lies: under the runtime folder when there is one,
// else under the cache folder; arguments are the values of XDG_RUNTIME_DIR,
// XDG_CACHE_HOME and HOME (null or empty: not set). No trailing separator.
std::string ReportFolderFor(const char* runtimeDir, const char* cacheHome, const char* home);
// The same from the environment.
std::string DefaultReportFolder();

enum class ReportFolderResult {
    Created, // the folder was missing and has been made
    Emptied, // the folder was there, the user's own, and has been emptied
    Fresh,   // the folder was not the user's alone: a fresh private folder is used
    Failed,  // no folder could be had
};

struct ReportFolderChoice {
    ReportFolderResult result = ReportFolderResult::Failed;
    std::string folder; // where the reports go; empty when Failed
};

// Makes ready the program's own folder of report files, root + "/" +
// program, where root is "<base>/ZEBRO Temp/F_temp" as ReportFolderFor gives
// it. That folder is used only when it and the folders above it up to the
// base are real folders (no links) of the user's, which no one else may
// write, and the base is the user's or root's and, when others may write
// it, sticky (as /tmp). Missing folders are created for the owner only; a
// folder that is used is emptied. Otherwise a fresh folder of mode 0700
// with a name no one can guess is made in the base (or in /tmp when the
// base fails the same test) and used instead. Failures are not reported
// beyond the result.
ReportFolderChoice PrepareReportFolder(const std::string& root, const std::string& program);

// The folder base + "/" + name for the user alone, made (mode 0700) when
// missing. It is given only when base is a place in which the user's folders
// stay the user's and the folder passes the test the report folders pass (a
// real folder of the user's that no one else may write); else the result is
// empty.
std::string PrivateFolderIn(const std::string& base, const std::string& name);

// Deletes the regular files directly in folder. Links (to files or folders)
// are never followed and stay, sub-folders stay. Returns the number of files
// deleted, -1 when the folder could not be opened (or is itself a link).
int EmptyFolder(const std::string& folder);

// Empties a fresh folder of PrepareReportFolder and removes it.
void RemoveFreshReportFolder(const std::string& folder);

// Creates path as a new, empty file that only the owner may read, never
// over an existing file or a link. Returns 0 or the errno (EEXIST when the
// name is taken).
int CreateReportFile(const std::string& path);

// Replaces the whole content of the report file path (an absolute path):
// the bytes go into a new temporary file beside it, which then takes its
// name. A link put in the report's place is replaced, never written
// through, and a write that fails leaves the previous report whole and no
// temporary behind. Returns 0 or the errno of the step that failed.
int RewriteReportFile(const std::string& path, std::string_view bytes);

} // namespace platform
