/*
 * Holds one fixed profile per edition and hands out a reference to the one for the edition asked
 * for. Both profiles are constexpr objects of static storage, so the reference Profile returns
 * stays valid for the whole run and is never copied or freed by callers.
 */
#include "weave/EditionProfile.h"

namespace weave {
namespace {

// Every field is set by a designated initializer, and these must follow the order in which
// EditionProfile declares its fields or the build fails. A new field therefore goes into the
// struct, here and in kEnPellworth at the same place.
constexpr EditionProfile kPellworth{
    .edition = Edition::Chinese,
    .hasCompare = true,
    .windowList = true,
    .displayCheck = true,
    .reportFolder = "Pellworth",
    .fixedChildFrame = false,
    .closePromptNamesDocument = true,
    .overallDensity = true,
    .caseFileLines = 42,
    .maxFlowWhole = true,
    .resultsOnNewPage = true,
    .balancesMix = false,
    .twoPartHints = true,
    .quickMenuWidth = 215,
    .languageButtonLeft = 172,
    .helpLanguage = 0x0404, // Chinese (Taiwan)
    .basicData = {.left = 7, .top = 49, .width = 673, .height = 144, .leftField = 78, .leftWidth = 193,
                  .rightLabel = 290, .rightField = 362, .rightWidth = 241, .descriptionWidth = 513, .rowStep = 27,
                  .routeFirst = true},
};

constexpr EditionProfile kEnPellworth{
    .edition = Edition::English,
    .hasCompare = false,
    .windowList = false,
    .displayCheck = false,
    .reportFolder = "enPellworth",
    .fixedChildFrame = true,
    .closePromptNamesDocument = false,
    .overallDensity = false,
    .caseFileLines = 40,
    .maxFlowWhole = false,
    .resultsOnNewPage = false,
    .balancesMix = true,
    .twoPartHints = false,
    .quickMenuWidth = 145,
    .languageButtonLeft = 196,
    .helpLanguage = 0x0409, // English
    .basicData = {.left = 7, .top = 53, .width = 674, .height = 137, .leftField = 148, .leftWidth = 129,
                  .rightLabel = 287, .rightField = 402, .rightWidth = 193, .descriptionWidth = 441, .rowStep = 25,
                  .routeFirst = false},
};

} // namespace

// Any edition but Chinese gets the English profile.
const EditionProfile& Profile(Edition edition) { return edition == Edition::Chinese ? kPellworth : kEnPellworth; }

} // namespace weave
