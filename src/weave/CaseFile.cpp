#include "weave/CaseFile.h"

#include "weave/CaseFieldTable.h"
#include "weave/EditionProfile.h"
#include "weave/CaseLines.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Codepage.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace weave {
namespace {

// Why a save failed, told in the program's own words.
struct SaveFailureTexts {
    const char* lead; // followed by the user's file
    const char* fileNoPermission;
    // Around the folder's path: the folder lets no new file be made in it
    // (nor one take the file's place).
    const char* folderRefusesBefore;
    const char* folderRefusesAfter;
    const char* readOnly;
    const char* diskFull;
    const char* tooLarge;
    const char* folderMissing;
    const char* other;
};

constexpr SaveFailureTexts kChineseFailure{
    .lead = "無法儲存檔案：",
    .fileNoPermission = "您沒有寫入這個檔案的權限。",
    .folderRefusesBefore = "資料夾「",
    .folderRefusesAfter = "」不允許您在其中建立新檔案。",
    .readOnly = "檔案為唯讀，無法覆寫。",
    .diskFull = "磁碟空間已滿。",
    .tooLarge = "檔案超過系統允許的大小。",
    .folderMissing = "資料夾不存在。",
    .other = "檔案無法寫入。",
};

constexpr SaveFailureTexts kEnglishFailure{
    .lead = "Cannot save the file: ",
    .fileNoPermission = "You do not have permission to write this file.",
    .folderRefusesBefore = "The folder ",
    .folderRefusesAfter = " does not let you create new files in it.",
    .readOnly = "The file is read-only.",
    .diskFull = "The disk is full.",
    .tooLarge = "The file is larger than the system allows.",
    .folderMissing = "The folder does not exist.",
    .other = "The file could not be written.",
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A refusal is the folder's when the new file beside the target could not
// be made or take its place, the file's when the file itself was written.
std::string Cause(const SaveFailureTexts& t, int error, platform::ReplaceFailedAt at, const std::string& target)
{
    const bool folder = at == platform::ReplaceFailedAt::NewFile;
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        if (folder) return t.folderRefusesBefore + FolderOf(target) + t.folderRefusesAfter;
        return error == EROFS ? t.readOnly : t.fileNoPermission;
    case ENOSPC:
    case EDQUOT:
        return t.diskFull;
    case EFBIG:
        return t.tooLarge;
    case ENOENT:
    case ENOTDIR:
        return t.folderMissing;
    default:
        return t.other;
    }
}

// Names the file the user chose, never the temporary beside it.
std::string Failure(Edition edition, const std::string& path, int error, platform::ReplaceFailedAt at,
                    const std::string& target)
{
    const SaveFailureTexts& t = edition == Edition::Chinese ? kChineseFailure : kEnglishFailure;
    return std::string(t.lead) + path + "\n" + Cause(t, error, at, target);
}

// A save through a link replaces the file the link points to, as writing
// through the link would.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

} // namespace

std::string CaseFileText(const CaseFields& f, Edition edition)
{
    const int lines = Profile(edition).caseFileLines;
    std::string out;
    out.reserve(1024);
    int current = 0;
    for (const FieldSpec& spec : CaseFieldTable()) {
        if (spec.line > lines) break;
        if (spec.line != current) {
            if (current != 0) out += '\n';
            current = spec.line;
        } else {
            out += "  ";
        }
        if (spec.kind == FieldKind::Number) {
            out += std::to_string(FieldNumber(f, spec));
            continue;
        }
        switch (spec.form) {
        case FileForm::Plain: out += FieldText(f, spec); break;
        case FileForm::EmptyMark: {
            // A text of blanks is not empty.
            const std::string& text = FieldText(f, spec);
            out += text.empty() ? "???" : text;
            break;
        }
        case FileForm::Flag01: out += FieldNumber(f, spec) == 0 ? "0" : "1"; break;
        case FileForm::Blank: out += FieldText(f, spec) + " "; break;
        }
    }
    out += '\n';
    return out;
}

std::vector<const FieldSpec*> FieldsTheFileCannotKeep(const CaseFields& f, Edition edition)
{
    const int lines = Profile(edition).caseFileLines;
    std::vector<const FieldSpec*> lost;
    for (const FieldSpec& spec : CaseFieldTable()) {
        if (spec.line > lines) break;
        const bool text = spec.kind == FieldKind::Text || spec.kind == FieldKind::Date;
        if (text && !platform::KeepsEveryCharacter(FieldText(f, spec))) lost.push_back(&spec);
    }
    return lost;
}

// Every reader takes a run of carriage returns, with or without a line feed
// after it, for the line end; so a case file written in place reads as the
// new case while it is cut to its length, whatever length the readers take.
static_assert(kMaxCaseFileBytes <= platform::kMaxPaddedBytes);

FileResult SaveCaseFile(const std::string& path, const CaseFields& f, Edition edition)
{
    const std::string bytes = platform::ToCrLf(platform::ToAnsi(CaseFileText(f, edition)));
    const std::string target = ResolveTarget(path);
    // An existing file the user may not write is not replaced, although its
    // folder would let a new file take its place. In a folder that takes no
    // new file, a file the user may write is written in place.
    auto at = platform::ReplaceFailedAt::Target;
    int error = platform::RefusesWriting(target);
    if (error == 0)
        error = platform::ReplaceFile(target, bytes, platform::ReplaceMode::InPlaceCrLfTextWhenFolderRefuses, &at);
    return error == 0 ? FileResult::Ok() : FileResult::Fail(Failure(edition, path, error, at, target));
}

} // namespace weave
