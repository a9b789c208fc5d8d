/*
 * Builds one weaving-analysis report as an HTML page from a case's fields and writes it to disk.
 * BuildReportHtml appends everything to a single Page buffer in a fixed order: the head chunk with
 * its watermark, the title row, the descriptive table, the inputs table, and the results table.
 * The edition chooses the ReportTexts set, the form labels, and two profile switches: whether the
 * results start a new printed page and whether an overall density cell is added. WriteReportFile
 * converts the finished page with the platform helpers and writes it. It turns a nonzero error
 * number into an edition message through ReportNotWritten. BuildReport simply chains building and
 * writing.
 */
#include "weave/Report.h"

#include "platform/core/ReportFolder.h"
#include "weave/EditionProfile.h"
#include "weave/FormTexts.h"
#include "platform/core/Codepage.h"

#include <cerrno>

namespace weave {
namespace {

// One string per page; every piece is appended in place.
class Page {
public:
    // Reserving 12 KiB up front lets a typical page grow without repeated reallocation; a larger
    // page still grows as needed.
    Page() { s_.reserve(12 * 1024); }

    // Appends raw markup with no escaping, so it suits only the file's own literals and edition
    // texts; case values go through Text.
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
    // Writes lineEnds newline characters, which only separate source lines of the page; End(2)
    // leaves one blank line.
    void End(int lineEnds = 1) { s_.append(static_cast<size_t>(lineEnds), '\n'); }
    // Moves the buffer out, so this is the last call made on a Page.
    std::string Take() { return std::move(s_); }

    // Replaces the four characters that matter in HTML text and in double-quoted attributes; every
    // other byte, including multibyte text, passes unchanged. For example, a<b & "c" becomes
    // a&lt;b &amp; &quot;c&quot;.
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

// Closes one centred cell and opens the next, so a run of values needs it only between them.
constexpr std::string_view kCell = "</td><td align=\"center\">";
constexpr std::string_view kTableStart = "<table align=\"center\" border=\"2\" cellspacing=1 cellpadding=4>";

// The cells of the four movements that end a demand row (the row's label
// cell is already open): `firstUnit` follows the first value, `unit` the
// other three.
void FourCells(Page& p, const Row4& row, std::string_view firstUnit, std::string_view unit)
{
    // Only the first value gets firstUnit. With the flow row and " vph", the row reads 1200 vph,
    // then the other three bare values, and it is closed with </tr>.
    p.Text(row[0]) << firstUnit;
    for (int m = 1; m < kMovements; ++m) {
        p << kCell;
        p.Text(row[m]) << unit;
    }
    p << "</td></tr>";
}

// The page's own texts and the few pieces of markup that differ between the
// two programs' reports.
struct ReportTexts {
    const char* analyst;
    const char* route;
    const char* agency;
    const char* segment;
    const char* client;
    const char* date;
    const char* period;
    const char* year;
    const char* abstract;
    const char* geometricDesign;
    const char* demandFlowRate;
    const char* nonWeavingSegment;
    const char* weavingSegment;
    const char* nonWeavingVolumes;
    const char* weavingVolumes;
    const char* diagram; // the weaving diagram's name after the program folder
    const char* flowRow;
    const char* phfRow;
    const char* p15RowOpen; // the whole label cell of the 15-minute row, and the next cell's start
    const char* vehicleTypes;
    const char* lanes;
    const char* wvlenRowOpen;
    const char* limitRowOpen; // also the free-flow speed's row
    const char* truckPceCellOpen;
    const char* fhvCellOpen;
    // Put after each LOS letter: a space and 級 in the Chinese set, a lone space in the English
    // one.
    const char* levelUnit;
    const char* densityUnit;
    const char* speed;
    const char* los;
    const char* result;
    const char* operationType;
    const char* nonWeavingFlow;
    const char* weavingFlow;
    const char* equivalentFlow;
    const char* densityRow;
    const char* segmentAnalysis;
    const char* capacityRowOpen;
    // The English unit also closes the row; the Chinese one leaves it open for the density cells
    // that BuildReportHtml adds, and closes, when the profile asks for them.
    const char* capacityUnit;
};

constexpr const char* kCenterRow = "<tr><td align=\"center\">";
constexpr const char* kCenterCell = "<td align=\"center\">";

constexpr ReportTexts kChineseReport{
    .analyst = "分析人員：",
    .route = "路線/方向：",
    .agency = "機關/公司：",
    .segment = "路段名稱：",
    .client = "業主：",
    .date = "分析時間：",
    .period = "分析時段：",
    .year = "分析年期：",
    .abstract = "計畫概述：",
    .geometricDesign = "幾何設計",
    .demandFlowRate = "需求流率",
    .nonWeavingSegment = "非交織路段",
    .weavingSegment = "交織路段",
    .nonWeavingVolumes = "非交織流量",
    .weavingVolumes = "交織流量",
    .diagram = "weav1.bmp",
    .flowRow = "尖峰小時流率(Q)：",
    .phfRow = "尖峰小時係數(PHF)：",
    .p15RowOpen = "<td align=\"center\">尖峰15分鐘流率(q)： </td><td align=\"center\">",
    .vehicleTypes = "車種比例",
    .lanes = "單向車道數：",
    .wvlenRowOpen = kCenterRow,
    .limitRowOpen = kCenterRow,
    .truckPceCellOpen = kCenterCell,
    .fhvCellOpen = kCenterCell,
    .levelUnit = " 級",
    .densityUnit = " pcpkpl",
    .speed = "平均行車速率(S)",
    .los = "服務水準(LOS)",
    .result = "分析結果",
    .operationType = "運轉型態：",
    .nonWeavingFlow = "非交織車流",
    .weavingFlow = "交織車流",
    .equivalentFlow = "尖峰15分鐘單向對等流率(V)",
    .densityRow = "密度(D)",
    .segmentAnalysis = "交織路段整體分析",
    .capacityRowOpen = "<tr><td align=\"center\">基本狀況下最大15分鐘流率容量</td><td align=\"center\">",
    .capacityUnit = " pcph</td>",
};

constexpr ReportTexts kEnglishReport{
    .analyst = "Analyst：",
    .route = "Street Name/Direction：",
    .agency = "Agency or Company：",
    .segment = "Freeway/Direction：",
    .client = "Client：",
    .date = "Date Performed：",
    .period = "Analysis Time Period：",
    .year = "Analysis Target Year：",
    .abstract = "Project Abstract：",
    .geometricDesign = "Geometric Design",
    .demandFlowRate = "Demand Flow Rate",
    .nonWeavingSegment = "Non-Weaving Segment",
    .weavingSegment = "Weaving Segment",
    .nonWeavingVolumes = "Nonweaving Volumes",
    .weavingVolumes = "Weaving Volumes",
    .diagram = "//weav1.bmp",
    .flowRow = "Peak-Hour Flow Rate(Q)：",
    .phfRow = "PHF：",
    .p15RowOpen = "<td width=240 align=\"center\">Peak 15min.Service Flow Rate(q)：</td><td align=\"center\">",
    .vehicleTypes = "% of Vehicle Type",
    .lanes = "No. of Lanes：",
    .wvlenRowOpen = "<tr><td  width=140 align=\"center\">",
    .limitRowOpen = "<tr><td width=140 align=\"center\">",
    .truckPceCellOpen = "<td width=140 align=\"center\">",
    .fhvCellOpen = "<td  width=140 align=\"center\">",
    .levelUnit = " ",
    .densityUnit = " vpkpl",
    .speed = "Avg. Travel Speed(S)",
    .los = "LOS",
    .result = "Result",
    .operationType = "Operation Type：",
    .nonWeavingFlow = "Nonweaving Flow",
    .weavingFlow = "Weaving Flow",
    .equivalentFlow = "Peak 15min. Equivalent Passenger car Flow Rate(V)",
    .densityRow = "Density(D)",
    .segmentAnalysis = "Weaving Segment Analysis",
    .capacityRowOpen =
        "<tr><td width=330 align=\"center\">Peak 15mins FLow Rate under Base Conditions</td><td align=\"center\">",
    .capacityUnit = " vph</td></tr>",
};

// Any edition other than Chinese gets the English texts.
const ReportTexts& TextsOf(Edition edition) { return edition == Edition::Chinese ? kChineseReport : kEnglishReport; }

// Why a report file could not be written, for the status line and for the
// commands that need the file.
struct ReportFailureTexts {
    const char* lead; // followed by the cause
    const char* noPermission;
    const char* readOnly;
    const char* diskFull;
    const char* tooLarge;
    const char* folderMissing;
    const char* otherBefore; // + the error number + otherAfter
    const char* otherAfter;
};

constexpr ReportFailureTexts kChineseReportFailure{
    .lead = "報表無法寫入：",
    .noPermission = "沒有寫入報表資料夾的權限。",
    .readOnly = "報表資料夾所在的磁碟為唯讀。",
    .diskFull = "磁碟空間已滿。",
    .tooLarge = "報表超過系統允許的檔案大小。",
    .folderMissing = "報表資料夾不存在。",
    .otherBefore = "系統錯誤（代碼 ",
    .otherAfter = "）。",
};

constexpr ReportFailureTexts kEnglishReportFailure{
    .lead = "The report could not be written: ",
    .noPermission = "no permission to write in the report folder.",
    .readOnly = "the report folder's disk is read-only.",
    .diskFull = "the disk is full.",
    .tooLarge = "the report is larger than the system allows.",
    .folderMissing = "the report folder does not exist.",
    .otherBefore = "system error ",
    .otherAfter = ".",
};

// Appends a slash unless one already ends the folder, so "app" becomes "app/" and an empty folder
// becomes "/".
std::string Dir(std::string dir)
{
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

// Uses the same escaping as Page::Text; the reserve is only a lower bound, since each escape
// lengthens the text.
std::string EscapeHtml(std::string_view text)
{
    std::string out;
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
        // Reading the byte as unsigned keeps bytes above 0x7F from shifting as negative values, so
        // both nibbles index kHex within range.
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            url += ch;
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// Opens html, body and a table that the title row chunk closes. The watermark is positioned
// absolutely behind the content at z-index -5 with 35% opacity.
std::string ReportHeadChunk(const std::string& watermarkPath)
{
    return "<html><style>table{font:12pt 標楷體}</style><body><img id=\"layer\" src=\"" + FileUrl(watermarkPath) +
           "\" style=\"position:absolute;filter:alpha(opacity=35);   left:80; top:300;z-index:-5\" name=\"layer\" "
           "width=\"510\" height=\"250\" ><table border=\"0\" cellspacing=0 cellpadding=4>";
}

std::string ReportTitleRowChunk(const std::string& title, const std::string& logoPath)
{
    // The title is inserted as given, with no escaping. The logo goes in a right-aligned cell, and
    // the table opened by the head chunk is closed here.
    return "<tr><th width=900 align=\"center\" colspan=3>\t\t\t\t\t\tQRV MXPL " + title +
           "</th><td width=100 align=\"right\"><img height=\"25\" width=\"29\" src=\"" + FileUrl(logoPath) +
           "\"></td></tr></table>";
}

std::string BuildReportHtml(const CaseFields& f, const ReportContext& ctx, Edition edition)
{
    const ReportTexts& t = TextsOf(edition);
    const FormLabels& lab = Labels(edition);
    Page p;

    // Title and descriptive data.
    p << ReportHeadChunk(ctx.watermarkPath);
    p.End();
    p << ReportTitleRowChunk(ProgramTitle(edition), ctx.logoPath);
    p.End(2);
    p << kTableStart;
    p.End();
    // The case title is escaped and set between two runs of dashes.
    p << "<tr><th align=\"center\" colspan=4>\t\t\t\t\t----------------";
    p.Text(f.title) << "----------------</th></tr>";
    p.End(2);

    // Each table row holds two label/value pairs. An entry opening with "<tr>" starts the row, and
    // the next entry, with an empty open, ends it with </tr>.
    struct Descriptive {
        const char* open; // "<tr>" starts a row, "" continues it
        const char* label;
        const std::string* value;
        const char* close;
    };
    // The value pointers refer into f, which outlives this loop.
    const Descriptive rows[] = {
        {"<tr>", t.analyst, &f.anaman, "</td>"},   {"", t.route, &f.FD, "</td></tr>"},
        {"<tr>", t.agency, &f.compan, "</td>"},    {"", t.segment, &f.junction, "</td></tr>"},
        {"<tr>", t.client, &f.jurisdict, "</td>"}, {"", t.date, &f.date, "</td></tr>"},
        {"<tr>", t.period, &f.anatime, "</td>"},   {"", t.year, &f.anayear, "</td></tr>"},
    };
    for (const Descriptive& r : rows) {
        p << r.open << "<td width=150 align=\"center\">" << r.label << "</td><td width=300>";
        p.Text(*r.value) << r.close;
        p.End();
    }
    // The abstract's value spans three columns, the width of one value plus the second pair.
    p << "<tr><td width=150 align=\"center\">" << t.abstract << "</td><td colspan=3>";
    p.Text(f.prodescript) << "</td></tr>";
    p.End();
    p << "</table>";
    p.End();

    // Inputs: geometry on the left, demand on the right.
    p << kTableStart;
    p.End();
    p << "<tr><td align=\"left\" colspan=2><b>" << t.geometricDesign << "</b></td><td align=\"left\" colspan=5><b>"
      << t.demandFlowRate << "</b></td></tr>";
    p.End();
    p << "<tr><td width=155 align=\"center\">" << t.nonWeavingSegment << "</td><td width=113 align=\"center\">"
      << t.weavingSegment << "</td>";
    p.End();
    p << "<td width=240> </td><td align=\"center\" colspan=2>" << t.nonWeavingVolumes
      << "</td><td align=\"center\" colspan=2>" << t.weavingVolumes << "</td>";
    p.End();
    // The diagram cell spans five rows and two columns, so the demand rows after it fill only the
    // right-hand columns.
    p << "<tr><td align=\"center\" rowspan=5 colspan=2><img height=\"81\" width=\"121\"  src=\""
      << FileUrl(Dir(ctx.programDir) + t.diagram) << "\"></td>";
    p.End();
    p << "<td align=\"center\"> </td><td width=90 align=\"center\">A-C</td><td width=90 align=\"center\">B-D</td>"
         "<td width=90 align=\"center\">A-D</td><td width=90 align=\"center\">B-C</td></tr>";
    p.End();
    p << "<td align=\"center\">" << t.flowRow << " </td><td align=\"center\">";
    FourCells(p, f.flow, " vph", "");
    p.End();
    p << "<td align=\"center\">" << t.phfRow << " </td><td align=\"center\">";
    FourCells(p, f.PHF, "", "");
    p.End();
    p << t.p15RowOpen;
    FourCells(p, f.p15flow, "", "");
    p.End();
    p << "<td align=\"left\" colspan=5><b>" << t.vehicleTypes << "</b></td></tr>";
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
    // Only the lanes entry has no label; it uses t.lanes, which is appended raw, while the other
    // labels are escaped.
    const Geometry geo[] = {
        {kCenterRow, nullptr, &f.nlan, " "},
        {kCenterRow, lab.width, &f.width, " m"},
        {kCenterRow, lab.cross, &f.cross, " m"},
        {kCenterRow, lab.obs, &obsText, ""},
        {"<tr><td align=\"center\" width=155>", lab.fw, &f.fw, ""},
        {kCenterRow, lab.terr, &terrText, ""},
        {kCenterRow, lab.grade, &f.grad, " %"},
        {t.wvlenRowOpen, lab.wvlen, &f.wvlen, " m"},
        {t.limitRowOpen, lab.limit, &f.limit, " kph"},
        {t.limitRowOpen, lab.ffs, &f.fsp, " kph"},
    };
    // The count 10 matches geo. Demand chunks run in this order: i 0-3 give the vehicle mix, i 4
    // the PCE heading, i 5-8 the PCE rows with c 0-3, and i 9 fhv. Each chunk ends the row its
    // geometry chunk opened.
    for (int i = 0; i < 10; ++i) {
        const Geometry& g = geo[i];
        p << g.open;
        if (g.label) {
            p.Text(g.label) << "：";
        } else {
            p << t.lanes;
        }
        p << "</td><td align=\"center\">";
        p.Text(*g.value) << g.unit << "</td>";
        p.End();

        // Demand side: mix rows 0-3, the PCE heading, PCE rows 0-3, fhv.
        if (i < 4) {
            p << "<td align=\"center\">";
            p.Text(lab.car[i]) << "：</td><td align=\"center\">";
            FourCells(p, f.percent[i], " %", " %");
        } else if (i == 4) {
            p << "<td align=\"left\" colspan=5><b>";
            p.Text(lab.pcuBox) << "</b></td></tr>";
        } else if (i < 9) {
            const int c = i - 5;
            // Only the third PCE row (c == 2) uses the edition's truck cell opening; the English
            // set gives it a width.
            p << (c == 2 ? t.truckPceCellOpen : kCenterCell);
            p.Text(lab.pceCar[c]) << "：</td><td align=\"center\">";
            FourCells(p, f.pcu[c], "", "");
        } else {
            p << t.fhvCellOpen;
            p.Text(lab.fhv) << "：</td><td align=\"center\">";
            FourCells(p, f.fhv, "", "");
        }
        p.End();
    }
    p << "</table>";
    p.End();
    // A CSS page break before the results table makes printing start the results on a fresh page.
    if (Profile(edition).resultsOnNewPage) {
        // The results are printed on a page of their own.
        p << "<p style=\"page-break-before: always;\"></p>";
        p.End();
    }

    // Results.
    const std::string_view levelUnit = t.levelUnit;
    p << kTableStart;
    p.End();
    p << "<tr><th align=\"left\" colspan=5>" << t.result << "</th></tr>";
    p.End();
    p << "<tr><td align=\"center\">" << t.operationType << "</td><td >";
    p.Text(f.optype) << "</td><td></td></tr>";
    p.End();
    p << "<tr><td align=\"center\"></td><th align=\"center\" colspan=2>" << t.nonWeavingFlow
      << "</th><th align=\"center\" colspan=2>" << t.weavingFlow << "</th></tr>";
    p.End();
    p << "<tr><td width=330 align=\"center\">" << t.equivalentFlow << "</td>";
    // Adds one header cell per eqflow entry, whatever their number.
    for (const std::string& v : f.eqflow) {
        p << "<th width=140 align=\"center\">";
        p.Text(v) << "</th>";
    }
    p << "</tr>";
    p.End();
    // The label is appended raw and both values escaped, with the unit after each value.
    auto pairRow = [&](std::string_view label, const std::string& nonWeaving, const std::string& weaving,
                       std::string_view unit) {
        p << "<tr><td align=\"center\">" << label << "</td><td align=\"center\" colspan=2>";
        p.Text(nonWeaving) << unit << "</td><td align=\"center\" colspan=2>";
        p.Text(weaving) << unit << "</td></tr>";
        p.End();
    };
    pairRow(t.speed, f.nwavs, f.wavs, " kph");
    pairRow(t.densityRow, f.nwden, f.wden, t.densityUnit);
    pairRow(t.los, f.nwlev, f.wlev, levelUnit);
    p << "<tr><td align=\"left\" colspan=5>" << t.segmentAnalysis << "</td></tr>";
    p.End();
    p << "<tr><td align=\"center\">" << t.speed << "</td><td align=\"center\">";
    p.Text(f.awavs) << " kph</td>";
    p.End();
    p << "<td align=\"center\">" << t.los << "</td><td align=\"center\">";
    p.Text(f.awlev) << levelUnit << "</td></tr>";
    p.End();
    p << t.capacityRowOpen;
    p.Text(f.cap15) << t.capacityUnit;
    p.End();
    // The label and unit here are fixed literals, used whatever the edition; the cells continue
    // the capacity row left open above and close it.
    if (Profile(edition).overallDensity) {
        p << "<td align=\"center\">密度</td><td align=\"center\">";
        p.Text(f.awden) << " pcpkpl</td></tr>";
        p.End();
    }
    p << "</table>";
    p.End();
    return p.Take();
}

FileResult WriteReportFile(const std::string& path, std::string_view html, Edition edition)
{
    // The page is converted with ToAnsiHtml first, then its newlines with ToCrLf, before any byte
    // is written.
    const std::string bytes = platform::ToCrLf(platform::ToAnsiHtml(html));
    // Zero means written; any other value is an error number that ReportNotWritten turns into
    // text.
    const int error = platform::RewriteReportFile(path, bytes);
    return error == 0 ? FileResult::Ok() : FileResult::Fail(ReportNotWritten(edition, error));
}

std::string ReportNotWritten(Edition edition, int error)
{
    const ReportFailureTexts& t = edition == Edition::Chinese ? kChineseReportFailure : kEnglishReportFailure;
    const char* cause = nullptr;
    // Permission errors, full-disk and quota errors, and missing-folder errors each share one
    // message. Any other number is shown as is, so 5 in English gives "The report could not be
    // written: system error 5."
    switch (error) {
    case EACCES:
    case EPERM:
        cause = t.noPermission;
        break;
    case EROFS:
        cause = t.readOnly;
        break;
    case ENOSPC:
    case EDQUOT:
        cause = t.diskFull;
        break;
    case EFBIG:
        cause = t.tooLarge;
        break;
    case ENOENT:
    case ENOTDIR:
        cause = t.folderMissing;
        break;
    default:
        return std::string(t.lead) + t.otherBefore + std::to_string(error) + t.otherAfter;
    }
    return std::string(t.lead) + cause;
}

FileResult BuildReport(const std::string& path, const CaseFields& f, const ReportContext& ctx, Edition edition)
{
    // The whole page is built in memory before the single write call.
    return WriteReportFile(path, BuildReportHtml(f, ctx, edition), edition);
}

std::string ReportFileName(int hour, int minute, int second)
{
    // Joins second, minute and hour with no padding, so 9:05:30 gives "3059.htm".
    return std::to_string(second) + std::to_string(minute) + std::to_string(hour) + ".htm";
}

} // namespace weave
