/*
 * Builds once, and then hands out, the table of every field of a case in case-file order, and
 * reaches a field's value in CaseFields through the member pointer its entry holds. Build pushes
 * the entries line by line: a row becomes one entry per movement, a grid one per class and
 * movement, and result ranges are attached by key at the end. ControlName, RowKey and FieldName
 * derive an object name, a field-file key and a message name from an entry's key, class and
 * movement. FieldText and FieldNumber follow whichever member pointer the entry has set.
 */
#include "weave/CaseFieldTable.h"

#include "weave/ParamTables.h"

#include <cfloat>
#include <cstring>

namespace weave {
namespace {

using Names = CaseFieldNames;

// Makes a Text-kind entry; tracked and input default to false, so entries for results need only
// their line and form.
FieldSpec Text(const char* key, std::string CaseFields::*member, const char* Names::*name, int line, FileForm form,
               bool tracked = false, bool input = false)
{
    // The remaining members keep their defaults, so cls and mov stay -1 and the entry is no grid
    // cell.
    FieldSpec s{key};
    s.text = member;
    s.label = name;
    s.line = line;
    s.form = form;
    s.tracked = tracked;
    s.input = input;
    return s;
}

// The order of the pushes is the file order: CaseFileText writes the entries in sequence and stops
// at the first line beyond the edition's count, so lines must rise and slots rise within a line.
std::vector<FieldSpec> Build()
{
    std::vector<FieldSpec> t;
    using F = CaseFields;
    {
        // The type code has no text member: it is reached through number, and no control is named
        // for it.
        FieldSpec s{"anaType"};
        s.kind = FieldKind::Number;
        s.number = &F::anaType;
        s.label = &Names::anaType;
        s.line = 1;
        t.push_back(s);
    }
    t.push_back(Text("title", &F::title, &Names::title, 2, FileForm::Plain));
    t.push_back(Text("anaman", &F::anaman, &Names::anaman, 3, FileForm::EmptyMark, true, true));
    t.push_back(Text("compan", &F::compan, &Names::compan, 4, FileForm::EmptyMark, true, true));
    {
        // Built as text, then marked Date, so FieldText still reaches its string.
        FieldSpec s = Text("date", &F::date, &Names::date, 5, FileForm::Plain, false, true);
        s.kind = FieldKind::Date;
        t.push_back(s);
    }
    // Counts the six descriptive lines: anatime lands on 6 and prodescript on 11.
    int line = 6;
    struct Described {
        const char* key;
        std::string F::*member;
        const char* Names::*name;
    };
    for (const Described& d :
         {Described{"anatime", &F::anatime, &Names::anatime}, Described{"FD", &F::FD, &Names::FD},
          Described{"junction", &F::junction, &Names::junction},
          Described{"jurisdict", &F::jurisdict, &Names::jurisdict}, Described{"anayear", &F::anayear, &Names::anayear},
          Described{"prodescript", &F::prodescript, &Names::prodescript}})
        t.push_back(Text(d.key, d.member, d.name, line++, FileForm::EmptyMark, true, true));

    auto geometry = [&](const char* key, std::string F::*member, const char* Names::*name, int ln, int slot,
                        bool tracked, Numeric numeric, InputField rule) {
        FieldSpec s = Text(key, member, name, ln, FileForm::Plain, tracked, true);
        s.slot = slot;
        s.numeric = numeric;
        s.rule = rule;
        t.push_back(s);
    };
    geometry("nlan", &F::nlan, &Names::nlan, 12, 0, true, Numeric::Whole, InputField::Lanes);
    geometry("wvlen", &F::wvlen, &Names::wvlen, 12, 1, true, Numeric::Whole, InputField::WvLen);
    geometry("width", &F::width, &Names::width, 13, 0, true, Numeric::Decimal, InputField::Width);
    geometry("cross", &F::cross, &Names::cross, 13, 1, true, Numeric::Decimal, InputField::Cross);
    // Drop-down lists keep an item index, written as 0 or 1; they are inputs but are not tracked
    // for the close prompt.
    auto index = [&](const char* key, int F::*member, const char* Names::*name, int ln) {
        FieldSpec s{key};
        s.kind = FieldKind::Index;
        s.number = member;
        s.label = name;
        s.line = ln;
        s.form = FileForm::Flag01;
        s.input = true;
        t.push_back(s);
    };
    index("obs", &F::obs, &Names::obs, 14);
    index("terr", &F::terr, &Names::terr, 15);
    geometry("grad", &F::grad, &Names::grad, 16, 0, true, Numeric::Decimal, InputField::Grade);
    // The speed limit keeps its input rule but is neither tracked nor converted by the
    // calculation.
    geometry("limit", &F::limit, &Names::limit, 16, 1, false, Numeric::No, InputField::Limit);
    t.push_back(Text("fsp", &F::fsp, &Names::fsp, 17, FileForm::Blank));

    auto row = [&](const char* key, Row4 F::*member, const char* Names::*name, int ln, bool tracked, bool input,
                   bool output, Numeric numeric, std::optional<InputField> rule) {
        for (int m = 0; m < kMovements; ++m) {
            FieldSpec s{key};
            s.row = member;
            s.label = name;
            s.rule = rule;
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
    auto grid = [&](const char* key, std::array<Row4, kClasses> F::*member, const char* Names::*name,
                    std::array<const char*, kClasses> Names::*rowNames, int firstLine, bool tracked, bool input) {
        for (int c = 0; c < kClasses; ++c) {
            for (int m = 0; m < kMovements; ++m) {
                FieldSpec s{key};
                s.grid = member;
                s.label = name;
                s.rowLabels = rowNames;
                if (input) s.rule = InputField::Share;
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
    row("flow", &F::flow, &Names::flow, 18, true, true, false, Numeric::Decimal, InputField::Flow);
    row("PHF", &F::PHF, &Names::PHF, 19, true, true, false, Numeric::Decimal, InputField::PHF);
    row("p15flow", &F::p15flow, &Names::p15flow, 20, true, true, false, Numeric::No, InputField::P15Flow);
    grid("percent", &F::percent, &Names::percent, &Names::percentRows, 21, true, true);
    grid("pcu", &F::pcu, &Names::pcu, &Names::pcuRows, 25, false, false);
    // fhv is marked both as input and as output.
    row("fhv", &F::fhv, &Names::fhv, 29, true, true, true, Numeric::Decimal, InputField::Fhv);
    row("eqflow", &F::eqflow, &Names::eqflow, 30, false, false, true, Numeric::No, std::nullopt);

    line = 31;
    for (const Described& d :
         {Described{"optype", &F::optype, &Names::optype}, Described{"wavs", &F::wavs, &Names::wavs},
          Described{"nwavs", &F::nwavs, &Names::nwavs}, Described{"wden", &F::wden, &Names::wden},
          Described{"nwden", &F::nwden, &Names::nwden}, Described{"wlev", &F::wlev, &Names::wlev},
          Described{"nwlev", &F::nwlev, &Names::nwlev}, Described{"awavs", &F::awavs, &Names::awavs},
          Described{"awlev", &F::awlev, &Names::awlev}, Described{"cap15", &F::cap15, &Names::cap15}}) {
        FieldSpec s = Text(d.key, d.member, d.name, line++, FileForm::EmptyMark);
        s.output = true;
        t.push_back(s);
    }
    for (const Described& d : {Described{"fw", &F::fw, &Names::fw}, Described{"awden", &F::awden, &Names::awden}}) {
        FieldSpec s = Text(d.key, d.member, d.name, line++, FileForm::Plain);
        s.englishFile = false;
        s.output = true;
        t.push_back(s);
    }

    // What the shown numbers can be. The speeds of both flows, the weaving
    // density, the maximum flow and the free-flow speed are never negative.
    // V is, where fw is the lookup's -1 or fhv is negative (a movement whose
    // mix lies beyond its table's shares has an equivalent of -1); so is then
    // the non-weaving flow, and with it the non-weaving density and the
    // overall speed and density. fw lies within its table's cells, or is that
    // -1; a passenger-car equivalent is 1 or more from a table, 0 or -1 from
    // a window without one.
    const std::pair<const char*, ResultRange> results[] = {
        {"fsp", {0, FLT_MAX}},          {"pcu", {0, FLT_MAX, true}},    {"eqflow", {-FLT_MAX, FLT_MAX}},
        {"wavs", {0, FLT_MAX}},         {"nwavs", {0, FLT_MAX}},        {"wden", {0, FLT_MAX}},
        {"nwden", {-FLT_MAX, FLT_MAX}}, {"awavs", {-FLT_MAX, FLT_MAX}}, {"cap15", {0, FLT_MAX}},
        {"fw", {0, kMaxFw, true}},      {"awden", {-FLT_MAX, FLT_MAX}}};
    // A range goes to every entry with that key: all sixteen pcu cells and all four eqflow entries
    // get one. Keys not in the list keep no range.
    for (FieldSpec& s : t)
        for (const auto& [key, range] : results)
            if (std::strcmp(s.key, key) == 0) s.result = range;
    return t;
}

// Object names of the controls whose name is not "edt_" + key.
const char* SpecialControl(const std::string& key)
{
    // anaType maps to "", which gives it an empty control name.
    static const std::pair<const char*, const char*> names[] = {
        {"anaType", ""},          {"title", "panel_title"}, {"date", "DateTimePicker"}, {"obs", "cbo_obs"},
        {"terr", "cbo_terr"},     {"limit", "cbo_limit"},   {"fsp", "lab_fsp"},         {"eqflow", "lab_eqflow"},
        {"optype", "lab_optype"}, {"wavs", "lab_wavs"},     {"nwavs", "lab_nwavs"},     {"wden", "lab_wden"},
        {"nwden", "lab_nwden"},   {"wlev", "lab_wlev"},     {"nwlev", "lab_nwlev"},     {"awavs", "lab_awavs"},
        {"awlev", "lab_awlev"},   {"cap15", "lab_15cap"},   {"awden", "lab_awden"}};
    for (const auto& [k, name] : names)
        if (key == k) return name;
    // Null tells ControlName to use the "edt_" prefix.
    return nullptr;
}

} // namespace

std::string FieldSpec::ControlName() const
{
    const char* special = SpecialControl(key);
    // With class and movement appended: percent, class 1, movement 3 gives "edt_percent_1_3";
    // cap15 gives "lab_15cap".
    std::string name = special ? special : std::string("edt_") + key;
    if (cls >= 0) name += "_" + std::to_string(cls);
    if (mov >= 0) name += "_" + std::to_string(mov);
    return name;
}

std::string FieldName(const FieldSpec& spec, Edition edition)
{
    const CaseFieldNames& names = FieldNames(edition);
    // A grid cell takes its class row's name, any other entry its label, and one without a label
    // its key.
    std::string name = spec.rowLabels && spec.cls >= 0 ? (names.*spec.rowLabels)[static_cast<size_t>(spec.cls)]
                       : spec.label                    ? names.*spec.label
                                                       : spec.key;
    // The movement follows after a blank, as in "PHF A-D".
    if (spec.mov >= 0) name += std::string(" ") + kMovementNames[static_cast<size_t>(spec.mov)];
    return name;
}

// percent with class 2 gives "percent2"; the movement is left out, so the four cells of a row
// share one key.
std::string FieldSpec::RowKey() const { return cls >= 0 ? key + std::to_string(cls) : std::string(key); }

const std::vector<FieldSpec>& CaseFieldTable()
{
    // Built on the first call; each later call returns the same table.
    static const std::vector<FieldSpec> table = Build();
    return table;
}

std::string& FieldText(CaseFields& f, const FieldSpec& spec)
{
    // Tries the text member, then the row at mov, then the grid at cls and mov, so the spec must
    // be a Text or Date entry with one of the three set.
    if (spec.text) return f.*spec.text;
    if (spec.row) return (f.*spec.row)[spec.mov];
    return (f.*spec.grid)[spec.cls][spec.mov];
}

const std::string& FieldText(const CaseFields& f, const FieldSpec& spec)
{
    // The cast only lets the lookup be shared; the reference handed back is const.
    return FieldText(const_cast<CaseFields&>(f), spec);
}

// For Index and Number entries, whose number pointer is set.
int& FieldNumber(CaseFields& f, const FieldSpec& spec) { return f.*spec.number; }
int FieldNumber(const CaseFields& f, const FieldSpec& spec) { return f.*spec.number; }

} // namespace weave
