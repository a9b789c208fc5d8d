#include "weave/Weaving.h"
#include "weave/EditionProfile.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace weave {
namespace {

using ld = long double;
using platform::FormatG;
using platform::StrToFloat;
using platform::StrToInt;

float ReadFloat(const std::string& text) { return static_cast<float>(StrToFloat(text)); }

// [type][weaving unconstrained, non-weaving unconstrained, weaving constrained,
// non-weaving constrained]
constexpr SpeedCoefficients kSpeed[3][4] = {
    {{0.078f, 2.2f, 1.0f, 0.9f}, {0.006f, 4.0f, 1.3f, 1.0f}, {0.096f, 2.2f, 1.0f, 0.9f}, {0.01f, 4.0f, 0.88f, 0.6f}},
    {{0.055f, 1.2f, 0.77f, 0.5f}, {0.006f, 2.0f, 1.42f, 0.95f}, {0.088f, 1.2f, 0.77f, 0.5f}, {0.005f, 2.0f, 1.3f, 0.9f}},
    {{0.055f, 1.8f, 0.8f, 0.5f}, {0.008f, 1.8f, 1.1f, 0.5f}, {0.055f, 2.0f, 0.85f, 0.5f}, {0.007f, 1.6f, 1.0f, 0.5f}},
};
constexpr double kNwLimit[3] = {1.4, 3.5, 3.0};

// pow(x, 1) is x exactly; the library call is skipped for it.
double Pow(double x, float y) { return y == 1.0f ? x : std::pow(x, static_cast<double>(y)); }

// speed = 0.88 (24 + 80 / (1 + W)), W = a (1 + VR)^b (v / N)^c / L^d
float Speed(const SpeedCoefficients& k, float VR, float v, float N, float L)
{
    const ld W = static_cast<ld>(k.a) * Pow(static_cast<double>(1.0L + VR), k.b)
                 * Pow(static_cast<double>(static_cast<ld>(v) / N), k.c) / Pow(static_cast<double>(L), k.d);
    return static_cast<float>(0.88 * (24.0L + 80.0L / (1.0L + W)));
}

// Rounds up to 0.01 in the 32-bit float the window keeps.
float CeilHundredth(float x)
{
    return static_cast<float>(std::ceil(static_cast<double>(static_cast<ld>(x) * 100)) * 0.01L);
}

// Every result from the type of operation on, the overall density with them,
// as a case never calculated shows them.
void ClearResults(CaseFields& f)
{
    static const CaseFields fresh;
    for (std::string CaseFields::*text : {&CaseFields::optype, &CaseFields::wavs, &CaseFields::nwavs,
                                          &CaseFields::wden, &CaseFields::nwden, &CaseFields::wlev,
                                          &CaseFields::nwlev, &CaseFields::awavs, &CaseFields::awlev,
                                          &CaseFields::cap15, &CaseFields::awden})
        f.*text = fresh.*text;
}

} // namespace

SpeedCoefficients SpeedCoefficientsOf(int anaType, SpeedFlow flow, bool constrained)
{
    const int t = (anaType >= 1 && anaType <= 3 ? anaType : 1) - 1;
    return kSpeed[t][(constrained ? 2 : 0) + (flow == SpeedFlow::NonWeaving ? 1 : 0)];
}

float EquivalentFlow(float Q, float PHF, float fhv, float fw)
{
    return Q > 0 ? static_cast<float>(static_cast<ld>(Q) / (static_cast<ld>(PHF) * fhv * fw)) : 0.0f;
}

const char* WeavingLos(float Sw)
{
    if (Sw >= 79) return "A";
    if (Sw >= 71) return "B";
    if (Sw >= 64) return "C";
    if (Sw >= 56) return "D";
    if (Sw >= 45) return "E";
    return "F";
}

const char* NonWeavingLos(float Snw)
{
    if (Snw >= 85) return "A";
    if (Snw >= 76) return "B";
    if (Snw >= 68) return "C";
    if (Snw >= 60) return "D";
    if (Snw >= 45) return "E";
    return "F";
}

std::string MaxFlowText(float v, Edition edition)
{
    const float x = CeilHundredth(v);
    return Profile(edition).maxFlowWhole ? platform::FloatToStr(RoundHalfUp(x, 0)) : FormatG(x, 8);
}

std::string ComputeFhv(const float* shares, const float* pces, int count)
{
    float s = 0.0f;
    for (int i = 0; i < count; ++i) s = static_cast<float>(s + static_cast<ld>(shares[i]) * pces[i]);
    float f = static_cast<float>(1.0L / s);
    if (!std::isfinite(f)) return "1"; // no weighted sum: no heavy-vehicle adjustment
    // k is whole; kept in a double so that no sum, however small, overflows it.
    const double k = std::ceil(static_cast<double>(static_cast<ld>(f) * 1000));
    f = static_cast<float>(static_cast<ld>(k) * 0.001);
    return FormatG(f, 4);
}

namespace {

// Half a unit of the last of `digits` significant digits of x: every number
// within it of x shows as x.
ld HalfLastDigit(ld x, int digits)
{
    if (x == 0 || !std::isfinite(x)) return 0;
    return 0.5L * std::pow(10.0L, std::floor(std::log10(std::fabs(x))) - (digits - 1));
}

} // namespace

bool FhvFollowsFromMix(const std::array<std::string_view, kClasses>& percents,
                       const std::array<std::string_view, kClasses>& pces, std::string_view fhv)
{
    ld value = 0;
    if (!platform::TryStrToFloat(fhv, value)) return false;
    ld pct[kClasses];
    float sum = 0.0f;
    for (int c = 0; c < kClasses; ++c) {
        if (!platform::TryStrToFloat(percents[static_cast<size_t>(c)], pct[c])) return false;
        sum = static_cast<float>(sum + pct[c]);
    }
    // The weighted sum s lies between these, whichever equivalents the texts
    // were rounded from; its single-precision sums add a rounding per class.
    ld low = 0, high = 0, size = 0;
    for (int c = 0; c < kClasses; ++c) {
        const float share = sum != 0 ? static_cast<float>(pct[c] / sum) : (c == 0 ? 1.0f : 0.0f);
        ld pce = 0;
        if (!platform::TryStrToFloat(pces[static_cast<size_t>(c)], pce)) return false;
        const ld half = HalfLastDigit(pce, 4);
        const ld a = share * (pce - half);
        const ld b = share * (pce + half);
        low += std::min(a, b);
        high += std::max(a, b);
        size += std::max(std::fabs(a), std::fabs(b));
    }
    const ld slack = 8 * size * static_cast<ld>(FLT_EPSILON);
    low -= slack;
    high += slack;

    // fhv is 1 / s rounded up to 0.001, in single precision, shown with 4
    // significant digits; a sum beyond single precision gives 0.
    const ld tolerance = HalfLastDigit(value, 4) + std::fabs(value) * 1e-6L;
    const ld least = high >= static_cast<ld>(FLT_MAX) ? 0 : 1 / high;
    if (low > 0 || high < 0) return value + tolerance >= least && value - tolerance <= 1 / low + 0.001L;
    // s may be 0, which gives no adjustment (1), or as near 0 as any sum.
    return value == 1 || (high > 0 && value + tolerance >= least) || (low < 0 && value - tolerance <= 1 / low + 0.001L);
}

PceResult UpdatePceAndFhv(CaseFields& f, const PcuTable& pcu, const std::array<bool, kMovements>& keepFhv)
{
    PceResult r;
    const float grade = ReadFloat(f.grad);
    for (int m = 0; m < kMovements; ++m) {
        ld pct[kClasses];
        float sum = 0.0f;
        for (int c = 0; c < kClasses; ++c) {
            pct[c] = StrToFloat(f.percent[c][m]);
            sum = static_cast<float>(sum + pct[c]);
        }
        r.mixSum[m] = sum;
        float share[kClasses];
        float pce[kClasses];
        for (int c = 0; c < kClasses; ++c) {
            // A movement without any vehicle mix is taken as passenger cars only.
            share[c] = sum != 0 ? static_cast<float>(pct[c] / sum) : (c == 0 ? 1.0f : 0.0f);
            pce[c] = LookupPce(pcu, c, f.terr, grade, share[c]);
            f.pcu[c][m] = FormatG(pce[c], 4);
        }
        if (!keepFhv[static_cast<size_t>(m)]) f.fhv[m] = ComputeFhv(share, pce, kClasses);
    }
    return r;
}

float LookupFw(const FwTable& table, const CaseFields& f)
{
    return LookupFw(table, ReadFloat(f.width), ReadFloat(f.cross), ReadFloat(f.nlan), f.obs);
}

void CalculateWeaving(CaseFields& f, const FwTable& fwTable, Edition edition)
{
    // Every input is read before any text is written, so a text that is no
    // number changes nothing.
    const float fw = LookupFw(fwTable, f);
    const auto N = static_cast<float>(StrToInt(f.nlan));
    const auto L = static_cast<float>(StrToInt(f.wvlen));
    float Q[kMovements], PHF[kMovements], fhv[kMovements];
    for (int m = 0; m < kMovements; ++m) {
        Q[m] = ReadFloat(f.flow[m]);
        PHF[m] = ReadFloat(f.PHF[m]);
        fhv[m] = ReadFloat(f.fhv[m]);
    }

    f.fw = FormatG(fw, 5);
    // A calculation that ends early leaves no result of earlier inputs
    // behind: what it does not reach shows as in a case never calculated.
    ClearResults(f);

    float V[kMovements];
    for (int m = 0; m < kMovements; ++m)
        V[m] = EquivalentFlow(Q[m], PHF[m], fhv[m], fw);
    for (float x : V) {
        if (std::isfinite(x)) continue;
        f.eqflow = CaseFields{}.eqflow; // a zero factor: no flow can be shown
        return;
    }
    for (int m = 0; m < kMovements; ++m)
        f.eqflow[m] = Q[m] > 0 ? platform::FloatToStr(std::ceil(static_cast<double>(V[m]))) : "0";

    const float v = static_cast<float>(static_cast<ld>(V[0]) + V[1] + V[2] + V[3]);
    const float vw = static_cast<float>(static_cast<ld>(V[2]) + V[3]);
    const float vnw = static_cast<float>(static_cast<ld>(V[0]) + V[1]);
    if (!(vw > 0)) return;
    const float VR = static_cast<float>(static_cast<ld>(vw) / v);

    const int t = (f.anaType >= 1 && f.anaType <= 3 ? f.anaType : 1) - 1;
    float Sw = Speed(SpeedCoefficientsOf(t + 1, SpeedFlow::Weaving, false), VR, v, N, L);
    float Snw = Speed(SpeedCoefficientsOf(t + 1, SpeedFlow::NonWeaving, false), VR, v, N, L);

    float Nw = 0.0f;
    switch (t) {
    case 0:
        Nw = static_cast<float>(2.7 * static_cast<ld>(N) * std::pow(static_cast<double>(VR), 0.571)
                                * std::pow(static_cast<double>(0.0328083989501312L * L), 0.234)
                                / std::pow(static_cast<double>(Sw), 0.438));
        break;
    case 1:
        Nw = static_cast<float>(N * (0.085 + 0.703 * static_cast<ld>(VR) + 71.57 / static_cast<ld>(L)
                                     - 0.011 * (static_cast<ld>(Snw) - Sw)));
        break;
    default:
        Nw = static_cast<float>(N * (0.761 - 0.004 * static_cast<ld>(L) - 0.003 * (static_cast<ld>(Snw) - Sw)
                                     + 0.047 * static_cast<ld>(VR)));
        break;
    }
    const bool constrained = Nw > kNwLimit[t];
    if (constrained) {
        Sw = Speed(SpeedCoefficientsOf(t + 1, SpeedFlow::Weaving, true), VR, v, N, L);
        Snw = Speed(SpeedCoefficientsOf(t + 1, SpeedFlow::NonWeaving, true), VR, v, N, L);
    }

    const float Dw = static_cast<float>(static_cast<ld>(vw) / Sw);
    const float Dnw = static_cast<float>(static_cast<ld>(vnw) / Snw);
    const float S = CeilHundredth(static_cast<float>(static_cast<ld>(v) / (static_cast<ld>(Dw) + Dnw)));
    const float D = CeilHundredth(static_cast<float>(static_cast<ld>(v) / N / S));
    // A segment without lanes or length has no finite result; the results
    // stay cleared as at the stop above.
    for (float y : {Sw, Snw, Dw, Dnw, S, D, v})
        if (!std::isfinite(y)) return;

    const bool english = edition == Edition::English;
    if (constrained)
        f.optype = english ? "constrained" : "受限制";
    else
        f.optype = english ? "unconstrained" : "不受限制";
    f.wavs = FormatG(Sw, 5);
    f.nwavs = FormatG(Snw, 5);
    f.wden = FormatG(Dw, 5);
    f.nwden = FormatG(Dnw, 5);
    f.wlev = WeavingLos(Sw);
    f.nwlev = NonWeavingLos(Snw);
    f.awavs = FormatG(S, 5);
    f.awden = FormatG(D, 5);
    f.awlev = CombineLos(f.wlev, f.nwlev);
    f.cap15 = MaxFlowText(v, edition);
}

std::string CombineLos(const std::string& weaving, const std::string& nonWeaving)
{
    // Position 1..6 of an exact letter "A".."F", 0 for anything else.
    auto rank = [](const std::string& s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'F' ? s[0] - 'A' + 1 : 0; };
    const int r = std::max(rank(weaving), rank(nonWeaving));
    return r == 0 ? std::string() : std::string(1, static_cast<char>('A' + r - 1));
}

double RoundHalfUp(double x, int n)
{
    const double p = std::pow(10.0, n);
    return std::floor(static_cast<double>(static_cast<ld>(x) * p + 0.5L)) / p;
}

} // namespace weave
