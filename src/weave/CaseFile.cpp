#include "weave/CaseFile.h"

#include "weave/CaseFieldTable.h"
#include "weave/EditionProfile.h"
#include "platform/core/FileIo.h"
#include "platform/core/Codepage.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace weave {
namespace {

std::string Failure(Edition edition, const std::string& path, int error)
{
    const std::string cause = std::strerror(error);
    if (edition == Edition::Chinese) return "無法儲存檔案：" + path + "\n" + cause;
    return "Cannot save the file: " + path + "\n" + cause;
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

FileResult SaveCaseFile(const std::string& path, const CaseFields& f, Edition edition)
{
    const std::string bytes = platform::ToCrLf(platform::ToAnsi(CaseFileText(f, edition)));
    const std::string target = ResolveTarget(path);

    // The new text goes to a file beside the target first; only a complete
    // file replaces the old one.
    static std::atomic<unsigned> counter{0};
    const std::string temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return FileResult::Fail(Failure(edition, path, errno));

    // An existing file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    int error = platform::WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return FileResult::Fail(Failure(edition, path, error));
    }
    return FileResult::Ok();
}

} // namespace weave
