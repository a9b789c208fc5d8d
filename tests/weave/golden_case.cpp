/*
 * Builds a GoldenCase from a fields file of "name=value" lines, skipping blank and '#' lines. The
 * edition and date seed the fields through NewCaseFields. Each CaseFieldTable entry whose row key
 * is present is then filled by its kind. Three names set the report context's paths, and any other
 * name throws.
 */
#include "golden_case.h"

#include "weave/CaseFieldTable.h"
#include "weave/FormTexts.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// Splits "a|b|c|d" into its four values. The first three must each be followed by a bar and the
// fourth by none, so "a|b|c" and "a|b|c|d|e" both throw.
weave::Row4 SplitRow(const std::string& value)
{
    weave::Row4 row;
    size_t from = 0;
    for (int m = 0; m < weave::kMovements; ++m) {
        const size_t bar = value.find('|', from);
        if ((m < 3) != (bar != std::string::npos)) throw std::runtime_error("row needs four values: " + value);
        row[m] = value.substr(from, m < 3 ? bar - from : std::string::npos);
        from = bar + 1;
    }
    return row;
}

} // namespace

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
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
        // Only the first '=' splits, so a value may itself hold '='. A repeated name keeps its
        // last value.
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }

    GoldenCase c;
    // A missing or any other edition gives Chinese. operator[] adds an empty "edition" or "date"
    // entry when absent, and those names are known, so this does not throw later.
    c.edition = values["edition"] == "en" ? weave::Edition::English : weave::Edition::Chinese;
    c.fields = weave::NewCaseFields(c.edition, values["date"]);
    std::map<std::string, std::string*> context{{"watermark", &c.context.watermarkPath},
                                                {"logo", &c.context.logoPath},
                                                {"programDir", &c.context.programDir}};
    std::set<std::string> known{"edition", "date"};
    for (const weave::FieldSpec& spec : weave::CaseFieldTable()) {
        const std::string key = spec.RowKey();
        known.insert(key);
        const auto found = values.find(key);
        if (found == values.end()) continue;
        // A non-numeric value throws from std::stoi. Date fields keep what NewCaseFields gave
        // them.
        if (spec.kind == weave::FieldKind::Number || spec.kind == weave::FieldKind::Index)
            weave::FieldNumber(c.fields, spec) = std::stoi(found->second);
        else if (spec.mov >= 0)
            weave::FieldText(c.fields, spec) = SplitRow(found->second)[spec.mov];
        else if (spec.kind != weave::FieldKind::Date)
            weave::FieldText(c.fields, spec) = found->second;
    }
    // Context names are matched first, so they are never reported as unknown.
    for (const auto& [name, value] : values) {
        if (auto slot = context.find(name); slot != context.end()) *slot->second = value;
        else if (!known.count(name)) throw std::runtime_error("unknown field " + name);
    }
    return c;
}
