#pragma once
// Reading a case file (*.WEA) into an analysis window's texts. The whole file
// is read and checked first; only a file that reads without error gives
// fields, so a window is never left half filled. Plain C++, no Qt: the main
// window moves the result into a new analysis window.

#include "weave/CaseFields.h"
#include "weave/CaseLines.h"
#include "weave/Edition.h"
#include "weave/InputRules.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weave {

// What a value must be for its field, as the findings name it.
enum class Takes {
    Number,      // a decimal input: a number from min to max
    WholeNumber, // a whole-number input: a whole number from min to max
    Code,        // a drop-down list's item: the code min or max (0 or 1)
    Result,      // a shown result: a number from min to max, or -1 where orMinusOne
};

// Why a value within its field's range is still not what the field takes,
// or, for a result, what is out of range about it.
enum class FormFault {
    None,
    Sign,     // a sign the field does not take ("+4")
    Exponent, // a number written with an exponent ("9e-1")
    TooLarge, // a result beyond what single precision holds ("1e39")
};

// A value of a case file that its field would refuse when typed, or that the
// calculation cannot give a result field: outside the field's range, written
// as no typed value is (a sign, a fraction in a whole-number field, an
// exponent), a code the drop-down list does not offer, a result that is no
// number ("nan") or none the calculation gives ("1e308", fw -7). The case
// is read with it as it stands, and the user is told.
struct UntakenValue {
    size_t field = 0;  // index into CaseFieldTable()
    int line = 0;      // the file's line (1-based)
    std::string value; // as the file holds it
    Takes takes = Takes::Number;
    double min = 0; // the range the field takes, both bounds included
    double max = 0;
    bool orMinusOne = false;           // Result: -1 stands too
    FormFault fault = FormFault::None; // a value within the range: why it is told; a result: TooLarge
};

// What a read that was not refused still tells the user.
struct CaseFindings {
    std::vector<UntakenValue> untaken; // in file order
    // A file that ends before line 40, the last line both programs write:
    // the line it ends at (else 0), and the fields of the lines the reader
    // takes that the file does not give, in file order (indices into
    // CaseFieldTable()).
    int endsAtLine = 0;
    std::vector<size_t> missing;

    bool Any() const { return !untaken.empty() || endsAtLine > 0; }
};

enum class CaseReadError {
    None,
    CannotOpen, // missing or unreadable: "the file does not exist" message
    NotCaseFile, // a folder, FIFO or device, too large, not text, empty, or line 1 not 1, 2 or 3
    Conversion, // a value that must be a number is none: the line and value are told
};

// Why a file was refused before any value was taken: told below the
// refusal's first line and the file's path.
enum class CaseRefusal {
    None,
    Missing,       // CannotOpen: no such file
    NoPermission,  // CannotOpen: the file is there, but this user may not read it
    ReadFailed,    // CannotOpen: another error of the system (sysError)
    Folder,        // a folder
    NotRegular,    // a FIFO, device or socket
    TooLarge,      // over kMaxCaseFileBytes
    ByteOrderMark, // Unicode text: it begins with a byte-order mark
    NulByte,       // a NUL byte on `line`
    NotBig5,       // bytes that are no Big5 on `line`
    Empty,         // not a byte in it
    BareCr,        // its lines end in a CR alone, so line 1 runs on through the file
    TypeCode,      // line 1, `value`, is not 1, 2 or 3
    NotCaseName,   // the name does not end in ".WEA"
};

struct CaseReadResult {
    CaseReadError error = CaseReadError::None;
    CaseRefusal cause = CaseRefusal::None; // CannotOpen, NotCaseFile: why
    int line = 0;                          // Conversion, NulByte, NotBig5, TypeCode: the file's line (1-based)
    std::string value;                     // Conversion, TypeCode: the value as the file holds it
    bool wantedInteger = false; // Conversion: an integer was expected, else a number
    int sysError = 0;           // ReadFailed: the system's error number

    // A file read without refusal: what the user is told after it opened.
    CaseFindings findings;

    // The start values with every value of the file over them.
    CaseFields fields;
    // Per entry of CaseFieldTable(): the file gave this field. A field the
    // file does not reach (a short file, a short line, lines 41-42 in
    // enPellworth) keeps its start value.
    std::vector<bool> present;

    int newAnaType = 0; // the main window's NewAnaType: 0 = A, 1 = B, 2 = C

    // Up-down positions from the values, each only when its value was read:
    // N rounded up, w x 100, g x 10 and PHF x 100 rounded up, computed from
    // the decimal text exactly (0.55 gives 55, not 56).
    std::optional<int> udNlan;
    std::optional<int> udWidth;
    std::optional<int> udGrad;
    std::array<std::optional<int>, kMovements> udPHF;

    // From line 15: whether lab_grade, edt_grad, UD_grad and lab_unit3 are
    // enabled (terrain item index not 0); nullopt when the line is missing.
    std::optional<bool> gradeEnabled;

    explicit operator bool() const { return error == CaseReadError::None; }
    // Whether the file gave the field of this key (grid cells: class, movement).
    bool Present(const std::string& key, int cls = -1, int mov = -1) const;
};

// A case file begins with its weaving type, 1, 2 or 3, on line 1.
bool StartsAsCaseFile(const std::vector<std::string>& lines);

// Loads the lines of a case file (LoadCaseLines: regular files only, without
// blocking, size cap, strict Big5): CannotOpen when it is missing or
// unreadable, NotCaseFile when it is no regular text file or does not start
// as a case file, each with its cause. `lines` is set only on success.
CaseReadResult LoadCaseFileLines(const std::string& path, std::vector<std::string>& lines);

// A refusal of the file before its values are read, with its cause.
CaseReadResult RefusedCaseFile(CaseRefusal cause);

// The values of a case file's fields as the readers take them from lines 1
// to lastLine: lines of several values split at their two-blank separators,
// the drop-down lists' and the type code's lines and the free-flow speed's
// without their surrounding blanks, the other lines whole. Per entry of
// CaseFieldTable(); nullopt where the file gives no value (it ends before the
// line, a line has fewer values, the line lies after lastLine).
struct FileValues {
    std::vector<std::optional<std::string>> values;
    int fileLines = 0; // the lines the file has
    int lastLine = 0;  // the last line taken
};
FileValues TakeFileValues(const std::vector<std::string>& lines, int lastLine);

// Whether a text is a number that no double holds: a decimal number beyond
// the double range ("1e309") or infinity or NaN spelled out ("inf", "nan").
bool NoDoubleHolds(std::string_view text);

// Both readers' checks of the values taken. Refused: the first value of a
// field with an input rule that is a number no double holds (Conversion,
// with its line and value). Otherwise the findings of the lines from
// firstLine on: values their fields do not take (UntakenValue), and for a
// file that ends before line 40 where it ends and which of these lines'
// values it lacks. An input that is no number is left to the reader that
// converts it; an empty value, and "???" where it marks one, is no finding.
// A flow rate q that follows from the same movement's Q and PHF, as the
// window computes it, is the window's own value and never a finding.
CaseReadResult CheckFileValues(const FileValues& taken, int firstLine);

// Reads the lines of a case file over the start values of a new window.
// Pellworth takes lines 1 to 42, enPellworth lines 1 to 40; lines after those
// and values beyond those of a line are ignored.
CaseReadResult ParseCaseLines(const std::vector<std::string>& lines, Edition edition, const CaseFields& start);

// Loads the file (LoadCaseLines: regular files only, without blocking, size
// cap, strict Big5) and parses it.
CaseReadResult ReadCaseFile(const std::string& path, Edition edition, const CaseFields& start);

// The value of a decimal text times 10^scale, rounded up, computed on the
// digits; nullopt for a text that is no number. Clamped to the int range.
std::optional<int> CeilScaled(std::string_view text, int scale);

// The stop box for a failed read: text and caption (the caption of the file
// errors, "錯誤訊息視窗" / "ERROR"). A refusal's text is the program's
// message for a file that does not exist or cannot be opened, then the file's
// path, then the cause (with its line where it has one); the conversion text
// names the file, the line and the value.
std::string CaseReadMessage(const CaseReadResult& result, Edition edition, const std::string& path);
const char* CaseReadCaption(Edition edition);

// Which reader tells the findings: the analysis window keeps a new window's
// values for what a short file lacks, the comparison leaves them empty.
enum class CaseReader { Analysis, Comparison };

// The most values a findings box lists; it says how many more there are,
// so that the box stays within a 768-pixel screen.
constexpr size_t kListedUntakenValues = 10;

// The one warning box (after the warning beep) that tells the findings of a
// read, in the edition's words: each value its field does not take with its
// line, value and what the field takes (the first kListedUntakenValues, then
// how many more); where a short file ends and which values it lacks. nullopt
// when there is nothing to tell.
std::optional<Box> CaseFindingsBox(const CaseFindings& findings, Edition edition, CaseReader reader);

} // namespace weave
