#pragma once
// Texts of the analysis window's form in both programs, beyond those the
// report and the case file share (FormTexts.h): captions, hints, menu items,
// status texts and the messages of the window's life cycle. Hints of
// Pellworth keep the class library's two-part form "tooltip|status text";
// a null pointer means the control has no hint in that program.

#include "weave/Edition.h"

#include <array>

namespace weave {

struct ChildTexts {
    // Status bar child_SBar.
    const char* statusBest;
    const char* statusMode;

    // Own menus, merged into the main window's menu bar.
    const char* MMenu;
    const char* M_Manual;
    const char* M_Auto;
    const char* HMenu;
    const char* HContent;
    const char* HIndex;
    const char* HAbout;

    // Navigation.
    const char* lab_fast;
    const char* quickBasicData; // first item of cbo_fast
    const char* quickTop;       // last item of cbo_fast
    const char* btn_com;
    const char* btn_hide;
    const char* btn_hideHint;
    const char* btn_openfile;
    const char* btn_openfileHint;
    const char* btn_language;

    // Descriptive fields, in the order anaman, compan, DateTimePicker,
    // anatime, FD, junction, jurisdict, anayear, prodescript.
    std::array<const char*, 9> basicLabels;
    std::array<const char*, 9> basicHints;

    // Group boxes (gbox_pcu's caption is FormTexts' Labels().pcuBox).
    const char* gbox_geo;
    const char* gbox_flowdata;
    const char* gbox_percent;
    const char* gbox_result;
    const char* gbox_check;
    const char* gbox_inlan;

    // Geometry.
    const char* Img_roadHint;
    const char* nonWeavingVolumes;
    const char* weavingVolumes;
    const char* lab_nlan;
    const char* nlanHint;
    const char* widthHint;
    const char* UD_widthHint;
    const char* crossHint;
    const char* UD_crossHint;
    const char* terrHint;
    const char* gradHint;
    const char* wvlenHint;
    const char* limitHint;

    // Demand grid.
    const char* lab_flow;
    const char* lab_PHF;
    const char* lab_p15flow;
    const char* QHint;
    const char* PHFHint;
    const char* qHint;
    const char* mixHint;

    // Results.
    const char* eqflowCaption1;
    const char* eqflowCaption2;
    const char* optype;
    const char* nonWeavingFlow;
    const char* weavingFlow;
    const char* speed;
    const char* density;
    const char* los;       // in gbox_check
    const char* overallLos; // in gbox_inlan
    const char* maxFlow;
    const char* densityUnit;
    const char* losUnit;
    const char* maxFlowUnit;

    // Level-of-service reference page.
    const char* tab_los;
    const char* losNonWeaving;
    const char* losWeaving;
    const char* losNote;

    // File panel.
    const char* driveHint;
    const char* directoryHint;
    const char* fileHint;
    const char* filterHint;

    // Messages.
    const char* closePromptBefore; // the prompt is before + DocName + after
    const char* closePromptAfter;  // (English: the fixed text, no name)
    const char* errorCaption;
    const char* fwMissing;
    const char* pcuMissing;
    const char* langMissing;
    const char* helpMissing; // followed by the help file's path
    const char* loading;

    // The calculation-mode switch: the message and status text on entering
    // manual mode, and on entering automatic mode.
    const char* toManualMessage;
    const char* manualStatus;
    const char* toAutoMessage;
    const char* autoStatus;
};

const ChildTexts& ChildFormTexts(Edition edition);

// Speed ranges of the reference table, per level A..F: non-weaving, weaving.
extern const std::array<std::array<const char*, 2>, 6> kLosRanges;

// The caption of the save prompt.
inline constexpr const char* kClosePromptCaption = "QRV KALDORINE";

// Items of the file-type box: shown text and mask.
inline constexpr std::array<std::array<const char*, 2>, 2> kFileFilters{{
    {"Freeway Weaving Files (*.WEA)", "*.wea"},
    {"All files (*.*)", "*.*"},
}};

} // namespace weave
