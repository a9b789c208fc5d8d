#include "weave/FileHistory.h"

#include "platform/core/FileReplace.h"

#include "platform/core/Codepage.h"
#include "platform/core/SmallFile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace weave::history {
namespace {

// White space as the formatted input of the C library sees it in the "C"
// locale. No byte of a Big5 character's second half is one of these, nor "?".
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The words of the bytes, one after another.
class Words {
public:
    explicit Words(std::string_view bytes) : rest_(bytes) {}

    bool Next(std::string_view& word)
    {
        size_t i = 0;
        while (i < rest_.size() && IsSpace(rest_[i])) ++i;
        if (i == rest_.size()) return false;
        size_t end = i;
        while (end < rest_.size() && !IsSpace(rest_[end])) ++end;
        word = rest_.substr(i, end - i);
        rest_.remove_prefix(end);
        return true;
    }

private:
    std::string_view rest_;
};

bool EndsWith(std::string_view word, std::string_view tail)
{
    return word.size() >= tail.size() && word.substr(word.size() - tail.size()) == tail;
}



// Sort key: a missing stamp is older than any real one.
using Key = std::tuple<int, int, int, int>;
Key KeyOf(const std::optional<FileStamp>& stamp)
{
    if (!stamp) return {-1, -1, -1, -1};
    return {stamp->year, stamp->month, stamp->day, stamp->seconds};
}

} // namespace

int CountEntries(std::string_view bytes)
{
    int count = 0;
    Words words(bytes);
    std::string_view word;
    while (words.Next(word)) {
        if (!EndsWith(word, "?")) continue;
        ++count;
        if (EndsWith(word, "??")) break;
    }
    return count;
}

Slots ReadEntries(std::string_view bytes, int count)
{
    Slots entries;
    int filled = 0;
    Words words(bytes);
    for (int j = 1; j <= count && filled < kSlots; ++j) {
        std::string entry;
        std::string_view word;
        bool ended = false;
        while (!ended && words.Next(word)) {
            if (EndsWith(word, "?")) {
                word.remove_suffix(1);
                if (EndsWith(word, "?")) word.remove_suffix(1);
                ended = true;
            }
            // A "?" alone ends the entry and adds no (empty) word to it.
            if (word.empty()) continue;
            if (!entry.empty()) entry += ' ';
            entry.append(word);
        }
        if (!entry.empty()) entries[filled++] = platform::FromAnsi(entry);
        if (!ended) break; // end of the file
    }
    return entries;
}

Slots ParseHistory(std::string_view bytes)
{
    return ReadEntries(bytes, CountEntries(bytes));
}

LoadedHistory LoadHistoryFile(const std::string& iniFile)
{
    LoadedHistory loaded;
    if (iniFile.empty()) return loaded;
    // A regular file only, read whole without ever blocking on a FIFO.
    const platform::SmallFile file = platform::ReadSmallFile(iniFile, kMaxHistoryFileBytes);
    if (!file) return loaded;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(iniFile, ec);
    loaded.iniPath = ec ? iniFile : absolute.string();
    loaded.entries = ParseHistory(file.bytes);
    return loaded;
}

int CountFilled(const Slots& entries)
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const std::string& s) { return !s.empty(); }));
}

std::optional<FileStamp> FileStampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    struct tm local {};
    if (!::localtime_r(&st.st_mtime, &local)) return std::nullopt;
    FileStamp stamp;
    stamp.year = local.tm_year + 1900;
    stamp.month = local.tm_mon + 1;
    stamp.day = local.tm_mday;
    stamp.seconds = local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec & ~1);
    return stamp;
}

void SortFileHistory(Slots& entries, int n, const StampOf& stampOf)
{
    n = std::clamp(n, 0, kSlots);
    std::vector<std::pair<Key, std::string>> keyed;
    keyed.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keyed.emplace_back(KeyOf(stampOf(entries[i])), std::move(entries[i]));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < n; ++i) entries[i] = std::move(keyed[static_cast<size_t>(i)].second);
}

std::optional<int> AddFileHistory(Slots& entries, const std::string& path, const StampOf& stampOf)
{
    if (path.empty()) return std::nullopt;
    if (std::find(entries.begin(), entries.end(), path) != entries.end()) return std::nullopt;
    int n = CountFilled(entries);
    if (n < kSlots) {
        entries[n] = path;
        ++n;
    } else {
        entries[kSlots - 1] = path;
    }
    SortFileHistory(entries, n, stampOf);
    return n;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::vector<MenuEntry> ShowFileHistory(const Slots& entries, int n)
{
    std::vector<MenuEntry> items;
    for (int k = 0; k < std::clamp(n, 0, kSlots); ++k)
        items.push_back({std::string(1, static_cast<char>('0' + k)) + entries[k], entries[k]});
    return items;
}

std::vector<MenuEntry> RebuildFileHistory(const Slots& entries, int n, const ExistsFn& exists)
{
    std::vector<MenuEntry> items;
    for (int i = 0; i < std::clamp(n, 0, kSlots); ++i) {
        if (entries[i].empty() || !exists(entries[i])) continue;
        const auto k = static_cast<char>('0' + items.size());
        items.push_back({std::string(1, k) + entries[i], entries[i]});
    }
    return items;
}

std::string MenuText(std::string_view caption)
{
    std::string text;
    text.reserve(caption.size());
    for (const char c : caption) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

bool HasCaseFileExtension(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot != std::string_view::npos && name.substr(dot) == ".WEA";
}

bool WritesBack(std::string_view path)
{
    if (path.empty()) return false;
    const std::string bytes = platform::ToAnsi(path);
    std::string decoded;
    if (!platform::TryFromAnsi(bytes, decoded) || decoded != path) return false;
    // Followed by another entry, as in the file: a word ending in "?" would
    // end the entry early, one ending in "??" the whole history.
    const Slots back = ParseHistory(bytes + "?\r\nX??");
    return back[0] == path && back[1] == "X" && back[2].empty();
}

std::string HistoryFileBytes(const Slots& entries, WriteForm form, const ExistsFn& exists)
{
    std::array<bool, kSlots> written{};
    int last = -1;
    for (int k = 0; k < kSlots; ++k) {
        const std::string& path = entries[k];
        written[k] = !path.empty() && (form == WriteForm::Exit || exists(path)) && WritesBack(path);
        if (written[k]) last = k;
    }
    std::string bytes;
    for (int k = 0; k <= last; ++k) {
        if (!written[k]) continue;
        if (k > 0) bytes += "\r\n";
        bytes += platform::ToAnsi(entries[k]);
        bytes += '?';
        if (k == kSlots - 1 || k == last) bytes += '?';
    }
    return bytes;
}

WriteResult WriteHistoryFile(const std::string& iniPath, const Slots& entries, WriteForm form, const ExistsFn& exists)
{
    if (iniPath.empty()) return WriteResult::NoFile;
    struct stat st {};
    // The file must be there (the program never creates it); a link counts
    // when it leads to a regular file, and is then replaced by the new file.
    if (::stat(iniPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return WriteResult::NoFile;
    // Whether this user may write it (a file of another owner, or one
    // without any write bit, is left as it is).
    if (platform::RefusesWriting(iniPath) != 0) return WriteResult::ReadOnly;

    // A folder that takes no new file still has its history written, in
    // place: it would be lost at the program's end otherwise.
    const std::string bytes = HistoryFileBytes(entries, form, exists);
    if (platform::ReplaceFile(iniPath, bytes, platform::ReplaceMode::InPlaceWhenFolderRefuses) != 0)
        return WriteResult::Failed;
    return WriteResult::Written;
}

} // namespace weave::history
