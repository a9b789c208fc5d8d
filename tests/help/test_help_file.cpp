// The help file in the program folder, read through the viewer's own reader:
// every context id an F1 handler passes finds a topic in its program's
// language, the range tables say what the input rules accept, and contents
// and index lead to pages the file holds.

#include "ChmFile.h"

#include "weave/InputRules.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <set>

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

class HelpFileTest : public ::testing::Test {
protected:
    ChmFile chm{QStringLiteral(PROGRAM_HELP_FILE)};

    QString Page(const QString& local) const { return chm.Decode(chm.Read(local)); }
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

TEST_F(HelpFileTest, RangeTablesSayWhatTheInputRulesAccept)
{
    ASSERT_TRUE(chm.IsOpen());
    for (const Program& program : kPrograms) {
        const QString overview = QLatin1String(program.folder) + QStringLiteral("ranges.htm");
        for (const weave::InputRule& rule : weave::AllRules()) {
            SCOPED_TRACE(rule.control);
            // Each field stands in the overview and in the topic its F1 opens.
            QStringList pages{overview};
            if (const int id = weave::HelpId(rule.field, program.edition))
                pages << chm.TopicOfContext(static_cast<std::uint32_t>(id));
            for (const QString& page : pages) {
                SCOPED_TRACE(page.toStdString());
                const QStringList cells = RowCells(Page(page), rule.control);
                ASSERT_EQ(cells.size(), 4);
                EXPECT_EQ(Bounds(cells[2]), std::make_pair(rule.min, rule.max));
                EXPECT_EQ(cells[2].contains(program.edition == Edition::Chinese ? QStringLiteral("整數")
                                                                                : QStringLiteral("whole number")),
                          rule.whole);
                switch (rule.soft) {
                case weave::Soft::None:
                    EXPECT_EQ(cells[3], QStringLiteral("—"));
                    break;
                case weave::Soft::Below:
                    EXPECT_EQ(Bounds(cells[3]), std::make_pair(rule.softLimit, rule.max));
                    break;
                case weave::Soft::Above:
                    EXPECT_EQ(Bounds(cells[3]), std::make_pair(rule.min, rule.softLimit));
                    break;
                }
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
