// The help file in the program folder, read through the viewer's own reader:
// every context id an F1 handler passes finds a topic in its program's
// language, every range table says what its field takes when the user types
// into it, the coefficient tables are the calculation's, the topics of both
// parts stand in contents and index, the pages on the commands name them as
// the programs show them and say what they do, and the examples of the pages
// are what the program gives. Each analysis window tells the viewer its
// program's language.

#include "ChmFile.h"
#include "HelpRecorder.h"

#include "analysis/ChildForm.h"
#include "analysis/ChildFormTexts.h"
#include "compare/CompareForm.h"
#include "platform/HtmlHelp.h"
#include "platform/HtmlView.h"
#include "platform/testing/FakeServices.h"
#include "shell/Main.h"
#include "shell/MainTexts.h"
#include "shell/SttForm.h"
#include "weave/CaseFileReader.h"
#include "weave/EditionProfile.h"
#include "weave/InputRules.h"
#include "weave/MixBalance.h"
#include "weave/ParamTables.h"
#include "weave/Weaving.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

QT_BEGIN_NAMESPACE
// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

using helpviewer::ChmFile;
using weave::Edition;

namespace {

struct Program {
    Edition edition;
    const char* folder; // the part of the help file in the program's language
};
constexpr Program kPrograms[] = {{Edition::Chinese, "/zh/"}, {Edition::English, "/en/"}};

// Every context id the fields' F1 handlers pass in one program.
std::set<int> HandlerIds(Edition edition)
{
    std::set<int> ids;
    for (const weave::InputRule& rule : weave::AllRules())
        ids.insert(weave::HelpId(rule.field, edition));
    for (int i = 0; i <= static_cast<int>(weave::OtherInput::Obstacle); ++i)
        ids.insert(weave::HelpId(static_cast<weave::OtherInput>(i), edition));
    ids.erase(0);
    return ids;
}

// The cells of the range-table row of a control, as plain text; empty when
// the page has no such row.
QStringList RowCells(const QString& page, const char* control)
{
    const QRegularExpression row(QStringLiteral("<tr data-field=\"%1\">(.*?)</tr>").arg(QLatin1String(control)));
    const auto m = row.match(page);
    if (!m.hasMatch()) return {};
    QStringList cells;
    static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
    for (auto it = cell.globalMatch(m.captured(1)); it.hasNext();)
        cells << QTextDocumentFragment::fromHtml(it.next().captured(1)).toPlainText();
    return cells;
}

// "0.25 – 1.00" (and a note after it) as two numbers.
std::pair<double, double> Bounds(const QString& text)
{
    static const QRegularExpression range(QStringLiteral("^([0-9.]+) – ([0-9.]+)"));
    const auto m = range.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

QString Plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// The results pages' worked example as the program calculates it: 2 lanes,
// 500 m, PHF 0.9 and passenger cars only everywhere, Q = 1000, 800, 600,
// 400 vph.
weave::CaseFields WorkedExample(int type, Edition edition)
{
    weave::FwTable fw;
    EXPECT_TRUE(weave::LoadFwTable(PELLWORTH_DATA_DIR "/WEAfw.ini", fw));
    weave::CaseFields f;
    f.anaType = type;
    f.flow = {"1000", "800", "600", "400"};
    f.fhv = {"1", "1", "1", "1"};
    weave::CalculateWeaving(f, fw, edition);
    return f;
}

std::vector<platform::testing::RecordedHelpCall>& HelpCalls()
{
    static QLibrary recorder(QStringLiteral(HELP_RECORDER_PATH));
    auto calls = reinterpret_cast<platform::testing::HelpRecorderCallsFn>(recorder.resolve("HelpRecorderCalls"));
    return *calls();
}

// An analysis window of one program on its own, its services scripted and its
// help calls recorded.
class AnalysisWindow {
public:
    explicit AnalysisWindow(Edition edition)
    {
        AnalysisContext context;
        context.edition = edition;
        context.services = fakes_.services();
        context.mdiArea = &area_;
        context.fwIniPath = QStringLiteral(PELLWORTH_DATA_DIR "/WEAfw.ini");
        context.pcuIniPath = QStringLiteral(PELLWORTH_DATA_DIR "/WEApcu.ini");
        context.langIniPath = QStringLiteral(PELLWORTH_DATA_DIR "/WEAlang.ini");
        context.reportFolder = dir_.path();
        const QString library = platform::HtmlHelp::LibraryName();
        platform::HtmlHelp::SetLibraryName(QStringLiteral(HELP_RECORDER_PATH));
        area_.resize(1024, 768);
        area_.show();
        window_ = new TChiForm(context);
        window_->Create();
        platform::HtmlHelp::SetLibraryName(library);
    }

    // The first edit of a field: its grid cell of the first movement (and
    // class), or the speed limit's text.
    QLineEdit* Edit(const char* control) const
    {
        if (auto* combo = window_->findChild<QComboBox*>(QLatin1String(control))) return combo->lineEdit();
        const QString name = QLatin1String(control);
        for (QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
            if (edit->objectName() == name || edit->objectName().startsWith(name + QLatin1Char('_'))) return edit;
        }
        return nullptr;
    }

    // How many characters the user gets into the field by typing.
    int TypedLength(const char* control) const
    {
        QLineEdit* edit = Edit(control);
        if (!edit) return -1;
        edit->setEnabled(true);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1111111111"));
        return static_cast<int>(edit->text().size());
    }

    TChiForm& Form() const { return *window_; }

private:
    QTemporaryDir dir_;
    platform::testing::FakeServices fakes_;
    QMdiArea area_;
    TChiForm* window_ = nullptr;
};

// Every number of the field's characters with at most `length` of them,
// written as the field writes numbers (a digit before any point), that its
// check on Enter takes, at once or after its question: the lowest and the
// highest.
std::pair<double, double> TakenByTyping(const weave::InputRule& rule, Edition edition, int length)
{
    QString alphabet = QStringLiteral("0123456789");
    if (rule.chars != weave::Chars::Digits) alphabet += QLatin1Char('.');
    if (rule.chars == weave::Chars::SignedDecimal) alphabet += QLatin1Char('-');
    double low = 0, high = 0;
    bool any = false;
    std::string text;
    std::function<void()> grow = [&] {
        if (!text.empty()) {
            const weave::CheckOutcome r = weave::CheckInput(rule.field, text, edition);
            if (r.path == weave::CheckPath::Accepted || r.path == weave::CheckPath::SoftLimit) {
                low = any ? std::min(low, r.value) : r.value;
                high = any ? std::max(high, r.value) : r.value;
                any = true;
            }
        }
        if (static_cast<int>(text.size()) == length) return;
        for (const QChar c : alphabet) {
            if (c == QLatin1Char('.') && (text.empty() || text.back() == '-')) continue;
            text.push_back(c.toLatin1());
            grow();
            text.pop_back();
        }
    };
    grow();
    EXPECT_TRUE(any) << rule.control;
    return {low, high};
}

class HelpFileTest : public ::testing::Test {
protected:
    ChmFile chm{QStringLiteral(PROGRAM_HELP_FILE)};

    QString Page(const QString& local) const { return chm.Decode(chm.Read(local)); }
    QString ResultsPage(const Program& program) const
    {
        return Plain(Page(QLatin1String(program.folder) + QStringLiteral("results.htm")));
    }
    // The pages of a part ("/en/").
    QStringList PartPages(const char* folder) const
    {
        QStringList pages;
        for (const QString& file : chm.Files()) {
            if (file.startsWith(QLatin1String(folder)) && file.endsWith(QLatin1String(".htm"))) pages << file;
        }
        return pages;
    }
};

} // namespace

TEST_F(HelpFileTest, EveryContextIdOfTheFieldsHasATopicInItsProgramsLanguage)
{
    ASSERT_TRUE(chm.IsOpen()) << PROGRAM_HELP_FILE;
    for (const Program& program : kPrograms) {
        const std::set<int> ids = HandlerIds(program.edition);
        EXPECT_GE(ids.size(), program.edition == Edition::Chinese ? 4u : 15u);
        for (const int id : ids) {
            SCOPED_TRACE(id);
            const QString topic = chm.TopicOfContext(static_cast<std::uint32_t>(id));
            EXPECT_TRUE(topic.startsWith(QLatin1String(program.folder))) << topic.toStdString();
            EXPECT_TRUE(Page(topic).contains(QLatin1String("<h2>")));
        }
    }
}

// The accepted range of a row is what the user gets the field to take by
// typing: fhv's four characters hold no 0.095, so its range starts at 0.1.
TEST_F(HelpFileTest, EveryRangeRowSaysWhatItsFieldTakesByTyping)
{
    ASSERT_TRUE(chm.IsOpen());
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.folder);
        const AnalysisWindow window(program.edition);
        const QStringList part = PartPages(program.folder);
        const QString overview = QLatin1String(program.folder) + QStringLiteral("ranges.htm");
        for (const weave::InputRule& rule : weave::AllRules()) {
            SCOPED_TRACE(rule.control);
            const int length = window.TypedLength(rule.control);
            ASSERT_GT(length, 0);
            const auto [low, high] = TakenByTyping(rule, program.edition, length);

            QStringList holding;
            for (const QString& page : part) {
                SCOPED_TRACE(page.toStdString());
                const QStringList cells = RowCells(Page(page), rule.control);
                if (cells.isEmpty()) continue;
                holding << page;
                ASSERT_EQ(cells.size(), 4);
                EXPECT_EQ(Bounds(cells[2]), std::make_pair(low, high));
                EXPECT_EQ(cells[2].contains(program.edition == Edition::Chinese ? QStringLiteral("整數")
                                                                                : QStringLiteral("whole number")),
                          rule.whole);
                switch (rule.soft) {
                case weave::Soft::None:
                    EXPECT_EQ(cells[3], QStringLiteral("—"));
                    break;
                case weave::Soft::Below:
                    EXPECT_EQ(Bounds(cells[3]), std::make_pair(rule.softLimit, high));
                    break;
                case weave::Soft::Above:
                    EXPECT_EQ(Bounds(cells[3]), std::make_pair(low, rule.softLimit));
                    break;
                }
                if (rule.field == weave::InputField::Fhv) {
                    EXPECT_EQ(cells[2], QStringLiteral("0.1 – 3.0"));
                }
            }
            // Each field stands in the overview and in its own topic: the one
            // its F1 opens, else one reached from contents and index.
            EXPECT_TRUE(holding.contains(overview));
            if (const int id = weave::HelpId(rule.field, program.edition)) {
                EXPECT_TRUE(holding.contains(chm.TopicOfContext(static_cast<std::uint32_t>(id))));
            } else {
                EXPECT_GE(holding.size(), 2);
            }
        }
    }
}

TEST_F(HelpFileTest, ContentsAndIndexLeadToPagesOfBothLanguages)
{
    ASSERT_TRUE(chm.IsOpen());
    EXPECT_TRUE(chm.Contains(chm.DefaultTopic()));
    for (const auto& entries : {chm.Contents(), chm.Index()}) {
        std::set<QString> parts;
        for (const auto& entry : entries) {
            if (entry.local.isEmpty()) continue;
            EXPECT_TRUE(chm.Contains(entry.local)) << entry.local.toStdString();
            parts.insert(entry.local.section(QLatin1Char('/'), 1, 1));
        }
        EXPECT_TRUE(parts.count(QStringLiteral("zh")) && parts.count(QStringLiteral("en")));
    }
    // No table marker is left uncompiled.
    for (const QString& file : chm.Files()) {
        if (file.endsWith(QLatin1String(".htm"))) {
            EXPECT_FALSE(Page(file).contains(QLatin1String("<!--"))) << file.toStdString();
        }
    }
}

// The topics no F1 opens are reached from contents and index: the English
// topics of the fields without F1 there, the pages on the results, the
// weaving types and the speed equation, and the pages on the commands (the
// comparison in Pellworth's part only, as enPellworth has none).
TEST_F(HelpFileTest, TopicsWithoutF1StandInContentsAndIndex)
{
    ASSERT_TRUE(chm.IsOpen());
    const char* const topics[] = {
        "/en/lanes.htm",   "/en/width.htm",   "/en/barrier.htm", "/en/mix.htm",   "/en/pce.htm",   "/en/p15flow.htm",
        "/en/results.htm", "/en/types.htm",   "/en/speed.htm",   "/en/start.htm", "/en/print.htm", "/en/history.htm",
        "/en/browser.htm", "/zh/results.htm", "/zh/types.htm",   "/zh/speed.htm", "/zh/start.htm", "/zh/print.htm",
        "/zh/history.htm", "/zh/browser.htm", "/zh/compare.htm"};
    auto locals = [](const std::vector<helpviewer::SitemapEntry>& entries) {
        std::set<QString> set;
        for (const auto& entry : entries)
            set.insert(entry.local);
        return set;
    };
    const std::set<QString> contents = locals(chm.Contents());
    const std::set<QString> index = locals(chm.Index());
    for (const char* topic : topics) {
        SCOPED_TRACE(topic);
        const QString local = QLatin1String(topic);
        EXPECT_TRUE(Page(local).contains(QLatin1String("<h2>")));
        EXPECT_TRUE(contents.count(local));
        EXPECT_TRUE(index.count(local));
    }
}

// Both results pages name every result the window shows and work an example
// through; the example's figures are the calculation's own, each program's
// as it shows them, for type A and for type B.
TEST_F(HelpFileTest, ResultsPagesNameEachResultAndShowTheCalculationsExample)
{
    ASSERT_TRUE(chm.IsOpen());
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.folder);
        const QString page = ResultsPage(program);
        const weave::ChildTexts& t = weave::ChildFormTexts(program.edition);
        for (const char* caption : {t.optype, t.speed, t.density, t.los, t.overallLos, t.maxFlow})
            EXPECT_TRUE(page.contains(QString::fromUtf8(caption))) << caption;
        const bool english = program.edition == Edition::English;
        for (const char* operation : {english ? "constrained" : "受限制", english ? "unconstrained" : "不受限制"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(operation))) << operation;

        for (const int type : {1, 2}) {
            SCOPED_TRACE(type);
            const weave::CaseFields f = WorkedExample(type, program.edition);
            ASSERT_EQ(f.fw, "1");
            std::vector<std::string> shown{f.wavs, f.nwavs, f.awavs};
            if (type == 1) {
                shown.insert(shown.end(), f.eqflow.begin(), f.eqflow.end());
                shown.insert(shown.end(), {f.optype, f.wden, f.nwden, f.cap15});
                if (weave::Profile(program.edition).overallDensity) shown.push_back(f.awden);
            }
            for (const std::string& text : shown)
                EXPECT_TRUE(page.contains(QString::fromStdString(text))) << text;
        }
    }
}

// The coefficient table of each part is the calculation's own: a row per
// weaving type, traffic and type of operation, each with a, b, c, d.
TEST_F(HelpFileTest, SpeedCoefficientTablesAreTheCalculations)
{
    ASSERT_TRUE(chm.IsOpen());
    static const QRegularExpression row(QStringLiteral("<tr data-speed=\"([123]):(w|nw):(u|c)\">(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.folder);
        const QString page = Page(QLatin1String(program.folder) + QStringLiteral("speed.htm"));
        std::set<QString> keys;
        for (auto it = row.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            SCOPED_TRACE(m.captured(0).toStdString());
            EXPECT_TRUE(keys.insert(m.captured(1) + m.captured(2) + m.captured(3)).second);
            const weave::SpeedCoefficients k = weave::SpeedCoefficientsOf(
                m.captured(1).toInt(),
                m.captured(2) == QLatin1String("w") ? weave::SpeedFlow::Weaving : weave::SpeedFlow::NonWeaving,
                m.captured(3) == QLatin1String("c"));
            QStringList cells;
            for (auto c = cell.globalMatch(m.captured(4)); c.hasNext();)
                cells << c.next().captured(1);
            ASSERT_EQ(cells.size(), 7);
            EXPECT_EQ(cells[0], QString(QLatin1Char(static_cast<char>('A' + m.captured(1).toInt() - 1))));
            const float shown[] = {cells[3].toFloat(), cells[4].toFloat(), cells[5].toFloat(), cells[6].toFloat()};
            EXPECT_EQ(shown[0], k.a);
            EXPECT_EQ(shown[1], k.b);
            EXPECT_EQ(shown[2], k.c);
            EXPECT_EQ(shown[3], k.d);
        }
        EXPECT_EQ(keys.size(), 12u);
    }
}

// v adds the V before they are rounded up: the results page works it
// through on its example, both sums as the calculation gives them, and the
// maximum 15-minute flow the program shows for it.
TEST_F(HelpFileTest, ResultsPagesSayHowVIsSummedWithTheCalculationsExample)
{
    ASSERT_TRUE(chm.IsOpen());
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.folder);
        const QString page = ResultsPage(program);
        const weave::CaseFields f = WorkedExample(1, program.edition);
        const float fw = std::stof(f.fw);
        QStringList exact, shown;
        long double v = 0;
        int shownSum = 0;
        for (int m = 0; m < weave::kMovements; ++m) {
            const float V = weave::EquivalentFlow(std::stof(f.flow[m]), std::stof(f.PHF[m]), std::stof(f.fhv[m]), fw);
            v += V;
            exact << QString::asprintf("%.2f", static_cast<double>(V));
            shown << QString::fromStdString(f.eqflow[m]);
            shownSum += std::stoi(f.eqflow[m]);
        }
        const double total = static_cast<float>(v);
        ASSERT_LT(total, shownSum); // the example shows the difference
        const QString exactSum =
            exact.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + QString::asprintf("%.2f", total);
        const QString shownSums = shown.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + QString::number(shownSum);
        EXPECT_TRUE(page.contains(exactSum)) << exactSum.toStdString();
        EXPECT_TRUE(page.contains(shownSums)) << shownSums.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("(%1)").arg(QString::fromStdString(f.cap15))) ||
                    page.contains(QStringLiteral("（%1）").arg(QString::fromStdString(f.cap15))))
            << f.cap15;
    }
}

namespace {

// A caption as the menu shows it: "&File(&F)" reads "File(F)".
QString Shown(const QString& caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) text += caption[++i];
            continue;
        }
        text += caption[i];
    }
    return text;
}

QString MenuCaption(const char* name, Edition edition) { return Shown(shell::ItemCaption(name, edition)); }
QString ButtonTip(const char* name, Edition edition) { return shell::ShortHint(shell::ItemHint(name, edition)); }

// What the start dialog of a program shows.
QStringList StartDialogTexts(Edition edition)
{
    platform::testing::FakeServices fakes;
    const TStartForm form(edition, fakes.services(), QString());
    return {form.radgro_open_item0->text(), form.radgro_open_item1->text(), form.lit_files->item(0)->text(),
            form.bbtn_ok->text(), form.bbtn_cancel->text()};
}

// A saved case of weaving type 1, 2 or 3 in the folder, under the name given.
QString CaseOfType(const QTemporaryDir& dir, const char* name, char type)
{
    QFile golden(QStringLiteral(PELLWORTH_GOLDEN_DIR "/compare/cases/caseNew.WEA"));
    EXPECT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray bytes = golden.readAll();
    bytes[0] = type;
    const QString path = dir.filePath(QLatin1String(name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

TCompareForm::Options CompareOptions(platform::testing::FakeServices& fakes, const QTemporaryDir& dir)
{
    TCompareForm::Options options;
    options.services = fakes.services();
    options.reportFolder = dir.path();
    return options;
}

// What the comparison window shows, and the messages of a comparison without
// a case and of two cases of different weaving types.
QStringList CompareWindowTexts()
{
    QTemporaryDir dir;
    const QString typeA = CaseOfType(dir, "a.WEA", '1');
    const QString typeB = CaseOfType(dir, "b.WEA", '2');
    platform::testing::FakeServices fakes;
    TCompareForm form(CompareOptions(fakes, dir));
    QStringList texts;
    for (const QGroupBox* box : form.findChildren<QGroupBox*>())
        texts << box->title();
    for (const QLabel* label : form.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : form.findChildren<QPushButton*>())
        texts << button->text();
    form.btn_compareClick();
    form.ReadCompareCase(1, typeA);
    form.ReadCompareCase(2, typeB);
    form.btn_browser2Click(); // cancelled: the pairs are checked all the same
    for (const auto& box : fakes.dialogs.boxes)
        texts << box.text;
    EXPECT_EQ(fakes.dialogs.boxes.size(), 2u);
    return texts;
}

} // namespace

// The pages on the commands name menus, buttons, dialogs and messages as
// each program shows them.
TEST_F(HelpFileTest, CommandPagesNameTheCommandsAsTheProgramsShowThem)
{
    ASSERT_TRUE(chm.IsOpen());
    // The first line of the reader's message for a file it cannot open.
    const auto fileMissing = [](Edition e) {
        const weave::CaseReadResult missing = weave::RefusedCaseFile(weave::CaseRefusal::Missing);
        return QString::fromStdString(weave::CaseReadMessage(missing, e, "x")).section(QLatin1Char('\n'), 0, 0);
    };
    const auto fileTexts = [](Edition e) {
        const shell::FileMessages& t = shell::FileTexts(e);
        return QStringList{QString::fromUtf8(t.printFailed), QString::fromUtf8(t.exportFailed),
                           QString::fromUtf8(t.printing), QString::fromUtf8(t.previewing),
                           QString::fromUtf8(t.exporting)};
    };
    const auto historyTexts = [&fileMissing](Edition e) {
        const shell::FileMessages& t = shell::FileTexts(e);
        return QStringList{MenuCaption("FileMenu", e),       MenuCaption("FileOpenItem", e),
                           MenuCaption("FileExitItem", e),   QString::fromUtf8(t.historyUnknown),
                           fileMissing(e), QStringLiteral("WEAfile.ini")};
    };
    const auto browserTexts = [](Edition e) {
        QStringList texts{MenuCaption("ViewMenu", e), MenuCaption("ViewBrowser", e), MenuCaption("FileClose", e),
                          ButtonTip("sbtn_vbw", e)};
        for (const char* control :
             {"sbtn_ff", "sbtn_bb", "sbtn_stop", "sbtn_refresh", "sbtn_uhome", "sbtn_search", "cbo_url"})
            texts << ButtonTip(control, e);
        return texts;
    };
    const auto printTexts = [&fileTexts](Edition e) {
        QStringList texts = fileTexts(e);
        texts << MenuCaption("FileMenu", e) << MenuCaption("FilePrintItem", e) << MenuCaption("FilePreview", e)
              << MenuCaption("FileOutItem", e) << ButtonTip("sbtn_print", e);
        return texts;
    };
    const Edition zh = Edition::Chinese, en = Edition::English;
    const shell::FileMessages& zhFile = shell::FileTexts(zh);
    struct Row {
        const char* page;
        QStringList texts;
    };
    const Row rows[] = {
        {"/zh/print.htm", printTexts(zh)},
        {"/en/print.htm", printTexts(en) << MenuCaption("FilePrintSetupItem", en)},
        {"/zh/start.htm", StartDialogTexts(zh)},
        {"/en/start.htm", StartDialogTexts(en)},
        {"/zh/history.htm", historyTexts(zh) << MenuCaption("Compare", zh) << MenuCaption("FilePrintItem", zh)},
        {"/en/history.htm", historyTexts(en) << MenuCaption("FilePrintSetupItem", en)},
        {"/zh/browser.htm", browserTexts(zh) << MenuCaption("WindowMenu", zh)},
        {"/en/browser.htm", browserTexts(en)},
        {"/zh/compare.htm", CompareWindowTexts()
                                << MenuCaption("FileMenu", zh) << MenuCaption("Compare", zh)
                                << QString::fromUtf8(zhFile.unknownType) << fileMissing(zh)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        const QString page = Plain(Page(QLatin1String(row.page)));
        ASSERT_FALSE(page.isEmpty());
        for (const QString& text : row.texts) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_TRUE(page.contains(text)) << text.toStdString();
        }
    }
}

namespace {

// The plain text of a page's paragraphs that name the text given.
QStringList ParagraphsNaming(const QString& page, const QString& text)
{
    QStringList found;
    for (const QString& paragraph : page.split(QLatin1Char('\n')))
        if (paragraph.contains(text)) found << paragraph;
    return found;
}

} // namespace

// The print pages tell where the analysis window shows the report they act
// on, in the words of their program.
TEST_F(HelpFileTest, PrintPagesPlaceTheReportWhereTheAnalysisWindowShowsIt)
{
    ASSERT_TRUE(chm.IsOpen());
    struct Place {
        const char* zh;
        const char* en;
    };
    const Place below{"下方", "below"};
    const Place right{"右側", "on the right"};
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.folder);
        const AnalysisWindow window(program.edition);
        TChiForm& form = window.Form();
        const QWidget* inputs = form.sbox_main;
        const QWidget* report = form.CppWeb;
        ASSERT_TRUE(QTest::qWaitFor([&] { return inputs->height() > 0 && report->height() > 0; }));
        const QRect in(inputs->mapTo(&form, QPoint(0, 0)), inputs->size());
        const QRect shown(report->mapTo(&form, QPoint(0, 0)), report->size());
        const bool isBelow = shown.top() > in.bottom();
        ASSERT_NE(isBelow, shown.left() > in.right());
        const bool english = program.edition == Edition::English;
        const auto words = [english](const Place& place) { return QString::fromUtf8(english ? place.en : place.zh); };
        const QString page = Plain(Page(QLatin1String(program.folder) + QStringLiteral("print.htm")));
        EXPECT_TRUE(page.contains(words(isBelow ? below : right)));
        EXPECT_FALSE(page.contains(words(isBelow ? right : below)));
    }
}

// Print in the comparison window before any comparison: with no case chosen
// it tells why and prints nothing; with a case it makes the page as compare
// does and asks for the printer. The page's words on Print name that message
// and do not call Print idle.
TEST_F(HelpFileTest, ComparePageSaysWhatPrintDoesBeforeAComparison)
{
    ASSERT_TRUE(chm.IsOpen());
    QTemporaryDir dir;
    platform::testing::FakeServices fakes;
    QString button;
    QString told;
    {
        TCompareForm form(CompareOptions(fakes, dir));
        form.show();
        button = QStringLiteral("「%1」").arg(form.btn_Print->text());
        QTest::mouseClick(form.btn_Print, Qt::LeftButton);
        ASSERT_EQ(fakes.dialogs.boxes.size(), 1u);
        told = fakes.dialogs.boxes[0].text;
        EXPECT_EQ(fakes.dialogs.printDialogs, 0);
    }
    {
        TCompareForm form(CompareOptions(fakes, dir));
        form.show();
        form.edt_File1->setText(CaseOfType(dir, "a.WEA", '1'));
        QTest::mouseClick(form.btn_Print, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fakes.dialogs.printDialogs == 1; }, 30000));
        EXPECT_FALSE(form.ReportFile.isEmpty());
        EXPECT_EQ(fakes.dialogs.boxes.size(), 1u);
    }
    const QString said =
        ParagraphsNaming(Plain(Page(QStringLiteral("/zh/compare.htm"))), button).join(QLatin1Char('\n'));
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.contains(told)) << told.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("不做任何事")));
}

// Pellworth asks about the screen at its start only when the display is not
// the size it is laid out for: its start page quotes the question and names
// the one size at which none comes.
TEST_F(HelpFileTest, StartPageSaysWhenPellworthAsksAboutTheScreen)
{
    ASSERT_TRUE(chm.IsOpen());
    const platform::DisplayMode modes[] = {{800, 600}, {1024, 600}, {1024, 768}, {1280, 768}, {1280, 1024}};
    std::set<QString> questions;
    QStringList quiet;
    for (const platform::DisplayMode& mode : modes) {
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("current")));
        platform::testing::FakeServices fakes;
        fakes.display.mode = mode;
        fakes.dialogs.answers.push_back(platform::IDNO);
        TMainForm::Options options;
        options.edition = Edition::Chinese;
        options.services = fakes.services();
        options.currentDir = dir.filePath(QStringLiteral("current"));
        options.reportFolder = dir.filePath(QStringLiteral("ZEBRO Temp/F_temp"));
        options.appDataRoot = dir.filePath(QStringLiteral("appdata"));
        const TMainForm main(options);
        ASSERT_FALSE(main.InstanceEnded());
        if (fakes.dialogs.boxes.empty()) quiet << QStringLiteral("%1×%2").arg(mode.width).arg(mode.height);
        for (const auto& box : fakes.dialogs.boxes)
            questions.insert(box.text);
    }
    ASSERT_EQ(quiet.size(), 1);
    ASSERT_EQ(questions.size(), 1u);
    const QString page = Plain(Page(QStringLiteral("/zh/start.htm")));
    EXPECT_TRUE(page.contains(*questions.begin())) << questions.begin()->toStdString();
    EXPECT_TRUE(page.contains(quiet.front())) << quiet.front().toStdString();
}

// Each row of enPellworth's balancing table is what the balancing does:
// "40 / 10 / 25 / 25" with "BUS 50" gives the column after it.
TEST_F(HelpFileTest, MixBalancingExamplesAreWhatEnPellworthDoes)
{
    ASSERT_TRUE(chm.IsOpen());
    const QString page = Page(QStringLiteral("/en/mix.htm"));
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>"));
    static const QRegularExpression column(QStringLiteral("^(\\d+) / (\\d+) / (\\d+) / (\\d+)"));
    static const QRegularExpression entry(QStringLiteral("^(CAR|BUS|TRUCK|TRAILER) (\\d+)$"));
    const QStringList classes{QStringLiteral("CAR"), QStringLiteral("BUS"), QStringLiteral("TRUCK"),
                              QStringLiteral("TRAILER")};
    int rows = 0;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        const auto before = column.match(m.captured(1));
        const auto typed = entry.match(m.captured(2));
        const auto after = column.match(m.captured(3));
        ASSERT_TRUE(before.hasMatch() && typed.hasMatch() && after.hasMatch()) << m.captured(0).toStdString();
        const int c = static_cast<int>(classes.indexOf(typed.captured(1)));
        std::array<std::string, weave::kMixClasses> shares;
        for (int k = 0; k < weave::kMixClasses; ++k)
            shares[static_cast<size_t>(k)] = before.captured(k + 1).toStdString();
        shares[static_cast<size_t>(c)] = typed.captured(2).toStdString();
        const weave::MixBalance balanced = weave::BalanceMixColumn(shares, c);
        for (int k = 0; k < weave::kMixClasses; ++k)
            EXPECT_EQ(balanced.texts[static_cast<size_t>(k)], after.captured(k + 1).toStdString())
                << m.captured(0).toStdString();
        ++rows;
    }
    EXPECT_GE(rows, 4);
}

TEST(HelpLanguage, EachAnalysisWindowTellsTheViewerItsProgramsLanguage)
{
    for (const Program& program : kPrograms) {
        HelpCalls().clear();
        const AnalysisWindow window(program.edition);
        std::vector<platform::testing::RecordedHelpCall> properties;
        for (const auto& call : HelpCalls()) {
            if (call.command == platform::HH_SET_GLOBAL_PROPERTY) properties.push_back(call);
        }
        ASSERT_EQ(properties.size(), 1u) << program.folder;
        EXPECT_EQ(properties[0].propertyId, platform::HH_GPROPID_UI_LANGUAGE);
        EXPECT_EQ(properties[0].propertyValue, program.edition == Edition::Chinese ? 0x0404u : 0x0409u);
    }
}
