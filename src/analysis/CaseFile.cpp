#include "analysis/CaseFile.h"

#include "analysis/FileIo.h"
#include "platform/Codepage.h"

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

// Descriptive and result lines store an empty text as "???"; a text of
// blanks is not empty.
void Line(std::string& out, const std::string& text, bool emptyMark)
{
    out += (emptyMark && text.empty()) ? "???" : text;
    out += '\n';
}

void Pair(std::string& out, const std::string& a, const std::string& b)
{
    out += a;
    out += "  ";
    out += b;
    out += '\n';
}

void Four(std::string& out, const Row4& row)
{
    out += row[0];
    // Each later movement's value is preceded by two blanks, so the row "a", "b", "c", "d" becomes
    // "a  b  c  d".
    for (int m = 1; m < kMovements; ++m) {
        out += "  ";
        out += row[m];
    }
    out += '\n';
}

std::string Failure(Edition edition, const std::string& path, int error)
{
    // The message names the path as given, not the link's target, and adds the system's text for
    // the error.
    const std::string cause = std::strerror(error);
    if (edition == Edition::Chinese) return "無法儲存檔案：" + path + "\n" + cause;
    return "Cannot save the file: " + path + "\n" + cause;
}

// A save through a link replaces the file the link points to, as writing
// through the link would.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    // lstat examines the link itself. When realpath fails, the path is kept, and the rename then
    // replaces the link.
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
    std::string out;
    out.reserve(1024);
    out += std::to_string(f.anaType);
    out += '\n';
    Line(out, f.title, false);
    Line(out, f.anaman, true);
    Line(out, f.compan, true);
    Line(out, f.date, false);
    for (const std::string* s : {&f.anatime, &f.FD, &f.junction, &f.jurisdict, &f.anayear, &f.prodescript})
        Line(out, *s, true);
    Pair(out, f.nlan, f.wvlen);
    Pair(out, f.width, f.cross);
    // Any nonzero obs or terr is stored as 1.
    out += f.obs == 0 ? "0\n" : "1\n";
    out += f.terr == 0 ? "0\n" : "1\n";
    Pair(out, f.grad, f.limit);
    out += f.fsp;
    out += " \n";
    Four(out, f.flow);
    Four(out, f.PHF);
    Four(out, f.p15flow);
    for (const Row4& row : f.percent) Four(out, row);
    for (const Row4& row : f.pcu) Four(out, row);
    Four(out, f.fhv);
    Four(out, f.eqflow);
    for (const std::string* s : {&f.optype, &f.wavs, &f.nwavs, &f.wden, &f.nwden, &f.wlev, &f.nwlev, &f.awavs,
                                 &f.awlev, &f.cap15})
        Line(out, *s, true);
    if (edition == Edition::Chinese) {
        Line(out, f.fw, false);
        Line(out, f.awden, false);
    }
    return out;
}

FileResult SaveCaseFile(const std::string& path, const CaseFields& f, Edition edition)
{
    const std::string bytes = platform::ToCrLf(platform::ToAnsi(CaseFileText(f, edition)));
    const std::string target = ResolveTarget(path);

    // The new text goes to a file beside the target first; only a complete
    // file replaces the old one.
    static std::atomic<unsigned> counter{0};
    // The process id and counter keep concurrent saves from sharing a temporary name. O_EXCL fails
    // rather than reuse a file that is already there.
    const std::string temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return FileResult::Fail(Failure(edition, path, errno));

    // An existing file keeps its permissions.
    struct stat old {};
    // With no regular file at the target, the new file keeps 0666 less the umask.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    int error = WriteAll(fd, bytes);
    // The data reaches the disk before the rename. The first error met is the one reported.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    // On any failure the old file is left untouched and the partial copy is removed.
    if (error != 0) {
        ::unlink(temp.c_str());
        return FileResult::Fail(Failure(edition, path, error));
    }
    return FileResult::Ok();
}

} // namespace weave
