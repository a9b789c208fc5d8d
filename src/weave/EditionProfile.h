#pragma once
// Every behaviour in which the two programs differ beyond their texts, in one
// place. Each program's main picks its edition once; everything else asks the
// profile instead of testing the edition.

#include "weave/Edition.h"

namespace weave {

// The basic-data panel's arrangement, which differs between the two forms.
struct BasicDataLayout {
    int left, top, width, height; // the panel
    int leftField, leftWidth;     // the left column's fields
    int rightLabel, rightField, rightWidth;
    int descriptionWidth;
    int rowStep;
    // The right column's first row holds the route (else the segment name);
    // the tab order follows the columns (else the description comes fifth).
    bool routeFirst;
};

struct EditionProfile {
    Edition edition;
    bool hasCompare;               // the comparison window and its File menu item
    bool windowList;               // the Window menu lists the open windows
    bool displayCheck;             // offers to switch to 1024 x 768 at start
    const char* reportFolder;      // the program's own folder of report files under the report root
    bool fixedChildFrame;          // analysis windows are not sized by their frame
    bool closePromptNamesDocument; // the save prompt names the case
    bool overallDensity;           // the case file's lines 41-42 and the report's overall density
    int caseFileLines;             // 42 or 40
    bool maxFlowWhole;             // max flow rounded to a whole number, else 8 significant digits
    bool resultsOnNewPage;         // the report prints its results on a page of their own
    bool balancesMix;              // a movement's vehicle mix is corrected to 100 %
    bool twoPartHints;             // hints carry a tooltip and a status text
    int quickMenuWidth;            // cbo_fast
    int languageButtonLeft;        // btn_language
    unsigned helpLanguage;         // the help viewer's language id: its texts and the part of the help file it opens on
    BasicDataLayout basicData;
};

const EditionProfile& Profile(Edition edition);

} // namespace weave
