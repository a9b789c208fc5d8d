// Command-line entry to the weaving calculation: reads a case on standard
// input, runs it as a new analysis window would, prints the texts it shows.
//
//   weave_probe [--en] --fw PATH --pcu PATH  < case
//
// Input lines: a name, then blank-separated texts (see Usage()).

#include "weave/CaseFieldTable.h"
#include "weave/Weaving.h"
#include "platform/core/Convert.h"

#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: weave_probe [--en] --fw PATH --pcu PATH < case\n"
    "case lines: type 1|2|3, lanes T, width T, clearance T, obstacle 0|1, terrain 0|1,\n"
    "  grade T, length T, flow T T T T, phf T T T T, mix0..mix3 T T T T, fhv T T T T\n";

// Reports the message on standard error with the program's name as prefix and exits with status 2,
// the same status as a usage error; being noreturn, it can end the lambdas below without a value.
[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "weave_probe: " << message << "\n";
    std::exit(2);
}

// The probe's names of the fields it takes, and their keys in the field table.
const std::map<std::string, std::string> kProbeKeys{
    {"type", "anaType"}, {"lanes", "nlan"},  {"width", "width"},       {"clearance", "cross"},
    {"obstacle", "obs"}, {"terrain", "terr"}, {"grade", "grad"},       {"length", "wvlen"},
    {"flow", "flow"},    {"phf", "PHF"},      {"mix0", "percent0"},    {"mix1", "percent1"},
    {"mix2", "percent2"}, {"mix3", "percent3"}, {"fhv", "fhv"}};

// Joins the four texts with single blanks, so the row "a","b","c","d" prints as "a b c d".
std::string Join(const weave::Row4& row)
{
    return row[0] + " " + row[1] + " " + row[2] + " " + row[3];
}

} // namespace

int main(int argc, char** argv)
{
    using weave::CaseFields;
    bool english = false;
    std::string fwPath, pcuPath;
    // Each of --fw and --pcu takes the next argument as its path, and a repeated flag keeps the
    // last path; a flag with no following argument, or any other argument, prints the usage and
    // returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--en") english = true;
        else if (a == "--fw" && i + 1 < argc) fwPath = argv[++i];
        else if (a == "--pcu" && i + 1 < argc) pcuPath = argv[++i];
        else { std::cerr << kUsage; return 2; }
    }
    // Both table paths are required, but --en is optional and leaves the Chinese edition in force.
    if (fwPath.empty() || pcuPath.empty()) { std::cerr << kUsage; return 2; }

    weave::FwTable fw;
    weave::PcuTable pcu;
    const weave::Edition edition = english ? weave::Edition::English : weave::Edition::Chinese;
    // A file that cannot be opened gets a short message; any other failed load is worded by
    // TableLoadMessage in the chosen edition. The fw table is checked first, so its error wins
    // when both files are bad.
    auto check = [edition](const weave::TableLoad& load, weave::TableKind kind, const std::string& path) {
        if (load.error == weave::TableError::CannotOpen) Fail("cannot open " + path);
        if (!load) Fail(weave::TableLoadMessage(load, kind, edition, path));
    };
    check(weave::LoadFwTable(fwPath, fw), weave::TableKind::Fw, fwPath);
    check(weave::LoadPcuTable(pcuPath, pcu), weave::TableKind::Pcu, pcuPath);

    CaseFields f;
    bool fhvGiven = false;
    std::string line;
    int lineNo = 0;
    // Every line assigns its fields directly into f, so a name given twice keeps the values of its
    // later line.
    while (std::getline(std::cin, line)) {
        ++lineNo;
        // Drops a trailing carriage return so that CRLF input parses like LF input.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string name;
        if (!(in >> name)) continue; // blank line
        std::vector<std::string> v;
        for (std::string t; in >> t;) v.push_back(t);
        auto where = [&] { return "line " + std::to_string(lineNo) + " (" + name + "): "; };
        auto need = [&](size_t n) {
            if (v.size() != n)
                Fail(where() + "expected " + std::to_string(n) + " value(s), got " + std::to_string(v.size()));
        };
        const auto known = kProbeKeys.find(name);
        if (known == kProbeKeys.end()) Fail(where() + "unknown field");
        const std::string key = known->second;
        int given = 0;
        // Several specs can share one row key; in table order, the n-th matching spec takes the
        // n-th value, and a missing position reads as empty text. Specs with mov below zero demand
        // exactly one value, and those with mov zero demand four.
        for (const weave::FieldSpec& spec : weave::CaseFieldTable()) {
            if (spec.RowKey() != key) continue;
            const std::string& value = v.size() > static_cast<size_t>(given) ? v[given] : std::string();
            if (spec.mov <= 0) need(spec.mov < 0 ? 1 : 4);
            ++given;
            if (spec.kind == weave::FieldKind::Number) {
                // Exact text comparison rejects forms such as "01" or "3.0", so value[0] - '0'
                // then yields 1, 2 or 3.
                if (value != "1" && value != "2" && value != "3")
                    Fail(where() + "expected 1, 2 or 3, got '" + value + "'");
                weave::FieldNumber(f, spec) = value[0] - '0';
            } else if (spec.kind == weave::FieldKind::Index) {
                if (value != "0" && value != "1") Fail(where() + "expected 0 or 1, got '" + value + "'");
                weave::FieldNumber(f, spec) = value[0] - '0';
            } else {
                weave::FieldText(f, spec) = value;
            }
        }
        // A supplied fhv line stops UpdatePceAndFhv from deriving fhv and pce from the pcu table,
        // so the given texts reach the calculation unchanged.
        if (key == "fhv") fhvGiven = true;
    }

    // A ConversionError from either step becomes a status-2 failure that prints its text.
    try {
        if (!fhvGiven) weave::UpdatePceAndFhv(f, pcu);
        weave::CalculateWeaving(f, fw, edition);
    } catch (const platform::ConversionError& e) {
        Fail(e.what());
    }

    // The whole report is built first and written in one call, one key=value line per result.
    std::ostringstream out;
    for (int c = 0; c < 4; ++c) out << "pce" << c << "=" << Join(f.pcu[c]) << "\n";
    out << "fhv=" << Join(f.fhv) << "\n"
        << "fw=" << f.fw << "\n"
        << "V=" << Join(f.eqflow) << "\n"
        << "optype=" << f.optype << "\n"
        << "Sw=" << f.wavs << "\n"
        << "Snw=" << f.nwavs << "\n"
        << "Dw=" << f.wden << "\n"
        << "Dnw=" << f.nwden << "\n"
        << "LOSw=" << f.wlev << "\n"
        << "LOSnw=" << f.nwlev << "\n"
        << "S=" << f.awavs << "\n"
        << "D=" << f.awden << "\n"
        << "LOS=" << f.awlev << "\n"
        << "cap=" << f.cap15 << "\n";
    std::cout << out.str();
    return 0;
}
