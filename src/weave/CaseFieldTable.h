#pragma once
// One table of a case's fields: for each text an analysis window shows, its
// key, where it lives in CaseFields, the control that shows it, whether the
// close prompt looks at it, and its place in the case file. The window's
// binding, the case-file writer and reader, the probe and the test support
// all walk this table instead of listing the fields again.

#include "weave/CaseFields.h"
#include "weave/Edition.h"
#include "weave/FormTexts.h"
#include "weave/InputRules.h"

#include <optional>
#include <string>
#include <vector>

namespace weave {

enum class FieldKind {
    Text,   // a control's text
    Index,  // a drop-down list's item index (obstacle, terrain)
    Number, // the weaving type code 1..3 (no control)
    Date,   // the date picker's date in the short date format
};

// How a value stands in its case-file line.
enum class FileForm {
    Plain,     // as the control shows it
    EmptyMark, // "???" for an empty text
    Flag01,    // an item index written as 0 (the first item) or 1 (any other)
    Blank,     // followed by a blank (the free-flow speed)
};

// How the calculation converts a field's text, when it does.
enum class Numeric {
    No,
    Decimal, // a decimal number
    Whole,   // a whole number (lanes, length)
};

// The numbers a result read from a file can be: from min to max (the
// calculation works in single precision, so nothing beyond FLT_MAX), and -1
// where a table lookup marks a value its table does not hold.
struct ResultRange {
    double min = 0;
    double max = 0;
    bool orMinusOne = false;
};

struct FieldSpec {
    const char* key;      // "anaman", "flow", "percent" ... (the CaseFields member)
    int cls = -1;         // class row of a grid cell, else -1
    int mov = -1;         // movement of a grid cell, else -1
    FieldKind kind = FieldKind::Text;
    std::string CaseFields::*text = nullptr;
    Row4 CaseFields::*row = nullptr;
    std::array<Row4, kClasses> CaseFields::*grid = nullptr;
    int CaseFields::*number = nullptr;
    bool tracked = false; // its edit's modified flag counts for the close prompt
    bool input = false;   // typed or chosen by the user
    bool output = false;  // written by the calculation (fw, PCEs, fhv, V, results)
    Numeric numeric = Numeric::No; // converted by the calculation
    int line = 0;         // case-file line, 1..42
    int slot = 0;         // place among the line's values
    FileForm form = FileForm::Plain;
    bool englishFile = true; // also in enPellworth's 40-line file
    // The input rule of a field the user types.
    std::optional<InputField> rule = std::nullopt;
    // A number the calculation (or the speed limit) writes that no input
    // rule checks: what it can be.
    std::optional<ResultRange> result = std::nullopt;
    // Its name in messages (CaseFieldNames); a grid cell adds its class row's.
    const char* CaseFieldNames::*label = nullptr;
    std::array<const char*, kClasses> CaseFieldNames::*rowLabels = nullptr;

    // "edt_flow_2", "edt_percent_1_3", "lab_awden": the object name of the
    // control that shows the field (empty for the type code).
    std::string ControlName() const;
    // "flow" or "percent1": the key with its class row (used by the test
    // support's field files).
    std::string RowKey() const;
};

// Every field, in case-file order (line, then slot).
const std::vector<FieldSpec>& CaseFieldTable();

// The name a message gives the field in the edition's words: its label, a
// grid cell's with its class row and movement ("No. of Lanes(N)",
// "尖峰小時係數(PHF) A-D", "大客車比例 B-C").
std::string FieldName(const FieldSpec& spec, Edition edition);

// The field's text in f (Text and Date fields).
std::string& FieldText(CaseFields& f, const FieldSpec& spec);
const std::string& FieldText(const CaseFields& f, const FieldSpec& spec);
// The field's number in f (Index and Number fields).
int& FieldNumber(CaseFields& f, const FieldSpec& spec);
int FieldNumber(const CaseFields& f, const FieldSpec& spec);

// The number of lines of a case file of either program.
constexpr int kChineseCaseLines = 42;
constexpr int kEnglishCaseLines = 40;

} // namespace weave
