/*
 * Reads a golden test case from a text file of key=value lines into a GoldenCase. ReadBytes loads
 * the whole file, and LoadGoldenCase keeps the last value of each key. It then sets the edition
 * and starts the fields from edition and date before filling the rest. Other keys go by name to
 * text fields, to four-value rows split on '|', or to integers, and any unknown key throws.
 */
#include "golden_case.h"

#include "analysis/FormTexts.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

weave::Row4 SplitRow(const std::string& value)
{
    weave::Row4 row;
    size_t from = 0;
    for (int m = 0; m < weave::kMovements; ++m) {
        const size_t bar = value.find('|', from);
        // The first three values must each end at a '|' and the last must not: "1|2|3" throws at
        // the third value, and "1|2|3|4|5" throws at the fourth.
        if ((m < 3) != (bar != std::string::npos)) throw std::runtime_error("row needs four values: " + value);
        row[m] = value.substr(from, m < 3 ? bar - from : std::string::npos);
        // On the last value bar is npos, so from wraps to 0, but the loop ends there.
        from = bar + 1;
    }
    return row;
}

} // namespace

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps the bytes untranslated, so line ends reach getline as stored.
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

GoldenCase LoadGoldenCase(const std::string& fieldsPath)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadBytes(fieldsPath));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error("no '=' in: " + line);
        // Only the first '=' splits, so a value may itself hold '='; a repeated key overwrites the
        // earlier value.
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }

    GoldenCase c;
    // Any value but "en", including a missing key, gives Chinese; operator[] then inserts an empty
    // entry, which the loop below skips.
    c.edition = values["edition"] == "en" ? weave::Edition::English : weave::Edition::Chinese;
    c.fields = weave::NewCaseFields(c.edition, values["date"]);
    weave::CaseFields& f = c.fields;
    std::map<std::string, std::string*> text{
        {"title", &f.title},       {"anaman", &f.anaman},     {"compan", &f.compan},
        {"anatime", &f.anatime},   {"FD", &f.FD},             {"junction", &f.junction},
        {"jurisdict", &f.jurisdict}, {"anayear", &f.anayear}, {"prodescript", &f.prodescript},
        {"nlan", &f.nlan},         {"width", &f.width},       {"cross", &f.cross},
        {"wvlen", &f.wvlen},       {"grad", &f.grad},         {"limit", &f.limit},
        {"fsp", &f.fsp},           {"fw", &f.fw},             {"optype", &f.optype},
        {"wavs", &f.wavs},         {"nwavs", &f.nwavs},       {"wden", &f.wden},
        {"nwden", &f.nwden},       {"wlev", &f.wlev},         {"nwlev", &f.nwlev},
        {"awavs", &f.awavs},       {"awden", &f.awden},       {"awlev", &f.awlev},
        {"cap15", &f.cap15},       {"watermark", &c.context.watermarkPath},
        {"logo", &c.context.logoPath}, {"programDir", &c.context.programDir}};
    std::map<std::string, weave::Row4*> rows{
        {"flow", &f.flow}, {"PHF", &f.PHF}, {"p15flow", &f.p15flow}, {"fhv", &f.fhv}, {"eqflow", &f.eqflow}};
    for (int k = 0; k < weave::kClasses; ++k) {
        rows["percent" + std::to_string(k)] = &f.percent[k];
        rows["pcu" + std::to_string(k)] = &f.pcu[k];
    }
    for (const auto& [name, value] : values) {
        // These two were already used to create the fields, so they are not routed again.
        if (name == "edition" || name == "date") continue;
        if (auto t = text.find(name); t != text.end()) *t->second = value;
        else if (auto r = rows.find(name); r != rows.end()) *r->second = SplitRow(value);
        else if (name == "obs") f.obs = std::stoi(value);
        else if (name == "terr") f.terr = std::stoi(value);
        else if (name == "anaType") f.anaType = std::stoi(value);
        else throw std::runtime_error("unknown field " + name);
    }
    return c;
}
