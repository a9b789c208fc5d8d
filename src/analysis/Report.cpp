/*
 * Turns one case's fields into the HTML analysis report for an edition and writes it to disk.
 * BuildReportHtml appends every piece into a single Page in order: a head chunk with the watermark
 * and title row, a descriptive-data table, an input table pairing geometry rows with demand rows,
 * and a results table. The Chinese edition starts the results on a new printed page. Field values
 * go through Text, which escapes them, while markup and fixed labels go in raw. WriteReportFile
 * then converts the page to the ANSI code page with CRLF line ends and overwrites the file in
 * place.
 */
#include "analysis/Report.h"

#include "analysis/FileIo.h"
#include "analysis/FormTexts.h"
#include "platform/Codepage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace weave {
namespace {

// One string per page; every piece is appended in place.
class Page {
public:
    // Reserving room up front keeps the many small appends of one report from reallocating again
    // and again.
    Page() { s_.reserve(12 * 1024); }

    // Appends without escaping, so it is meant for markup and the program's own fixed texts, not
    // for values the user typed.
    Page& operator<<(std::string_view literal)
    {
        s_.append(literal);
        return *this;
    }
    // A control text, escaped on its way in.
    Page& Text(std::string_view text)
    {
        AppendEscaped(s_, text);
        return *this;
    }
    // Adds only line breaks to the HTML source; they do not change how the page is laid out.
    void End(int lineEnds = 1) { s_.append(static_cast<size_t>(lineEnds), '\n'); }
    // Moves the text out, which leaves the Page empty, so each Page yields one report.
    std::string Take() { return std::move(s_); }

    // Only the four markup characters are replaced. The single quote and every other byte,
    // including each byte of a multibyte UTF-8 character, pass through unchanged, so attributes
    // holding escaped text must be double-quoted.
    static void AppendEscaped(std::string& out, std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
    }

private:
    std::string s_;
};

// Closes one cell and opens the next, centred; it separates the movement values of a demand row.
constexpr std::string_view kCell = "</td><td align=\"center\">";
constexpr std::string_view kTableStart = "<table align=\"center\" border=\"2\" cellspacing=1 cellpadding=4>";

// The cells of the four movements that end a demand row (the row's label
// cell is already open): `firstUnit` follows the first value, `unit` the
// other three.
void FourCells(Page& p, const Row4& row, std::string_view firstUnit, std::string_view unit)
{
    // For a flow row with firstUnit " vph" this writes the first value followed by " vph", then
    // each remaining value bare in its own centred cell, and ends the row.
    p.Text(row[0]) << firstUnit;
    for (int m = 1; m < kMovements; ++m) {
        p << kCell;
        p.Text(row[m]) << unit;
    }
    p << "</td></tr>";
}

// Makes sure a directory ends in '/' so a file name can be appended; an empty directory becomes
// "/".
std::string Dir(std::string dir)
{
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

std::string EscapeHtml(std::string_view text)
{
    std::string out;
    // The input length is only a lower bound, because each escaped character grows by up to five
    // bytes.
    out.reserve(text.size());
    Page::AppendEscaped(out, text);
    return out;
}

std::string FileUrl(std::string_view absolutePath)
{
    if (absolutePath.empty()) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    if (absolutePath.front() != '/') url += '/';
    for (const char ch : absolutePath) {
        const auto c = static_cast<unsigned char>(ch);
        // Unreserved URL characters and '/' are kept. Every other byte is percent-encoded, so a
        // UTF-8 name turns into one %XX per byte.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            url += ch;
        } else {
            // Worked example: a space is 0x20, so c >> 4 picks '2' and c & 15 picks '0', giving
            // "%20".
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string ReportHeadChunk(const std::string& watermarkPath)
{
    // The watermark is absolutely positioned behind the text, with a negative z-index and 35%
    // opacity. The borderless table opened at the end is closed by ReportTitleRowChunk, so the two
    // chunks must be emitted in this order.
    return "<html><style>table{font:12pt 標楷體}</style><body><img id=\"layer\" src=\"" + FileUrl(watermarkPath) +
           "\" style=\"position:absolute;filter:alpha(opacity=35);   left:80; top:300;z-index:-5\" name=\"layer\" "
           "width=\"510\" height=\"250\" ><table border=\"0\" cellspacing=0 cellpadding=4>";
}

std::string ReportTitleRowChunk(const std::string& title, const std::string& logoPath)
{
    // Finishes the header table that ReportHeadChunk opened, with the program name and title
    // across three columns and the logo at the right.
    return "<tr><th width=900 align=\"center\" colspan=3>\t\t\t\t\t\tQRV MXPL " + title +
           "</th><td width=100 align=\"right\"><img height=\"25\" width=\"29\" src=\"" + FileUrl(logoPath) +
           "\"></td></tr></table>";
}

std::string BuildReportHtml(const CaseFields& f, const ReportContext& ctx, Edition edition)
{
    const bool zh = edition == Edition::Chinese;
    const FormLabels& lab = Labels(edition);
    Page p;

    // Title and descriptive data.
    p << ReportHeadChunk(ctx.watermarkPath);
    p.End();
    p << ReportTitleRowChunk(ProgramTitle(edition), ctx.logoPath);
    p.End(2);
    p << kTableStart;
    p.End();
    p << "<tr><th align=\"center\" colspan=4>\t\t\t\t\t----------------";
    p.Text(f.title) << "----------------</th></tr>";
    p.End(2);

    struct Descriptive {
        const char* open; // "<tr>" starts a row, "" continues it
        const char* zh;
        const char* en;
        const std::string* value;
        const char* close;
    };
    // Each descriptive row holds two label/value pairs. An entry with "<tr>" opens the row and
    // leaves it open, and the next entry closes it with "</tr>", so the entries must stay in
    // pairs.
    const Descriptive rows[] = {
        {"<tr>", "分析人員：", "Analyst：", &f.anaman, "</td>"},
        {"", "路線/方向：", "Street Name/Direction：", &f.FD, "</td></tr>"},
        {"<tr>", "機關/公司：", "Agency or Company：", &f.compan, "</td>"},
        {"", "路段名稱：", "Freeway/Direction：", &f.junction, "</td></tr>"},
        {"<tr>", "業主：", "Client：", &f.jurisdict, "</td>"},
        {"", "分析時間：", "Date Performed：", &f.date, "</td></tr>"},
        {"<tr>", "分析時段：", "Analysis Time Period：", &f.anatime, "</td>"},
        {"", "分析年期：", "Analysis Target Year：", &f.anayear, "</td></tr>"},
    };
    for (const Descriptive& r : rows) {
        p << r.open << "<td width=150 align=\"center\">" << (zh ? r.zh : r.en) << "</td><td width=300>";
        p.Text(*r.value) << r.close;
        p.End();
    }
    p << "<tr><td width=150 align=\"center\">" << (zh ? "計畫概述：" : "Project Abstract：") << "</td><td colspan=3>";
    p.Text(f.prodescript) << "</td></tr>";
    p.End();
    p << "</table>";
    p.End();

    // Inputs: geometry on the left, demand on the right.
    p << kTableStart;
    p.End();
    p << "<tr><td align=\"left\" colspan=2><b>" << (zh ? "幾何設計" : "Geometric Design")
      << "</b></td><td align=\"left\" colspan=5><b>" << (zh ? "需求流率" : "Demand Flow Rate") << "</b></td></tr>";
    p.End();
    p << "<tr><td width=155 align=\"center\">" << (zh ? "非交織路段" : "Non-Weaving Segment")
      << "</td><td width=113 align=\"center\">" << (zh ? "交織路段" : "Weaving Segment") << "</td>";
    p.End();
    p << "<td width=240> </td><td align=\"center\" colspan=2>" << (zh ? "非交織流量" : "Nonweaving Volumes")
      << "</td><td align=\"center\" colspan=2>" << (zh ? "交織流量" : "Weaving Volumes") << "</td>";
    p.End();
    p << "<tr><td align=\"center\" rowspan=5 colspan=2><img height=\"81\" width=\"121\"  src=\""
      << FileUrl(Dir(ctx.programDir) + (zh ? "weav1.bmp" : "//weav1.bmp")) << "\"></td>";
    p.End();
    p << "<td align=\"center\"> </td><td width=90 align=\"center\">A-C</td><td width=90 align=\"center\">B-D</td>"
         "<td width=90 align=\"center\">A-D</td><td width=90 align=\"center\">B-C</td></tr>";
    p.End();
    p << "<td align=\"center\">" << (zh ? "尖峰小時流率(Q)：" : "Peak-Hour Flow Rate(Q)：") << " </td><td align=\"center\">";
    // Only the first flow value carries the unit; the row's label cell was opened just above.
    FourCells(p, f.flow, " vph", "");
    p.End();
    p << "<td align=\"center\">" << (zh ? "尖峰小時係數(PHF)：" : "PHF：") << " </td><td align=\"center\">";
    FourCells(p, f.PHF, "", "");
    p.End();
    p << (zh ? "<td align=\"center\">尖峰15分鐘流率(q)： </td><td align=\"center\">"
             : "<td width=240 align=\"center\">Peak 15min.Service Flow Rate(q)：</td><td align=\"center\">");
    FourCells(p, f.p15flow, "", "");
    p.End();
    p << "<td align=\"left\" colspan=5><b>" << (zh ? "車種比例" : "% of Vehicle Type") << "</b></td></tr>";
    p.End();

    // Ten rows, each a geometry chunk that opens the row and a demand chunk
    // that closes it.
    const std::string obsText = ComboText(ObsItems(edition), f.obs);
    const std::string terrText = ComboText(TerrItems(edition), f.terr);
    struct Geometry {
        const char* open;
        const char* label;
        const std::string* value;
        const char* unit;
    };
    // geo[0] has no FormLabels label, and the loop writes the edition's lane-count label in its
    // place.
    const Geometry geo[] = {
        {"<tr><td align=\"center\">", nullptr, &f.nlan, " "},
        {"<tr><td align=\"center\">", lab.width, &f.width, " m"},
        {"<tr><td align=\"center\">", lab.cross, &f.cross, " m"},
        {"<tr><td align=\"center\">", lab.obs, &obsText, ""},
        {"<tr><td align=\"center\" width=155>", lab.fw, &f.fw, ""},
        {"<tr><td align=\"center\">", lab.terr, &terrText, ""},
        {"<tr><td align=\"center\">", lab.grade, &f.grad, " %"},
        {zh ? "<tr><td align=\"center\">" : "<tr><td  width=140 align=\"center\">", lab.wvlen, &f.wvlen, " m"},
        {zh ? "<tr><td align=\"center\">" : "<tr><td width=140 align=\"center\">", lab.limit, &f.limit, " kph"},
        {zh ? "<tr><td align=\"center\">" : "<tr><td width=140 align=\"center\">", lab.ffs, &f.fsp, " kph"},
    };
    // Row i's geometry chunk opens the <tr>, and the demand chunk below must close it, so both
    // sides run ten rows together.
    for (int i = 0; i < 10; ++i) {
        const Geometry& g = geo[i];
        p << g.open;
        if (g.label) {
            p.Text(g.label) << "：";
        } else {
            p << (zh ? "單向車道數：" : "No. of Lanes：");
        }
        p << "</td><td align=\"center\">";
        p.Text(*g.value) << g.unit << "</td>";
        p.End();

        // Demand side: mix rows 0-3, the PCE heading, PCE rows 0-3, fhv.
        if (i < 4) {
            // Rows 0-3 take the vehicle type with the same index, and every share in the row
            // carries a % unit.
            p << "<td align=\"center\">";
            p.Text(lab.car[i]) << "：</td><td align=\"center\">";
            FourCells(p, f.percent[i], " %", " %");
        } else if (i == 4) {
            // Row 4 spans the demand columns with the passenger-car-equivalent heading alone and
            // closes the row.
            p << "<td align=\"left\" colspan=5><b>";
            p.Text(lab.pcuBox) << "</b></td></tr>";
        } else if (i < 9) {
            // Rows 5-8 map to PCE entries 0-3. For example, i = 7 gives c = 2, which gets a wider
            // label cell in English.
            const int c = i - 5;
            p << (!zh && c == 2 ? "<td width=140 align=\"center\">" : "<td align=\"center\">");
            p.Text(lab.pceCar[c]) << "：</td><td align=\"center\">";
            FourCells(p, f.pcu[c], "", "");
        } else {
            // Row 9 ends the input table with the heavy-vehicle factors.
            p << (zh ? "<td align=\"center\">" : "<td  width=140 align=\"center\">");
            p.Text(lab.fhv) << "：</td><td align=\"center\">";
            FourCells(p, f.fhv, "", "");
        }
        p.End();
    }
    p << "</table>";
    p.End();
    if (zh) {
        // The results are printed on a page of their own.
        p << "<p style=\"page-break-before: always;\"></p>";
        p.End();
    }

    // Results.
    const std::string_view levelUnit = zh ? " 級" : " ";
    const std::string_view densityUnit = zh ? " pcpkpl" : " vpkpl";
    const std::string_view speedLabel = zh ? "平均行車速率(S)" : "Avg. Travel Speed(S)";
    const std::string_view losLabel = zh ? "服務水準(LOS)" : "LOS";
    p << kTableStart;
    p.End();
    p << "<tr><th align=\"left\" colspan=5>" << (zh ? "分析結果" : "Result") << "</th></tr>";
    p.End();
    p << "<tr><td align=\"center\">" << (zh ? "運轉型態：" : "Operation Type：") << "</td><td >";
    p.Text(f.optype) << "</td><td></td></tr>";
    p.End();
    p << "<tr><td align=\"center\"></td><th align=\"center\" colspan=2>" << (zh ? "非交織車流" : "Nonweaving Flow")
      << "</th><th align=\"center\" colspan=2>" << (zh ? "交織車流" : "Weaving Flow") << "</th></tr>";
    p.End();
    p << "<tr><td width=330 align=\"center\">"
      << (zh ? "尖峰15分鐘單向對等流率(V)" : "Peak 15min. Equivalent Passenger car Flow Rate(V)") << "</td>";
    // Writes one header cell per equivalent flow value, in the order f.eqflow holds them.
    for (const std::string& v : f.eqflow) {
        p << "<th width=140 align=\"center\">";
        p.Text(v) << "</th>";
    }
    p << "</tr>";
    p.End();
    // Writes one row with the non-weaving and the weaving value side by side, each spanning two
    // columns and followed by the same unit.
    auto pairRow = [&](std::string_view label, const std::string& nonWeaving, const std::string& weaving,
                       std::string_view unit) {
        p << "<tr><td align=\"center\">" << label << "</td><td align=\"center\" colspan=2>";
        p.Text(nonWeaving) << unit << "</td><td align=\"center\" colspan=2>";
        p.Text(weaving) << unit << "</td></tr>";
        p.End();
    };
    pairRow(speedLabel, f.nwavs, f.wavs, " kph");
    pairRow(zh ? "密度(D)" : "Density(D)", f.nwden, f.wden, densityUnit);
    pairRow(losLabel, f.nwlev, f.wlev, levelUnit);
    p << "<tr><td align=\"left\" colspan=5>" << (zh ? "交織路段整體分析" : "Weaving Segment Analysis") << "</td></tr>";
    p.End();
    p << "<tr><td align=\"center\">" << speedLabel << "</td><td align=\"center\">";
    p.Text(f.awavs) << " kph</td>";
    p.End();
    p << "<td align=\"center\">" << losLabel << "</td><td align=\"center\">";
    p.Text(f.awlev) << levelUnit << "</td></tr>";
    p.End();
    // Only the Chinese report shows the overall density beside the capacity; the English row ends
    // after the capacity.
    if (zh) {
        p << "<tr><td align=\"center\">基本狀況下最大15分鐘流率容量</td><td align=\"center\">";
        p.Text(f.cap15) << " pcph</td>";
        p.End();
        p << "<td align=\"center\">密度</td><td align=\"center\">";
        p.Text(f.awden) << " pcpkpl</td></tr>";
        p.End();
    } else {
        p << "<tr><td width=330 align=\"center\">Peak 15mins FLow Rate under Base Conditions</td><td align=\"center\">";
        p.Text(f.cap15) << " vph</td></tr>";
        p.End();
    }
    p << "</table>";
    p.End();
    return p.Take();
}

FileResult WriteReportFile(const std::string& path, std::string_view html)
{
    // The whole page is converted once, so the bytes written are exactly those whose length
    // ftruncate keeps.
    const std::string bytes = platform::ToCrLf(platform::ToAnsi(html));
    // The report is rewritten after every accepted edit. Truncating it to
    // zero before writing makes ext4 flush the data at close (its guard for
    // truncate-and-rewrite), which costs about half a millisecond; writing
    // over the old text and then cutting the file to the new length does not.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return FileResult::Fail("cannot write " + path + ": " + std::strerror(errno));
    // WriteAll gives an errno value, 0 on success, and error keeps only the first failure.
    int error = WriteAll(fd, bytes);
    // Without this cut, a shorter report would keep the tail of the previous one after its end.
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    // The descriptor is closed on every path after a successful open, and a close error is
    // reported only if nothing failed earlier.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return FileResult::Fail("cannot write " + path + ": " + std::strerror(error));
    return FileResult::Ok();
}

FileResult BuildReport(const std::string& path, const CaseFields& f, const ReportContext& ctx, Edition edition)
{
    return WriteReportFile(path, BuildReportHtml(f, ctx, edition));
}

std::string ReportFileName(int hour, int minute, int second)
{
    // Second, minute and hour are joined in that order with no padding or separator, so 13:07:05
    // gives "5713.htm".
    return std::to_string(second) + std::to_string(minute) + std::to_string(hour) + ".htm";
}

} // namespace weave
