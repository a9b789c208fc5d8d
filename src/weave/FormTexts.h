#pragma once
// Fixed texts of the analysis window's form that the report and the case file
// read as the window shows them: the heading, the program title, the items of
// the two drop-down lists and the captions of the labels that head the report's
// input rows. Captions are kept exactly as the form stores them, so an
// English caption with a doubled ampersand keeps both.

#include "weave/CaseFields.h"
#include "weave/Edition.h"

#include <array>
#include <string>

namespace weave {

// The filter of the open and save dialogs for case files.
inline constexpr const char* kCaseFileDialogFilter =
    "WEAVING Files (*.WEA)|*.WEA|Text Files (*.TXT)|*.txt|All Files (*.*)|*.*";

// The analysis heading of panel_title (also line 2 of a case file).
const char* AnalysisHeading(Edition edition);
// The program's title in the report's title row, after "QRV MXPL ".
const char* ProgramTitle(Edition edition);
// The title of the case comparison's page (the Chinese program only), in
// the same place.
const char* CompareTitle();

// Items of cbo_obs ("單邊", "雙邊" / "Single", "Double") and of cbo_terr
// ("平坦路段", "坡度路段" / "Level", "Grade").
std::array<const char*, 2> ObsItems(Edition edition);
std::array<const char*, 2> TerrItems(Edition edition);
// The text a drop-down list shows for an item index: empty when no item is
// selected (-1) or the index is out of range.
std::string ComboText(const std::array<const char*, 2>& items, int index);

// Captions of the form's labels and group boxes that the report quotes.
struct FormLabels {
    std::array<const char*, 4> car;    // lab_car1..lab_car4 (vehicle mix rows)
    std::array<const char*, 4> pceCar; // lab_car11..lab_car44 (PCE rows)
    const char* width;   // lab_width
    const char* cross;   // lab_cross
    const char* obs;     // lab_obs
    const char* fw;      // lab_fw
    const char* pcuBox;  // gbox_pcu
    const char* terr;    // lab_terr
    const char* grade;   // lab_grade
    const char* wvlen;   // lab_wvlen
    const char* limit;   // lab_limit
    const char* ffs;     // lab_FFS
    const char* fhv;     // lab_fhv
};
const FormLabels& Labels(Edition edition);

// The names that messages give a case's fields, as the window labels them;
// one per field of CaseFields, the grids' rows with their class.
struct CaseFieldNames {
    const char* anaType;
    const char* title;
    const char* anaman;
    const char* compan;
    const char* date;
    const char* anatime;
    const char* FD;
    const char* junction;
    const char* jurisdict;
    const char* anayear;
    const char* prodescript;
    const char* nlan;
    const char* wvlen;
    const char* width;
    const char* cross;
    const char* obs;
    const char* terr;
    const char* grad;
    const char* limit;
    const char* fsp;
    const char* flow;
    const char* PHF;
    const char* p15flow;
    const char* percent; // the whole vehicle mix
    std::array<const char*, kClasses> percentRows;
    const char* pcu; // every passenger-car equivalent
    std::array<const char*, kClasses> pcuRows;
    const char* fhv;
    const char* eqflow;
    const char* optype;
    const char* wavs;
    const char* nwavs;
    const char* wden;
    const char* nwden;
    const char* wlev;
    const char* nwlev;
    const char* awavs;
    const char* awlev;
    const char* cap15;
    const char* fw;
    const char* awden;
};
const CaseFieldNames& FieldNames(Edition edition);

// A new window's texts: CaseFields' defaults with the edition's heading and
// the given date (the picker's date in the short date format).
CaseFields NewCaseFields(Edition edition, std::string date);

} // namespace weave
