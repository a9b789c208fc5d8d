// Command-line entry to the weaving calculation: reads a case on standard
// input, runs it as a new analysis window would, prints the texts it shows.
//
//   weave_probe [--en] --fw PATH --pcu PATH  < case
//
// Input lines: a name, then blank-separated texts (see Usage()).

#include "analysis/Weaving.h"
#include "platform/Convert.h"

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

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "weave_probe: " << message << "\n";
    std::exit(2);
}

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
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--en") english = true;
        else if (a == "--fw" && i + 1 < argc) fwPath = argv[++i];
        else if (a == "--pcu" && i + 1 < argc) pcuPath = argv[++i];
        else { std::cerr << kUsage; return 2; }
    }
    if (fwPath.empty() || pcuPath.empty()) { std::cerr << kUsage; return 2; }

    weave::FwTable fw;
    weave::PcuTable pcu;
    if (weave::LoadFwTable(fwPath, fw) != weave::LoadResult::Ok) Fail("cannot open " + fwPath);
    if (weave::LoadPcuTable(pcuPath, pcu) != weave::LoadResult::Ok) Fail("cannot open " + pcuPath);

    CaseFields f;
    bool fhvGiven = false;
    std::string line;
    int lineNo = 0;
    while (std::getline(std::cin, line)) {
        ++lineNo;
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
        auto index01 = [&]() {
            need(1);
            if (v[0] != "0" && v[0] != "1") Fail(where() + "expected 0 or 1, got '" + v[0] + "'");
            return v[0] == "0" ? 0 : 1;
        };
        auto row = [&](weave::Row4& r) {
            need(4);
            for (int m = 0; m < 4; ++m) r[m] = v[m];
        };
        if (name == "type") {
            need(1);
            if (v[0] != "1" && v[0] != "2" && v[0] != "3") Fail(where() + "expected 1, 2 or 3, got '" + v[0] + "'");
            f.anaType = v[0][0] - '0';
        } else if (name == "lanes") { need(1); f.nlan = v[0]; }
        else if (name == "width") { need(1); f.width = v[0]; }
        else if (name == "clearance") { need(1); f.cross = v[0]; }
        else if (name == "obstacle") f.obs = index01();
        else if (name == "terrain") f.terr = index01();
        else if (name == "grade") { need(1); f.grad = v[0]; }
        else if (name == "length") { need(1); f.wvlen = v[0]; }
        else if (name == "flow") row(f.flow);
        else if (name == "phf") row(f.PHF);
        else if (name.size() == 4 && name.compare(0, 3, "mix") == 0 && name[3] >= '0' && name[3] <= '3')
            row(f.percent[name[3] - '0']);
        else if (name == "fhv") { row(f.fhv); fhvGiven = true; }
        else Fail(where() + "unknown field");
    }

    try {
        if (!fhvGiven) weave::UpdatePceAndFhv(f, pcu);
        weave::CalculateWeaving(f, fw, english ? weave::Edition::English : weave::Edition::Chinese);
    } catch (const platform::ConversionError& e) {
        Fail(e.what());
    }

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
