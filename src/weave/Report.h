#pragma once
// The HTML analysis report: one page rebuilt whole from a window's texts,
// written into the window's report file (Big5, CR LF) and then shown by the
// window's HTML view. Every control text is HTML-escaped; the pictures are
// named by absolute file URLs.

#include "weave/CaseFields.h"
#include "weave/Edition.h"
#include "weave/FileResult.h"

#include <string>
#include <string_view>

namespace weave {

// Where the report's pictures live (absolute local paths).
struct ReportContext {
    std::string watermarkPath; // TMainForm::WatermarkPath; empty: no picture
    std::string logoPath;      // TMainForm::LogoPath; empty: no picture
    std::string programDir;    // folder of the executable ("/" added if missing)
};

// The whole page as UTF-8 text with "\n" line ends, 60 chunks (English 58).
std::string BuildReportHtml(const CaseFields& f, const ReportContext& ctx, Edition edition);

// The first two chunks, shared with the comparison report: the head with the
// watermark, and the title row with the logo ("QRV MXPL " + title). Each
// without its line ends.
std::string ReportHeadChunk(const std::string& watermarkPath);
std::string ReportTitleRowChunk(const std::string& title, const std::string& logoPath);

// Writes the page in the system code page with CR LF line ends, a character
// the code page lacks as its numeric character reference, replacing the
// file's whole content (creating it when missing) through a new file that
// takes its name: a link in its place is never written through, and a
// write that fails leaves the previous page whole. A failure's message
// tells, in the edition's words, that the report could not be written and
// why.
FileResult WriteReportFile(const std::string& path, std::string_view html, Edition edition);

// "The report could not be written: " and the cause of the error number,
// in the edition's words.
std::string ReportNotWritten(Edition edition, int error);

// BuildReportHtml + WriteReportFile.
FileResult BuildReport(const std::string& path, const CaseFields& f, const ReportContext& ctx,
                       Edition edition);

// The report file's name from the local time: seconds, minutes and hours as
// decimal numbers without leading zeros, joined, then ".htm" (14:05:09 gives
// "9514.htm").
std::string ReportFileName(int hour, int minute, int second);

// "file://" URL of an absolute local path, with every byte outside the URL's
// unreserved set and "/" percent-encoded; empty for an empty path. Used for
// the picture sources and for the address the view navigates to.
std::string FileUrl(std::string_view absolutePath);

// HTML escape of a control text: & < > " become character references.
std::string EscapeHtml(std::string_view text);

} // namespace weave
