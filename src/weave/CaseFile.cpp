#include "weave/CaseFile.h"

#include "weave/CaseFieldTable.h"
#include "weave/EditionProfile.h"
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
    const char* noPermission;
    const char* readOnly;
    const char* diskFull;
    const char* tooLarge;
    const char* folderMissing;
    const char* other;
};

constexpr SaveFailureTexts kChineseFailure{
    .lead = "無法儲存檔案：",
    .noPermission = "您沒有寫入這個檔案或資料夾的權限。",
    .readOnly = "檔案為唯讀，無法覆寫。",
    .diskFull = "磁碟空間已滿。",
    .tooLarge = "檔案超過系統允許的大小。",
    .folderMissing = "資料夾不存在。",
    .other = "檔案無法寫入。",
};

constexpr SaveFailureTexts kEnglishFailure{
    .lead = "Cannot save the file: ",
    .noPermission = "You do not have permission to write this file or folder.",
    .readOnly = "The file is read-only.",
    .diskFull = "The disk is full.",
    .tooLarge = "The file is larger than the system allows.",
    .folderMissing = "The folder does not exist.",
    .other = "The file could not be written.",
};

const char* Cause(const SaveFailureTexts& t, int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return t.noPermission;
    case EROFS: return t.readOnly;
    case ENOSPC:
    case EDQUOT: return t.diskFull;
    case EFBIG: return t.tooLarge;
    case ENOENT:
    case ENOTDIR: return t.folderMissing;
    default: return t.other;
    }
}

// Names the file the user chose, never the temporary beside it.
std::string Failure(Edition edition, const std::string& path, int error)
{
    const SaveFailureTexts& t = edition == Edition::Chinese ? kChineseFailure : kEnglishFailure;
    return std::string(t.lead) + path + "\n" + Cause(t, error);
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

// An existing file the user may not write is not replaced, although its
// folder would let a new file take its place. A file without any write bit
// is read-only for root too.
int RefusesWriting(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if ((st.st_mode & 0222) == 0) return EROFS;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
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

FileResult SaveCaseFile(const std::string& path, const CaseFields& f, Edition edition)
{
    const std::string bytes = platform::ToCrLf(platform::ToAnsi(CaseFileText(f, edition)));
    const std::string target = ResolveTarget(path);
    int error = RefusesWriting(target);
    if (error == 0) error = platform::ReplaceFile(target, bytes);
    return error == 0 ? FileResult::Ok() : FileResult::Fail(Failure(edition, path, error));
}

} // namespace weave
