#include "weave/CaseFieldTable.h"

namespace weave {
namespace {

FieldSpec Text(const char* key, std::string CaseFields::*member, int line, FileForm form, bool tracked = false,
               bool input = false)
{
    FieldSpec s{key};
    s.text = member;
    s.line = line;
    s.form = form;
    s.tracked = tracked;
    s.input = input;
    return s;
}

std::vector<FieldSpec> Build()
{
    std::vector<FieldSpec> t;
    using F = CaseFields;
    {
        FieldSpec s{"anaType"};
        s.kind = FieldKind::Number;
        s.number = &F::anaType;
        s.line = 1;
        t.push_back(s);
    }
    t.push_back(Text("title", &F::title, 2, FileForm::Plain));
    t.push_back(Text("anaman", &F::anaman, 3, FileForm::EmptyMark, true, true));
    t.push_back(Text("compan", &F::compan, 4, FileForm::EmptyMark, true, true));
    {
        FieldSpec s = Text("date", &F::date, 5, FileForm::Plain, false, true);
        s.kind = FieldKind::Date;
        t.push_back(s);
    }
    int line = 6;
    for (auto [key, member] : {std::pair{"anatime", &F::anatime}, std::pair{"FD", &F::FD},
                               std::pair{"junction", &F::junction}, std::pair{"jurisdict", &F::jurisdict},
                               std::pair{"anayear", &F::anayear}, std::pair{"prodescript", &F::prodescript}})
        t.push_back(Text(key, member, line++, FileForm::EmptyMark, true, true));

    auto geometry = [&](const char* key, std::string F::*member, int ln, int slot, bool tracked, Numeric numeric) {
        FieldSpec s = Text(key, member, ln, FileForm::Plain, tracked, true);
        s.slot = slot;
        s.numeric = numeric;
        t.push_back(s);
    };
    geometry("nlan", &F::nlan, 12, 0, true, Numeric::Whole);
    geometry("wvlen", &F::wvlen, 12, 1, true, Numeric::Whole);
    geometry("width", &F::width, 13, 0, true, Numeric::Decimal);
    geometry("cross", &F::cross, 13, 1, true, Numeric::Decimal);
    auto index = [&](const char* key, int F::*member, int ln) {
        FieldSpec s{key};
        s.kind = FieldKind::Index;
        s.number = member;
        s.line = ln;
        s.form = FileForm::Flag01;
        s.input = true;
        t.push_back(s);
    };
    index("obs", &F::obs, 14);
    index("terr", &F::terr, 15);
    geometry("grad", &F::grad, 16, 0, true, Numeric::Decimal);
    geometry("limit", &F::limit, 16, 1, false, Numeric::No);
    t.push_back(Text("fsp", &F::fsp, 17, FileForm::Blank));

    auto row = [&](const char* key, Row4 F::*member, int ln, bool tracked, bool input, bool output,
                   Numeric numeric) {
        for (int m = 0; m < kMovements; ++m) {
            FieldSpec s{key};
            s.row = member;
            s.mov = m;
            s.line = ln;
            s.slot = m;
            s.tracked = tracked;
            s.input = input;
            s.output = output;
            s.numeric = numeric;
            t.push_back(s);
        }
    };
    auto grid = [&](const char* key, std::array<Row4, kClasses> F::*member, int firstLine, bool tracked, bool input) {
        for (int c = 0; c < kClasses; ++c) {
            for (int m = 0; m < kMovements; ++m) {
                FieldSpec s{key};
                s.grid = member;
                s.cls = c;
                s.mov = m;
                s.line = firstLine + c;
                s.slot = m;
                s.tracked = tracked;
                s.input = input;
                s.output = !input;
                s.numeric = input ? Numeric::Decimal : Numeric::No;
                t.push_back(s);
            }
        }
    };
    row("flow", &F::flow, 18, true, true, false, Numeric::Decimal);
    row("PHF", &F::PHF, 19, true, true, false, Numeric::Decimal);
    row("p15flow", &F::p15flow, 20, true, true, false, Numeric::No);
    grid("percent", &F::percent, 21, true, true);
    grid("pcu", &F::pcu, 25, false, false);
    row("fhv", &F::fhv, 29, true, true, true, Numeric::Decimal);
    row("eqflow", &F::eqflow, 30, false, false, true, Numeric::No);

    line = 31;
    for (auto [key, member] :
         {std::pair{"optype", &F::optype}, std::pair{"wavs", &F::wavs}, std::pair{"nwavs", &F::nwavs},
          std::pair{"wden", &F::wden}, std::pair{"nwden", &F::nwden}, std::pair{"wlev", &F::wlev},
          std::pair{"nwlev", &F::nwlev}, std::pair{"awavs", &F::awavs}, std::pair{"awlev", &F::awlev},
          std::pair{"cap15", &F::cap15}})
    {
        FieldSpec s = Text(key, member, line++, FileForm::EmptyMark);
        s.output = true;
        t.push_back(s);
    }
    for (auto [key, member] : {std::pair{"fw", &F::fw}, std::pair{"awden", &F::awden}}) {
        FieldSpec s = Text(key, member, line++, FileForm::Plain);
        s.englishFile = false;
        s.output = true;
        t.push_back(s);
    }
    return t;
}

// Object names of the controls whose name is not "edt_" + key.
const char* SpecialControl(const std::string& key)
{
    static const std::pair<const char*, const char*> names[] = {
        {"anaType", ""},          {"title", "panel_title"}, {"date", "DateTimePicker"}, {"obs", "cbo_obs"},
        {"terr", "cbo_terr"},     {"limit", "cbo_limit"},   {"fsp", "lab_fsp"},         {"eqflow", "lab_eqflow"},
        {"optype", "lab_optype"}, {"wavs", "lab_wavs"},     {"nwavs", "lab_nwavs"},     {"wden", "lab_wden"},
        {"nwden", "lab_nwden"},   {"wlev", "lab_wlev"},     {"nwlev", "lab_nwlev"},     {"awavs", "lab_awavs"},
        {"awlev", "lab_awlev"},   {"cap15", "lab_15cap"},   {"awden", "lab_awden"}};
    for (const auto& [k, name] : names)
        if (key == k) return name;
    return nullptr;
}

} // namespace

std::string FieldSpec::ControlName() const
{
    const char* special = SpecialControl(key);
    std::string name = special ? special : std::string("edt_") + key;
    if (cls >= 0) name += "_" + std::to_string(cls);
    if (mov >= 0) name += "_" + std::to_string(mov);
    return name;
}

std::string FieldSpec::RowKey() const
{
    return cls >= 0 ? key + std::to_string(cls) : std::string(key);
}

const std::vector<FieldSpec>& CaseFieldTable()
{
    static const std::vector<FieldSpec> table = Build();
    return table;
}

std::string& FieldText(CaseFields& f, const FieldSpec& spec)
{
    if (spec.text) return f.*spec.text;
    if (spec.row) return (f.*spec.row)[spec.mov];
    return (f.*spec.grid)[spec.cls][spec.mov];
}

const std::string& FieldText(const CaseFields& f, const FieldSpec& spec)
{
    return FieldText(const_cast<CaseFields&>(f), spec);
}

int& FieldNumber(CaseFields& f, const FieldSpec& spec) { return f.*spec.number; }
int FieldNumber(const CaseFields& f, const FieldSpec& spec) { return f.*spec.number; }

} // namespace weave
