#pragma once
// The file history: up to ten full paths of case files that were opened or
// saved, newest file first, kept between runs in "WEAfile.ini". Plain C++,
// no Qt: the main window and the start dialog move these slots into their
// menu items and list.
//
// "WEAfile.ini" holds each entry as its path followed by "?", a line break
// (CR LF) before every entry but the first, and one more "?" after the last
// one: A?<CR LF>B?<CR LF>C?? . An empty history is a file of zero bytes. The
// file is read as words separated by any white space; a path keeps single
// blanks between its words.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weave::history {

constexpr int kSlots = 10;
// Paths in UTF-8; an empty string is a free slot. Entries stand in slots
// 1..n without gaps (index 0..n-1 here).
using Slots = std::array<std::string, kSlots>;

inline constexpr const char* kHistoryFileName = "WEAfile.ini";
// A history file far larger than this is no history file.
constexpr std::size_t kMaxHistoryFileBytes = 1 << 20;

// Reading, pass 1: the number of words ending in "?" up to and including the
// first word ending in "??" (or the end of the bytes). Bytes in Big5.
int CountEntries(std::string_view bytes);

// Reading, pass 2: entries 1..count, each the words up to one ending in "?"
// joined by single blanks, with that "?" (and a "?" before it) removed;
// decoded from Big5. A word "?" alone adds no word, so it never makes an
// empty slot. Only the first ten entries are taken.
Slots ReadEntries(std::string_view bytes, int count);

// Both passes over a history file's bytes.
Slots ParseHistory(std::string_view bytes);

struct LoadedHistory {
    Slots entries;
    // The history file's path when it was there and could be read (the file
    // later writes go to); empty otherwise.
    std::string iniPath;
};

// Both passes over the file at iniFile (a regular file only, opened without
// blocking, at most kMaxHistoryFileBytes). A missing or unreadable file gives
// an empty history and an empty iniPath.
LoadedHistory LoadHistoryFile(const std::string& iniFile);

// The number of non-empty slots among all ten.
int CountFilled(const Slots& entries);

// A file's last-write time as the history compares it: local date, and the
// time of day in seconds at two-second resolution.
struct FileStamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int seconds = 0; // hour * 3600 + minute * 60 + second, second even
};
using StampOf = std::function<std::optional<FileStamp>(const std::string& path)>;
// The stamp of a file through stat; nullopt when it cannot be read.
std::optional<FileStamp> FileStampOf(const std::string& path);

// Orders slots 1..n by file time, newest first; equal times keep their order.
// An entry whose time cannot be read counts as older than every other.
void SortFileHistory(Slots& entries, int n, const StampOf& stampOf = FileStampOf);

// The adding rule after an open or a save. A path already in a slot (same
// bytes) changes nothing: nullopt. Otherwise the path goes into the first
// free slot, or replaces slot 10 when all are taken, the slots are sorted,
// and the result is the new n for RebuildFileHistory.
std::optional<int> AddFileHistory(Slots& entries, const std::string& path, const StampOf& stampOf = FileStampOf);

using ExistsFn = std::function<bool(const std::string& path)>;
bool FileExists(const std::string& path);

// One filled history item of the File menu: its caption is the digit k - 1
// followed by the path (not yet escaped for a menu, see MenuText), and it
// stands for `path`.
struct MenuEntry {
    std::string caption;
    std::string path;
};

// The items at start-up: slots 1..n, existing files or not.
std::vector<MenuEntry> ShowFileHistory(const Slots& entries, int n);
// The items after an addition: the entries of slots 1..n whose files exist,
// in slot order. The separator is visible when the result is not empty.
std::vector<MenuEntry> RebuildFileHistory(const Slots& entries, int n, const ExistsFn& exists = FileExists);

// A caption as a menu shows it: every "&" doubled, so that none is taken as
// the mark of a mnemonic.
std::string MenuText(std::string_view caption);

// True when the extension of the path's file name (from its last ".") is
// exactly ".WEA".
bool HasCaseFileExtension(std::string_view path);

// True when the path, written into the history file, reads back as the same
// path: not empty, no white space but single blanks between words, no
// leading or trailing blank, no word ending in "?", every character in Big5.
bool WritesBack(std::string_view path);

enum class WriteForm {
    Exit,  // every filled slot
    Close, // only the slots whose files exist
};

// The bytes the given form writes (Big5, CR LF). Slot 1 is written as
// "%s?", slots 2 to 9 as "<CR LF>%s?", slot 10 as "<CR LF>%s??", and a
// further "?" follows the last entry written. A slot that is not written
// leaves no trace; when slot 1 is not written the file begins with the line
// break of the first entry written. A path that would not read back as
// itself (WritesBack) is not written. Nothing to write: no bytes.
std::string HistoryFileBytes(const Slots& entries, WriteForm form, const ExistsFn& exists = FileExists);

enum class WriteResult {
    Written,
    NoFile,   // iniPath empty or not an existing file: the program never creates it
    ReadOnly, // this user may not write the file: left as it is
    Failed,   // writing failed (in a folder that takes no new file the file is
              // written in place, and its old content put back)
};

// Writes HistoryFileBytes over the file at iniPath, atomically: the bytes go
// to a new file beside it, which is then renamed over it. A link at iniPath
// is replaced, never written through. In a folder that takes no new file the
// file itself is written in place. A file this user may not write is left as
// it is (ReadOnly). The caller reports nothing.
WriteResult WriteHistoryFile(const std::string& iniPath, const Slots& entries, WriteForm form,
                             const ExistsFn& exists = FileExists);

} // namespace weave::history
