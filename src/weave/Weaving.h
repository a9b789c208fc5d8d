#pragma once
// The weaving calculation on a window's texts: passenger-car equivalents and
// fhv from the vehicle mix, then flows, speeds, type of operation, densities
// and levels of service. Texts in, texts out, exactly as the window shows them.

#include "weave/CaseFields.h"
#include "weave/Edition.h"
#include "weave/ParamTables.h"

#include <array>
#include <string>
#include <string_view>

namespace weave {

struct PceResult {
    std::array<float, kMovements> mixSum{}; // per movement, kept by the window
};

// Recomputes the sixteen PCE texts and the four fhv texts from the vehicle
// mix, the terrain and the grade; the fhv of a movement marked in keepFhv
// (one the user typed) keeps its text. Returns the mix sums. Throws
// platform::ConversionError for a share or grade that is no number.
PceResult UpdatePceAndFhv(CaseFields& f, const PcuTable& pcu, const std::array<bool, kMovements>& keepFhv = {});

// fhv text of one movement from its class shares and PCEs.
std::string ComputeFhv(const float* shares, const float* pces, int count);

// Whether an fhv text is one UpdatePceAndFhv gives a movement with these
// vehicle-mix texts and passenger-car equivalents that show as these texts
// (each the equivalent with 4 significant digits, so any number that
// rounds to it). False when a text is no number.
bool FhvFollowsFromMix(const std::array<std::string_view, kClasses>& percents,
                       const std::array<std::string_view, kClasses>& pces, std::string_view fhv);

// fw from the geometry texts.
float LookupFw(const FwTable& table, const CaseFields& f);

// The coefficients a, b, c, d of the speed equation
// W = a (1 + VR)^b (v / N)^c / L^d, speed = 0.88 (24 + 80 / (1 + W)).
struct SpeedCoefficients {
    float a, b, c, d;
};
enum class SpeedFlow { Weaving, NonWeaving };
// The coefficients of a weaving type (1..3 for A..C) for the weaving or the
// non-weaving traffic, unconstrained or constrained.
SpeedCoefficients SpeedCoefficientsOf(int anaType, SpeedFlow flow, bool constrained);

// A movement's equivalent flow V = Q / (PHF fhv fw) before it is rounded up
// for the window; 0 without flow (Q not above 0). The flow sums add these.
float EquivalentFlow(float Q, float PHF, float fhv, float fw);

// The whole calculation. When it ends early (no weaving flow, or a value
// that has no finite result) the results it did not reach are cleared to
// what a case never calculated shows (empty texts, 0 for the maximum flow
// and the overall density). Throws
// platform::ConversionError for an input text that is no number, before any
// text is changed.
void CalculateWeaving(CaseFields& f, const FwTable& fw, Edition edition);

// The worse of two levels "A".."F"; an unknown letter counts as better than A.
std::string CombineLos(const std::string& weaving, const std::string& nonWeaving);

// Level of service of the weaving and of the non-weaving traffic from its
// speed in kph; a speed on a bound belongs to the better level.
const char* WeavingLos(float Sw);
const char* NonWeavingLos(float Snw);

// The maximum 15-minute flow text from the total flow v: rounded up to 0.01,
// then to a whole number half up (Pellworth) or shown with 8 digits
// (enPellworth).
std::string MaxFlowText(float v, Edition edition);

// floor(x * 10^n + 0.5) / 10^n.
double RoundHalfUp(double x, int n);

} // namespace weave
