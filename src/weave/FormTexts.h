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

// A new window's texts: CaseFields' defaults with the edition's heading and
// the given date (the picker's date in the short date format).
CaseFields NewCaseFields(Edition edition, std::string date);

} // namespace weave
