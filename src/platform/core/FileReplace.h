#pragma once
// Replacing a file's whole content so that a failed write never leaves a torn
// file: the new bytes go to a temporary file in the same folder, which takes
// the old file's place only once it is complete. Plain C++ (POSIX), no Qt.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class ReplaceMode {
    // Nothing but a complete file ever takes the target's place.
    Atomic,
    // When the folder takes no new file (or lets none take the target's
    // place), the existing target is written in place instead. Its old
    // content is written back when the new one cannot be written whole.
    InPlaceWhenFolderRefuses,
    // The same for a text in lines whose readers take a run of carriage
    // returns, with or without a line feed after it, for the line end. A
    // shorter text is written in place over the old one's whole length,
    // carriage returns added before its last line feed; only then is the
    // file cut to the new length, and last the line feed written back. A
    // kill at any moment leaves a file that reads as the old text or the new
    // one. (An old file over kMaxPaddedBytes is written over and cut without
    // the padding.)
    InPlaceCrLfTextWhenFolderRefuses,
};

constexpr std::size_t kMaxPaddedBytes = 1 << 20;

// Where a replacement failed.
enum class ReplaceFailedAt {
    NewFile, // making, writing or renaming the new file in the target's folder
    Target,  // writing the target itself in place
};

// Writes bytes as the whole content of target (a path of the file itself,
// not of a link to it). An existing target keeps its permissions. The
// temporary file has a short hidden name (".~", a hash of the target's name,
// the process id and a number), so a target whose name is as long as the
// file system allows can be replaced too; a failed write removes it, and one
// that a kill left behind is removed by the next replacement of the same
// target once its process is gone. Returns 0, or the errno of the step that
// failed; that step goes to *failedAt when given.
int ReplaceFile(const std::string& target, std::string_view bytes, ReplaceMode mode = ReplaceMode::Atomic,
                ReplaceFailedAt* failedAt = nullptr);

// Whether this user may write the existing regular file at path, decided by
// the effective ids: 0 when so (or when there is no such file), EROFS for a
// file without any write bit (read-only for root too), else the errno of the
// access test.
int RefusesWriting(const std::string& path);

} // namespace platform
