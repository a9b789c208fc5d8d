// Copies the help sources into the folder the help compiler works in and
// fills in the tables that must agree with the program: the accepted and
// recommended range of every numeric input, taken from the input rules, the
// speeds of the levels of service and the coefficients of the speed
// equation, taken from the calculation.
//
//   help_pages SOURCE_DIR OUT_DIR
//
// A page asks for a table with a comment of its own line:
//   <!--ranges:zh:10003-->    the fields whose F1 opens context 10003 in Pellworth
//   <!--ranges:en:edt_nlan--> one field, by its control
//   <!--ranges:en:all-->      every numeric field, in enPellworth's words
//   <!--los:zh-->             the levels of service
//   <!--speed:zh-->           the speed equation's a, b, c, d by weaving type,
//                             traffic and type of operation
// The accepted range of a field is what its check takes among the texts the
// user can type into it: "0.095" does not fit into the four characters of
// fhv, so its range starts at 0.1. Each row of a range table names its
// control (data-field="edt_flow"), and each row of the coefficient table its
// type, traffic and operation (data-speed="2:nw:c"), so a test can hold the
// compiled help against the program.

#include "weave/InputRules.h"
#include "weave/Weaving.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Language {
    const char* code;
    weave::Edition edition;
    const char* fieldHead;
    const char* unitHead;
    const char* acceptedHead;
    const char* recommendedHead;
    const char* wholeNote;
    const char* none;
    const char* levelHead;
    const char* weavingHead;
    const char* nonWeavingHead;
    const char* typeHead;
    const char* trafficHead;
    const char* operationHead;
    const char* traffic[2];   // weaving, non-weaving
    const char* operation[2]; // unconstrained, constrained
};

const Language kLanguages[] = {
    {"zh",
     weave::Edition::Chinese,
     "欄位",
     "單位",
     "可輸入範圍",
     "建議範圍（超出時先詢問）",
     "（整數）",
     "—",
     "服務水準",
     "交織車流平均速率 Sw (kph)",
     "非交織車流平均速率 Snw (kph)",
     "交織型態",
     "車流",
     "運轉型態",
     {"交織車流 Sw", "非交織車流 Snw"},
     {"不受限制", "受限制"}},
    {"en",
     weave::Edition::English,
     "Field",
     "Unit",
     "Accepted range",
     "Recommended range (asked beyond it)",
     " (whole number)",
     "—",
     "Level of service",
     "Weaving speed Sw (kph)",
     "Non-weaving speed Snw (kph)",
     "Weaving type",
     "Traffic",
     "Operation Type",
     {"weaving Sw", "non-weaving Snw"},
     {"unconstrained", "constrained"}},
};

// The field's name and unit in each language, in the order of InputField.
struct FieldWords {
    const char* name[2];
    const char* unit[2];
};
const FieldWords kFieldWords[weave::kInputFields] = {
    {{"尖峰小時流率 Q", "Peak-hour flow rate Q"}, {"vph", "vph"}},
    {{"尖峰小時係數 PHF", "Peak-hour factor PHF"}, {"", ""}},
    {{"尖峰15分鐘流率 q", "Peak 15-min flow rate q"}, {"vph", "vph"}},
    {{"車種比例", "% of vehicle type"}, {"%", "%"}},
    {{"車種調整因素 fhv", "Heavy-vehicle factor fhv"}, {"", ""}},
    {{"單向車道數 N", "Number of lanes N"}, {"車道", "lanes"}},
    {{"車道寬", "Lane width"}, {"m", "m"}},
    {{"橫向淨距", "Lateral clearance"}, {"m", "m"}},
    {{"坡度", "Percent grade"}, {"%", "%"}},
    {{"交織路段長度 L", "Weaving segment length L"}, {"m", "m"}},
    {{"行車速限", "Speed limit"}, {"kph", "kph"}},
};

// A bound as the field shows it: the decimals of its up-down, else as few as
// the value needs (at least one for a decimal field).
std::string Number(const weave::InputRule& rule, double value)
{
    char text[32];
    if (rule.whole) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    if (rule.upDown && rule.upDown->scale > 1) {
        const int decimals = static_cast<int>(std::lround(std::log10(rule.upDown->scale)));
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    std::snprintf(text, sizeof text, "%g", value);
    std::string s = text;
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string Range(const weave::InputRule& rule, double low, double high)
{
    return Number(rule, low) + " – " + Number(rule, high);
}

// The lowest and highest value the field's check accepts (at once or after
// its question) among every number of its characters that fits into the
// field, written as the field and its messages write numbers: a digit before
// any point (".096" would squeeze 0.096 into fhv's four characters).
struct TypedRange {
    double low = 0, high = 0;
};

TypedRange TypedAcceptedRange(const weave::InputRule& rule, weave::Edition edition)
{
    std::string alphabet = "0123456789";
    if (rule.chars != weave::Chars::Digits) alphabet += '.';
    if (rule.chars == weave::Chars::SignedDecimal) alphabet += '-';
    if (rule.typedChars < 1) throw std::runtime_error(std::string("no typed length for ") + rule.control);

    bool any = false;
    TypedRange range;
    std::string text;
    const auto visit = [&](const auto& self) -> void {
        if (!text.empty()) {
            const weave::CheckOutcome r = weave::CheckInput(rule.field, text, edition);
            if (r.path == weave::CheckPath::Accepted || r.path == weave::CheckPath::SoftLimit) {
                range.low = any ? std::min(range.low, r.value) : r.value;
                range.high = any ? std::max(range.high, r.value) : r.value;
                any = true;
            }
        }
        if (text.size() == static_cast<size_t>(rule.typedChars)) return;
        for (const char c : alphabet) {
            if (c == '.' && (text.empty() || text.back() == '-')) continue;
            text.push_back(c);
            self(self);
            text.pop_back();
        }
    };
    visit(visit);
    if (!any) throw std::runtime_error(std::string("nothing typed is accepted by ") + rule.control);
    return range;
}

std::string RangeTable(const Language& lang, const std::string& which)
{
    const int index = lang.edition == weave::Edition::English ? 1 : 0;
    std::ostringstream out;
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr><th>" << lang.fieldHead << "</th><th>"
        << lang.unitHead << "</th><th>" << lang.acceptedHead << "</th><th>" << lang.recommendedHead << "</th></tr>\n";
    int rows = 0;
    for (const weave::InputRule& rule : weave::AllRules()) {
        if (which != "all" && which != rule.control && std::to_string(weave::HelpId(rule.field, lang.edition)) != which)
            continue;
        const FieldWords& words = kFieldWords[static_cast<int>(rule.field)];
        const TypedRange typed = TypedAcceptedRange(rule, lang.edition);
        std::string recommended = lang.none;
        if (rule.soft == weave::Soft::Below) recommended = Range(rule, rule.softLimit, typed.high);
        if (rule.soft == weave::Soft::Above) recommended = Range(rule, typed.low, rule.softLimit);
        out << "<tr data-field=\"" << rule.control << "\"><td>" << words.name[index] << "</td><td>"
            << (*words.unit[index] ? words.unit[index] : lang.none) << "</td><td>" << Range(rule, typed.low, typed.high)
            << (rule.whole ? lang.wholeNote : "") << "</td><td>" << recommended << "</td></tr>\n";
        ++rows;
    }
    if (rows == 0) throw std::runtime_error("no numeric field is " + which);
    out << "</table>";
    return out.str();
}

// The speeds of each level of service, read off the calculation's own
// functions over whole speeds (its bounds are whole kph; a speed on a bound
// belongs to the better level).
std::array<std::string, 6> SpeedBands(const char* (*level)(float), const std::string& symbol)
{
    constexpr int kTop = 200;
    std::array<int, 6> low{}, high{};
    low.fill(kTop + 1);
    high.fill(-1);
    for (int s = 0; s <= kTop; ++s) {
        const int i = level(static_cast<float>(s))[0] - 'A';
        low[i] = std::min(low[i], s);
        high[i] = std::max(high[i], s);
    }
    std::array<std::string, 6> bands;
    for (int i = 0; i < 6; ++i) {
        if (high[i] < 0) throw std::runtime_error("a level of service that no speed reaches");
        if (high[i] == kTop)
            bands[i] = symbol + " ≥ " + std::to_string(low[i]);
        else if (low[i] == 0)
            bands[i] = symbol + " &lt; " + std::to_string(high[i] + 1);
        else
            bands[i] = std::to_string(low[i]) + " ≤ " + symbol + " &lt; " + std::to_string(high[i] + 1);
    }
    return bands;
}

std::string LosTable(const Language& lang)
{
    const auto weaving = SpeedBands(&weave::WeavingLos, "Sw");
    const auto nonWeaving = SpeedBands(&weave::NonWeavingLos, "Snw");
    std::ostringstream out;
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr><th>" << lang.levelHead << "</th><th>"
        << lang.weavingHead << "</th><th>" << lang.nonWeavingHead << "</th></tr>\n";
    for (size_t i = 0; i < 6; ++i)
        out << "<tr><td align=\"center\">" << static_cast<char>('A' + i) << "</td><td>" << weaving[i] << "</td><td>"
            << nonWeaving[i] << "</td></tr>\n";
    out << "</table>";
    return out.str();
}

// A coefficient as the equation is usually written: 4.0, 0.078.
std::string Coefficient(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    std::string s = text;
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

// The calculation's own coefficients, one row per weaving type, traffic and
// type of operation.
std::string SpeedTable(const Language& lang)
{
    std::ostringstream out;
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr><th>" << lang.typeHead << "</th><th>"
        << lang.trafficHead << "</th><th>" << lang.operationHead
        << "</th><th>a</th><th>b</th><th>c</th><th>d</th></tr>\n";
    for (int type = 1; type <= 3; ++type) {
        for (const bool constrained : {false, true}) {
            for (const weave::SpeedFlow flow : {weave::SpeedFlow::Weaving, weave::SpeedFlow::NonWeaving}) {
                const bool nonWeaving = flow == weave::SpeedFlow::NonWeaving;
                const weave::SpeedCoefficients k = weave::SpeedCoefficientsOf(type, flow, constrained);
                out << "<tr data-speed=\"" << type << ':' << (nonWeaving ? "nw" : "w") << ':'
                    << (constrained ? 'c' : 'u') << "\"><td align=\"center\">" << static_cast<char>('A' + type - 1)
                    << "</td><td>" << lang.traffic[nonWeaving] << "</td><td>" << lang.operation[constrained] << "</td>";
                for (const float x : {k.a, k.b, k.c, k.d})
                    out << "<td>" << Coefficient(x) << "</td>";
                out << "</tr>\n";
            }
        }
    }
    out << "</table>";
    return out.str();
}

const Language& LanguageOf(const std::string& code)
{
    for (const Language& lang : kLanguages) {
        if (code == lang.code) return lang;
    }
    throw std::runtime_error("unknown language " + code);
}

// A line "<!--kind:args-->" (blanks around it allowed) becomes its table.
std::string Expand(const std::string& page)
{
    std::istringstream in(page);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        const auto open = line.find("<!--");
        const auto close = line.find("-->");
        if (open != std::string::npos && close != std::string::npos && close > open) {
            const std::string marker = line.substr(open + 4, close - open - 4);
            const auto colon = marker.find(':');
            const std::string kind = marker.substr(0, colon);
            if (kind == "ranges" && colon != std::string::npos) {
                const auto second = marker.find(':', colon + 1);
                if (second == std::string::npos) throw std::runtime_error("bad marker " + marker);
                out << RangeTable(LanguageOf(marker.substr(colon + 1, second - colon - 1)), marker.substr(second + 1))
                    << "\n";
                continue;
            }
            if (kind == "los" && colon != std::string::npos) {
                out << LosTable(LanguageOf(marker.substr(colon + 1))) << "\n";
                continue;
            }
            if (kind == "speed" && colon != std::string::npos) {
                out << SpeedTable(LanguageOf(marker.substr(colon + 1))) << "\n";
                continue;
            }
        }
        out << line << "\n";
    }
    return out.str();
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: help_pages SOURCE_DIR OUT_DIR\n";
        return 2;
    }
    try {
        const fs::path source = argv[1];
        const fs::path target = argv[2];
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            if (!entry.is_regular_file()) continue;
            const fs::path to = target / fs::relative(entry.path(), source);
            fs::create_directories(to.parent_path());
            const std::string ext = entry.path().extension().string();
            const std::string bytes = ext == ".htm" ? Expand(ReadAll(entry.path())) : ReadAll(entry.path());
            std::ofstream out(to, std::ios::binary | std::ios::trunc);
            out << bytes;
            if (!out) throw std::runtime_error("cannot write " + to.string());
        }
    } catch (const std::exception& e) {
        std::cerr << "help_pages: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
