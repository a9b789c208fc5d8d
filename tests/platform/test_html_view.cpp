// The embedded HTML view: how addresses are read, navigation with back and
// forward, pages in the system code page, the report's watermark opacity,
// save as and printing.

#include "platform/core/Codepage.h"
#include "platform/HtmlView.h"
#include "platform/testing/FakeServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtMath>

#include <mutex>

#include "Printout.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(HtmlViewAddress, ReportPathsDrivesAndWebAddresses)
{
    const QString root = QStringLiteral("/home/u");
    struct Case {
        const char* address;
        QUrl expected;
    };
    const Case cases[] = {
        // "file:///" + the report file's path, as the report writer forms it.
        {"file:////run/user/7/ZEBRO Temp/F_temp/9514.htm",
         QUrl::fromLocalFile(QStringLiteral("/run/user/7/ZEBRO Temp/F_temp/9514.htm"))},
        {"file:///tmp/a#b.htm", QUrl::fromLocalFile(QStringLiteral("/tmp/a#b.htm"))},
        {"file:///C:\\ZEBRO Temp\\F_temp\\1111.htm",
         QUrl::fromLocalFile(QStringLiteral("/home/u/ZEBRO Temp/F_temp/1111.htm"))},
        {"C:\\", QUrl::fromLocalFile(root)},
        {"c:", QUrl::fromLocalFile(root)},
        {"D:\\Data\\x.htm", QUrl::fromLocalFile(QStringLiteral("/home/u/Data/x.htm"))},
        {"/etc/../etc/hosts", QUrl::fromLocalFile(QStringLiteral("/etc/hosts"))},
        {"www.example.com", QUrl(QStringLiteral("http://www.example.com"))},
        {"https://example.com/a?b=1", QUrl(QStringLiteral("https://example.com/a?b=1"))},
        {"  ", QUrl(QStringLiteral("about:blank"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(HtmlView::MapAddress(QString::fromUtf8(c.address), root), c.expected);
    }
}

TEST(HtmlViewAddress, LocationReadBackIsFoundAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a b.htm"));
    QFile(path).open(QIODevice::WriteOnly);
    const QString encoded = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(encoded.contains(QLatin1String("%20")));
    EXPECT_EQ(HtmlView::MapAddress(encoded, QStringLiteral("/home/u")), QUrl::fromLocalFile(path));
}

namespace {

// A page like the analysis report: Big5 text without a charset, and the
// watermark with the legacy opacity filter behind the table.
QByteArray ReportPage(const QString& watermark, const char* text)
{
    const std::string utf8 = "<html><style>table{font:12pt 標楷體}</style><body><img id=\"layer\" src=\"" +
                             watermark.toStdString() +
                             "\" style=\"position:absolute;filter:alpha(opacity=35);   left:80; "
                             "top:300;z-index:-5\" name=\"layer\" width=\"510\" height=\"250\" >"
                             "<table border=\"0\" cellspacing=0 cellpadding=4><tr><td id=\"cell\">" +
                             text + "</td></tr></table>\n</body></html>\n";
    return QByteArray::fromStdString(ToCrLf(ToAnsi(utf8)));
}

class HtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        view.resize(800, 600);
        view.show();
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Navigates as the windows do and waits for the page.
    bool NavigateAndWait(const QString& address)
    {
        QSignalSpy loaded(&view, &HtmlView::LoadFinished);
        view.Navigate(address);
        return loaded.wait(20000) && loaded.front().front().toBool();
    }
    bool WaitFor(const std::function<void()>& step)
    {
        QSignalSpy loaded(&view, &HtmlView::LoadFinished);
        step();
        return loaded.wait(20000);
    }

    QVariant Js(const QString& script)
    {
        QVariant result;
        bool done = false;
        view.view()->page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return result;
    }
    QString BodyText() { return Js(QStringLiteral("document.body.innerText")).toString(); }

    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("ZEBRO Temp/F_temp"));
    platform::testing::FakeDialogs dialogs;
    HtmlView view{&dialogs};
};

} // namespace

TEST_F(HtmlViewTest, ReportPageIsReadInBig5WithTheWatermarkAt35Percent)
{
    const QString picture = QDir(dir.path()).filePath(QStringLiteral("QRV.gif"));
    const QString report = Write(QStringLiteral("9514.htm"), ReportPage(picture, "尖峰小時交通量"));
    QSignalSpy completed(&view, &HtmlView::NavigateComplete2);

    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));

    EXPECT_EQ(view.LocationURL(), QUrl::fromLocalFile(report).toString());
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.front().front().toString(), view.LocationURL());
    EXPECT_TRUE(BodyText().contains(QStringLiteral("尖峰小時交通量")));
    EXPECT_EQ(Js(QStringLiteral("getComputedStyle(document.getElementById('layer')).opacity")).toString(),
              QStringLiteral("0.35"));
    // Placed as the report asks, behind the text.
    EXPECT_EQ(Js(QStringLiteral("getComputedStyle(document.getElementById('layer')).left")).toString(),
              QStringLiteral("80px"));
    EXPECT_EQ(Js(QStringLiteral("getComputedStyle(document.getElementById('layer')).zIndex")).toString(),
              QStringLiteral("-5"));
}

TEST_F(HtmlViewTest, RewrittenReportShowsItsNewContent)
{
    const QString report = Write(QStringLiteral("1111.htm"), ReportPage(QString(), "first"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    Write(QStringLiteral("1111.htm"), ReportPage(QString(), "second"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    EXPECT_TRUE(BodyText().contains(QStringLiteral("second")));
}

TEST_F(HtmlViewTest, BackAndForwardWalkTheHistory)
{
    const QString a = Write(QStringLiteral("a.htm"), ReportPage(QString(), "page a"));
    const QString b = Write(QStringLiteral("b.htm"), ReportPage(QString(), "page b"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + a));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + b));
    QSignalSpy completed(&view, &HtmlView::NavigateComplete2);

    ASSERT_TRUE(WaitFor([&] { view.GoBack(); }));
    EXPECT_EQ(view.LocationURL(), QUrl::fromLocalFile(a).toString());
    EXPECT_TRUE(BodyText().contains(QStringLiteral("page a")));
    ASSERT_TRUE(WaitFor([&] { view.GoForward(); }));
    EXPECT_EQ(view.LocationURL(), QUrl::fromLocalFile(b).toString());
    ASSERT_TRUE(WaitFor([&] { view.Refresh(); }));
    EXPECT_EQ(view.LocationURL(), QUrl::fromLocalFile(b).toString());

    ASSERT_EQ(completed.size(), 3);
    EXPECT_EQ(completed[0].front().toString(), QUrl::fromLocalFile(a).toString());
    EXPECT_EQ(completed[1].front().toString(), QUrl::fromLocalFile(b).toString());
}

TEST_F(HtmlViewTest, DriveRootShowsTheHomeFolderAndHomeGoesThere)
{
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("C:\\")));
    EXPECT_EQ(QUrl(view.LocationURL()), QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/")));
    const QString a = Write(QStringLiteral("a.htm"), ReportPage(QString(), "page a"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + a));
    ASSERT_TRUE(WaitFor([&] { view.GoHome(); }));
    EXPECT_EQ(QUrl(view.LocationURL()), view.HomeUrl());
}

TEST_F(HtmlViewTest, MissingReportIsStillNavigatedTo)
{
    const QString missing = QDir(folder).filePath(QStringLiteral("404.htm"));
    QSignalSpy completed(&view, &HtmlView::NavigateComplete2);
    view.Navigate(QStringLiteral("file:///") + missing);
    ASSERT_TRUE(completed.wait(20000));
    EXPECT_EQ(completed.front().front().toString(), QUrl::fromLocalFile(missing).toString());
}

TEST_F(HtmlViewTest, PicturesThatDoNotLoadAreHiddenAndThePageStaysAsItIs)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("here.png"))));
    const QByteArray page = "<html><body><p>report</p>"
                            "<img id=\"here\" src=\"here.png\">"
                            "<img id=\"gone\" src=\"gone.gif\" width=\"40\" height=\"30\">"
                            "<img id=\"empty\" src=\"\"></body></html>";
    const QString report = Write(QStringLiteral("pics.htm"), page);
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));

    const auto visibility = [this](const char* id) {
        return Js(QStringLiteral("getComputedStyle(document.getElementById('%1')).visibility").arg(QLatin1String(id)))
            .toString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibility("gone") == QStringLiteral("hidden"); }, 5000));
    EXPECT_EQ(visibility("empty"), QStringLiteral("hidden"));
    EXPECT_EQ(visibility("here"), QStringLiteral("visible"));
    // A hidden picture keeps its place.
    EXPECT_EQ(Js(QStringLiteral("document.getElementById('gone').getBoundingClientRect().width")).toInt(), 40);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), page);
}

TEST_F(HtmlViewTest, SaveAsWritesTheShownFileByteForByte)
{
    const QByteArray bytes = ReportPage(QStringLiteral("/x/QRV.gif"), "尖峰小時");
    const QString report = Write(QStringLiteral("9514.htm"), bytes);
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));

    const QString target = dir.filePath(QStringLiteral("saved.htm"));
    dialogs.saveNames = {target};
    view.ExecWB(HtmlView::OLECMDID_SAVEAS, HtmlView::OLECMDEXECOPT_PROMPTUSER);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].defaultExtension, QStringLiteral("htm"));
    EXPECT_EQ(dialogs.saveRequests[0].initialDir, dialogs.CaseFolder());
    EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);

    // Cancelled: nothing is written.
    QFile::remove(target);
    view.ExecWB(HtmlView::OLECMDID_SAVEAS, HtmlView::OLECMDEXECOPT_PROMPTUSER);
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_FALSE(QFile::exists(target));
}

// A page whose file has gone cannot be saved as it is: the command fails
// and writes nothing.
TEST_F(HtmlViewTest, SaveAsOfAPageWhoseFileIsGoneFails)
{
    const QString report = Write(QStringLiteral("gone.htm"), ReportPage(QString(), "gone"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    ASSERT_TRUE(QFile::remove(report));
    const QString target = dir.filePath(QStringLiteral("saved.htm"));
    dialogs.saveNames = {target};
    EXPECT_FALSE(view.ExecWB(HtmlView::OLECMDID_SAVEAS, HtmlView::OLECMDEXECOPT_PROMPTUSER));
    EXPECT_FALSE(QFile::exists(target));
}

// --- Printing ---------------------------------------------------------------------

namespace {

constexpr int kPrintRows = 40;

// A report-like page longer than one sheet: a title in the Kai typeface, and
// a full-width table under a heading row whose rows hold two lines each, so
// that a row split between two sheets shows as its two lines on different
// pages.
QByteArray LongReport()
{
    std::string rows = "<tr><th>項目</th><th>數值</th></tr>";
    for (int i = 1; i <= kPrintRows; ++i) {
        const std::string n = std::to_string(i);
        rows += "<tr><td>R" + n + "a<br><br><br>R" + n + "b</td><td>值 " + n + "</td></tr>";
    }
    const std::string utf8 = "<html><body style=\"margin:0\">"
                             "<h1 style=\"font-family:'AR PL UKai TW'\">交織路段分析報表</h1>"
                             "<table border=1 cellspacing=0 style=\"width:100%;background:#ddd;font-size:14pt\">" +
                             rows + "</table></body></html>";
    return QByteArray::fromStdString(ToCrLf(ToAnsi(utf8)));
}

// Each page's text, read back from a PDF, without blanks and line breaks.
QStringList PdfPageTexts(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QStringList pages;
    for (int p = 0; p < document.pageCount(); ++p)
        pages << document.getAllText(p).text().remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

// A page rendered from a PDF (transparent where nothing is drawn) on white.
QImage OnWhite(const QImage& page)
{
    QImage sheet(page.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, page);
    return sheet;
}

// True when nothing but white lies within `mm` of any edge of the page.
bool BlankEdges(const QString& pdf, int page, double mm)
{
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None)
        return false;
    const QSizeF points = document.pagePointSize(page);
    const QImage image = OnWhite(document.render(page, points.toSize()));
    const int edge = qCeil(mm / 25.4 * 72) - 1;
    bool inkInside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool ink = image.pixel(x, y) != qRgb(255, 255, 255);
            const bool border = x < edge || y < edge || x >= image.width() - edge || y >= image.height() - edge;
            if (ink && border)
                return false;
            inkInside = inkInside || ink;
        }
    return inkInside;
}

} // namespace

TEST_F(HtmlViewTest, PrintToTheFilePrinterWritesTheReportAsTextWithMarginsAndWholeRows)
{
    const QByteArray bytes = LongReport();
    const QString report = Write(QStringLiteral("long.htm"), bytes);
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    const QString kMarkup = QStringLiteral("document.documentElement.outerHTML");
    const QString markup = Js(kMarkup).toString();
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    dialogs.printFiles = {pdf};
    std::vector<Qt::CursorShape> cursors;
    QObject::connect(&view, &HtmlView::WorkStarted, [&] {
        cursors.push_back(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    QSignalSpy started(&view, &HtmlView::WorkStarted);
    QSignalSpy finished(&view, &HtmlView::WorkFinished);

    EXPECT_TRUE(view.ExecWB(HtmlView::OLECMDID_PRINT, HtmlView::OLECMDEXECOPT_PROMPTUSER));

    EXPECT_EQ(dialogs.printDialogs, 1);
    // Busy while it ran, and no longer.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.front().front().toInt(), HtmlView::OLECMDID_PRINT);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(cursors, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("交織路段分析報表")));
    // A few hundred kB a page at most, with the Kai typeface inside.
    EXPECT_LT(QFileInfo(pdf).size(), 300 * 1024 * pages.size());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("FontFile"));
    EXPECT_TRUE(content.contains("UKai"));
    // Every row whole on one page.
    for (int i = 1; i <= kPrintRows; ++i) {
        const QString a = QStringLiteral("R%1a").arg(i), b = QStringLiteral("R%1b").arg(i);
        const auto pageOf = [&](const QString& text) {
            for (int p = 0; p < pages.size(); ++p)
                if (pages[p].contains(text))
                    return p;
            return -1;
        };
        ASSERT_NE(pageOf(a), -1) << a.toStdString();
        EXPECT_EQ(pageOf(a), pageOf(b)) << a.toStdString();
    }
    // At least 10 mm of white paper on every side, the full-width table inside.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(BlankEdges(pdf, p, HtmlView::kMinMarginMm)) << p;

    // The heading row heads every sheet the table runs over.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("項目數值"))) << p;

    // The page file stays as it was, and so does the shown page.
    QFile shown(report);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), bytes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Js(kMarkup).toString() == markup; }, 5000));
}

namespace {

// Sets the file printer to the paper, either way round, with the margins
// the view prints at; the height of a sheet's printed area in CSS pixels.
double SetSheet(QPrinter& printer, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(HtmlView::PrintLayout(
        QPageLayout(QPageSize(paper), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)));
    return HtmlView::PrintLayout(printer.pageLayout()).paintRect(QPageLayout::Point).height() * 96 / 72;
}

} // namespace

// The results of the report start on a new sheet: an empty paragraph
// breaks the page before them. Printed right after a table that ends close
// to the foot of the sheet, within the paragraph's margin, they still start
// on the next sheet, never after an empty one.
TEST_F(HtmlViewTest, ForcedPageBreakNeverLeavesAnEmptySheet)
{
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        double aboveFoot; // CSS pixels between the first table's end and the sheet's foot
    };
    const Case cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, 3},      {QPageSize::A4, QPageLayout::Portrait, 8},
        {QPageSize::A4, QPageLayout::Portrait, 14},     {QPageSize::A4, QPageLayout::Portrait, 24},
        {QPageSize::Letter, QPageLayout::Landscape, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 px").arg(QPageSize::name(c.paper)).arg(c.aboveFoot).toStdString());
        QPrinter printer(QPrinter::HighResolution);
        const double sheet = SetSheet(printer, c.paper, c.orientation);
        const std::string height = QString::number(sheet - c.aboveFoot, 'f', 2).toStdString();
        const std::string page = "<html><body style=\"margin:0\">"
                                 "<table cellspacing=0 cellpadding=0 border=0><tr><td style=\"height:" +
                                 height +
                                 "px\">INPUTS</td></tr></table>"
                                 "<p style=\"page-break-before: always;\"></p>"
                                 "<table border=2><tr><th>RESULTS</th></tr><tr><td>VALUES</td></tr></table>"
                                 "</body></html>";
        const QString report = Write(QStringLiteral("break.htm"), QByteArray::fromStdString(page));
        ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
        const QString pdf = dir.filePath(QStringLiteral("break.pdf"));
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(view.PrintTo(&printer));
        EXPECT_EQ(Printout::Read(pdf).pages, QStringList({QStringLiteral("INPUTS"), QStringLiteral("RESULTSVALUES")}));
    }
}

// A table is printed as wide as the view lays it out for the sheet, on
// every paper and either way round, so that its rows are as high as laid
// out: a table of two fixed columns over a run of boxes, which a wider table
// would hold in fewer lines, fills the first sheet but for its foot; the
// table after it does not fit there and starts the next sheet.
TEST_F(HtmlViewTest, TablesPrintAsWideAsLaidOutForTheSheet)
{
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {QPageSize::A4, QPageLayout::Portrait},
        {QPageSize::A4, QPageLayout::Landscape},
        {QPageSize::Letter, QPageLayout::Landscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(QPageSize::name(c.paper))
                         .arg(c.orientation == QPageLayout::Landscape ? "landscape" : "portrait")
                         .toStdString());
        QPrinter printer(QPrinter::HighResolution);
        const double sheet = SetSheet(printer, c.paper, c.orientation);
        // Lines of six boxes, 20 pixels high, down to 100 pixels above the foot.
        std::string boxes;
        for (int i = 0; i < static_cast<int>((sheet - 100) / 20) * 6; ++i)
            boxes += "<span style=\"display:inline-block; vertical-align:top; width:100px; height:20px\"></span>";
        std::string rows;
        for (const char* row : {"ROW1", "ROW2", "ROW3"})
            rows += std::string("<tr><td style=\"height:40px\">") + row + "</td></tr>";
        const std::string page = "<html><body style=\"margin:0\">"
                                 "<table cellspacing=0 cellpadding=0 border=0>"
                                 "<tr><td width=300>LEFT</td><td width=300>RIGHT</td></tr>"
                                 "<tr><td colspan=2 style=\"font-size:0\">" +
                                 boxes +
                                 "</td></tr></table>"
                                 "<table border=1><tr><th style=\"height:40px\">HEAD</th></tr>" +
                                 rows + "</table></body></html>";
        const QString report = Write(QStringLiteral("wide.htm"), QByteArray::fromStdString(page));
        ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
        const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(view.PrintTo(&printer));
        EXPECT_EQ(Printout::Read(pdf).pages,
                  QStringList({QStringLiteral("LEFTRIGHT"), QStringLiteral("HEADROW1ROW2ROW3")}));
    }
}

namespace {

// What the pages' scripts report as failed while it lives.
class ScriptErrors {
public:
    ScriptErrors() { previous_ = qInstallMessageHandler(&ScriptErrors::Record); }
    ~ScriptErrors() { qInstallMessageHandler(previous_); }
    ScriptErrors(const ScriptErrors&) = delete;
    ScriptErrors& operator=(const ScriptErrors&) = delete;

    QStringList Take() const
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(errors_, {});
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && qstrcmp(context.category, "js") == 0) {
            const std::lock_guard lock(mutex_);
            errors_ << message;
        }
        if (previous_) previous_(type, context, message);
    }
    static inline QtMessageHandler previous_ = nullptr;
    static inline std::mutex mutex_;
    static inline QStringList errors_;
};

} // namespace

// A print started while the report is shown anew (written again after an
// entry) prints the new report once it is there; the print's scripts do not
// fail on a page that has no content yet.
TEST_F(HtmlViewTest, PrintWhileThePageIsReplacedPrintsTheNewPage)
{
    const ScriptErrors errors;
    const QString pdf = dir.filePath(QStringLiteral("replaced.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString report = Write(QStringLiteral("report.htm"), ReportPage(QString(), "BEFORE THE ENTRY"));
        ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
        Write(QStringLiteral("report.htm"), LongReport());
        view.Navigate(QStringLiteral("file:///") + report);
        ASSERT_TRUE(view.PrintTo(&printer));
        const Printout printout = Printout::Read(pdf);
        EXPECT_EQ(printout.PageOf(QStringLiteral("交織路段分析報表")), 0);
        QStringList missing;
        for (int i = 1; i <= kPrintRows; ++i)
            if (printout.PageOf(QStringLiteral("R%1b").arg(i)) < 0) missing << QStringLiteral("R%1b").arg(i);
        EXPECT_EQ(missing, QStringList());
        EXPECT_EQ(errors.Take(), QStringList());
    }

    // The state of a page being replaced: a document without its root yet.
    Js(QStringLiteral("document.removeChild(document.documentElement)"));
    ASSERT_TRUE(view.PrintTo(&printer));
    EXPECT_EQ(errors.Take(), QStringList());
}

TEST_F(HtmlViewTest, CancelledPrintDialogPrintsNothing)
{
    const QString report = Write(QStringLiteral("p.htm"), ReportPage(QString(), "print me"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    QSignalSpy started(&view, &HtmlView::WorkStarted);
    EXPECT_TRUE(view.ExecWB(HtmlView::OLECMDID_PRINT, HtmlView::OLECMDEXECOPT_PROMPTUSER));
    EXPECT_EQ(dialogs.printDialogs, 1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST_F(HtmlViewTest, PrintPreviewShowsThePagesThatPrint)
{
    const QString report = Write(QStringLiteral("long.htm"), LongReport());
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    dialogs.printFiles = {pdf};
    ASSERT_TRUE(view.ExecWB(HtmlView::OLECMDID_PRINT, HtmlView::OLECMDEXECOPT_PROMPTUSER));
    const qsizetype printed = PdfPageTexts(pdf).size();

    int pages = -1;
    QSignalSpy started(&view, &HtmlView::WorkStarted);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        timer.stop();
        pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
    });
    timer.start(50);
    view.ExecWB(HtmlView::OLECMDID_PRINTPREVIEW, HtmlView::OLECMDEXECOPT_DONTPROMPTUSER);
    EXPECT_GE(printed, 2);
    EXPECT_EQ(pages, printed);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().front().toInt(), HtmlView::OLECMDID_PRINTPREVIEW);
}

// The print dialog, and the one the preview's own Print button brings up,
// propose the page's print name as a PDF in the folder the file dialogs
// start in.
TEST_F(HtmlViewTest, PrintAndPreviewProposeThePrintNameInTheCaseFolder)
{
    const QString report = Write(QStringLiteral("9514.htm"), ReportPage(QString(), "print me"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    const QString cases = dir.filePath(QStringLiteral("QRV cases"));
    ASSERT_TRUE(QDir().mkpath(cases));
    dialogs.RememberCaseFile(QDir(cases).filePath(QStringLiteral("CASE.WEA")));
    view.SetPrintName(QStringLiteral("CASE"));
    const QString proposed = QDir(cases).filePath(QStringLiteral("CASE.pdf"));

    EXPECT_TRUE(view.ExecWB(HtmlView::OLECMDID_PRINT, HtmlView::OLECMDEXECOPT_PROMPTUSER));
    EXPECT_EQ(dialogs.printProposals, std::vector<QString>{proposed});

    QString shown;
    QPointer<QPrintPreviewDialog> preview;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* previewDialog = qobject_cast<QPrintPreviewDialog*>(modal)) {
            if (preview) return;
            preview = previewDialog;
            for (QAction* action : previewDialog->findChildren<QAction*>())
                if (action->text() == QStringLiteral("Print")) QTimer::singleShot(0, action, &QAction::trigger);
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            timer.stop();
            if (auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"))) shown = file->text();
            print->reject();
            preview->reject();
        }
    });
    timer.start(50);
    view.ExecWB(HtmlView::OLECMDID_PRINTPREVIEW, HtmlView::OLECMDEXECOPT_DONTPROMPTUSER);
    timer.stop();
    EXPECT_EQ(shown, proposed);
}

// The preview opens within the screen, a 1024 x 768 one included, tall
// enough to show the page and wide enough for its whole tool bar: no action
// (Print among them) is left to the tool bar's overflow arrow.
TEST_F(HtmlViewTest, PrintPreviewFitsTheScreenWithItsWholeToolBar)
{
    const QString report = Write(QStringLiteral("long.htm"), LongReport());
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    QRect room, frame;
    int pageHeight = 0;
    QStringList hidden;
    bool overflowArrow = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* pages = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!pages || pages->pageCount() == 0) return;
        timer.stop();
        room = preview->screen()->availableGeometry();
        frame = preview->frameGeometry();
        pageHeight = pages->height();
        const auto* bar = preview->findChild<QToolBar*>();
        for (QAction* action : bar->actions()) {
            const QWidget* shown = bar->widgetForAction(action);
            if (!action->isSeparator() && !(shown && shown->isVisible())) hidden << action->text();
        }
        overflowArrow = false;
        for (const QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->inherits("QToolBarExtension") && button->isVisible()) overflowArrow = true;
        preview->reject();
    });
    timer.start(50);
    view.ExecWB(HtmlView::OLECMDID_PRINTPREVIEW, HtmlView::OLECMDEXECOPT_DONTPROMPTUSER);

    ASSERT_TRUE(frame.isValid());
    EXPECT_TRUE(room.contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_LE(frame.width(), 1024);
    EXPECT_LE(frame.height(), 768);
    EXPECT_GE(pageHeight, room.height() / 2);
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(overflowArrow);
}

TEST_F(HtmlViewTest, PrintsTheShownPage)
{
    const QString report = Write(QStringLiteral("p.htm"), ReportPage(QString(), "print me"));
    ASSERT_TRUE(NavigateAndWait(QStringLiteral("file:///") + report));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view.PrintTo(&printer));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5).startsWith("%PDF"));
}
