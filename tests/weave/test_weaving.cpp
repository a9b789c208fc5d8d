/*
 * Tests the weaving calculation with the fw and PCU tables read from the data folder.
 * UpdatePceAndFhv and ComputeFhv fill the passenger-car equivalents and heavy-vehicle factors from
 * the vehicle mix and terrain. CalculateWeaving then fills the equivalent flows, speeds,
 * densities, levels of service, type of operation and capacity as texts in CaseFields. A worked
 * example, for two types in both editions, pins every result digit for digit; other tests cover
 * early stops, unconvertible input and the level and rounding helpers. Each test builds its own
 * Tables, so each reads the ini files afresh.
 */
#include "weave/Weaving.h"
#include "platform/core/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace weave;

namespace {

const std::string kData = PELLWORTH_DATA_DIR;

// The constructor loads both tables, so a Tables is ready to pass to UpdatePceAndFhv or
// CalculateWeaving.
struct Tables {
    FwTable fw;
    PcuTable pcu;
    Tables()
    {
        LoadFwTable(kData + "/WEAfw.ini", fw);
        LoadPcuTable(kData + "/WEApcu.ini", pcu);
    }
};

// The worked example: fw 1.0, N = 2, L = 500 m, PHF 0.9 and fhv 1.0 in every
// movement, Q = 1000, 800, 600, 400 vph.
CaseFields WorkedExample(int type)
{
    // Only type, flows and fhv are set; every other input keeps CaseFields' default.
    CaseFields f;
    f.anaType = type;
    f.flow = {"1000", "800", "600", "400"};
    f.fhv = {"1.0", "1.0", "1.0", "1.0"};
    return f;
}

// Joins the result texts with '|' so one comparison covers them all and a failure prints them all.
// The separator keeps "1"+"23" apart from "12"+"3".
std::string AllTexts(const CaseFields& f)
{
    std::string s = f.fw + "|" + f.optype + "|" + f.wavs + "|" + f.nwavs + "|" + f.wden + "|" + f.nwden + "|" + f.wlev
                    + "|" + f.nwlev + "|" + f.awavs + "|" + f.awden + "|" + f.awlev + "|" + f.cap15;
    for (const auto& row : {f.fhv, f.eqflow}) for (const auto& t : row) s += "|" + t;
    for (const auto& row : f.pcu) for (const auto& t : row) s += "|" + t;
    return s;
}

// A non-finite value formatted as text shows as nan or inf in one case or the other; finding
// either means one reached a field.
bool HasNonFiniteText(const CaseFields& f)
{
    const std::string s = AllTexts(f);
    for (const char* bad : {"nan", "NAN", "inf", "INF"})
        if (s.find(bad) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(ComputeFhv, RoundsUpTheSinglePrecisionReciprocal)
{
    // fhv = 1 / sum(share × pce), rounded up at the third decimal. The default mix gives 0.25 × (1
    // + 1.7 + 2.08 + 2.7) = 1.87, and 1/1.87 = 0.53476 becomes 0.535. Likewise 0.5 × (1 + 2) = 1.5
    // gives 0.667, and a PCE of -1 gives 1/-1 = -1.
    struct Case { float shares[4]; float pces[4]; const char* text; } cases[] = {
        {{1, 0, 0, 0}, {1.25f, 1, 1, 1}, "0.801"}, // 1/1.25 lies just above 0.8 as a float
        {{1, 0, 0, 0}, {1, 1, 1, 1}, "1"},
        {{0.5f, 0.5f, 0, 0}, {1, 2, 1, 1}, "0.667"},
        {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 1.7f, 2.08f, 2.7f}, "0.535"}, // the default mix on level terrain
        {{1, 0, 0, 0}, {-1, 1, 1, 1}, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ComputeFhv(c.shares, c.pces, 4), c.text) << c.text;
}

TEST(UpdatePceAndFhv, DefaultMixOnLevelAndOnGrade)
{
    Tables t;
    CaseFields f;
    PceResult r = UpdatePceAndFhv(f, t.pcu);
    // mixSum is the movement's percentages added up; the default mix fills 100.
    EXPECT_EQ(r.mixSum[0], 100.0f);
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(f.pcu[0][m], "1");
        EXPECT_EQ(f.pcu[1][m], "1.7");
        EXPECT_EQ(f.pcu[2][m], "2.08");
        EXPECT_EQ(f.pcu[3][m], "2.7");
        EXPECT_EQ(f.fhv[m], "0.535");
    }
    f.terr = 1;
    f.grad = "3";
    UpdatePceAndFhv(f, t.pcu);
    EXPECT_EQ(f.pcu[0][0], "1");
    EXPECT_EQ(f.pcu[1][0], "2.38");
    EXPECT_EQ(f.pcu[3][3], "4.32");
    EXPECT_EQ(f.fhv[2], "0.37"); // 1 / (0.25 * (1 + 2.38 + 3.12 + 4.32)) = 0.3697 -> 0.370
    // The grade only counts on grade terrain.
    f.terr = 0;
    UpdatePceAndFhv(f, t.pcu);
    EXPECT_EQ(f.fhv[2], "0.535");
}

// Movements 0 and 2 are marked and keep their typed fhv; 1 and 3 get the computed 0.37 for a 3 %
// grade. The equivalents are recomputed for every movement, marked or not.
TEST(UpdatePceAndFhv, TypedFhvOfAMarkedMovementStandsWhileItsEquivalentsFollow)
{
    Tables t;
    CaseFields f;
    f.fhv = {"0.8", "0.9", "0.7", "0.6"};
    f.terr = 1;
    f.grad = "3";
    UpdatePceAndFhv(f, t.pcu, {true, false, true, false});
    EXPECT_EQ(f.fhv, (Row4{"0.8", "0.37", "0.7", "0.37"}));
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(f.pcu[1][m], "2.38") << m;
}

TEST(UpdatePceAndFhv, OutOfTableShareShowsMinusOne)
{
    Tables t;
    CaseFields f;
    f.terr = 1;
    f.grad = "9"; // beyond the last grade breakpoint
    UpdatePceAndFhv(f, t.pcu);
    EXPECT_EQ(f.pcu[0][0], "-1");
    EXPECT_EQ(f.pcu[3][0], "-1");
    EXPECT_EQ(f.fhv[0], "-1"); // the sum is -1: 1 / -1
}

// With every class share of movement 1 set to 0, mixSum is 0 and the movement counts as passenger
// cars only: fhv 1, though its PCEs still come from the table at share 0. Its equivalent flow is
// 800 / 0.9 = 888.9, which becomes 889. On a 5 % grade cars have PCE 1.1, and 1/1.1 = 0.909 is
// rounded up to 0.91.
TEST(UpdatePceAndFhv, MovementWithoutAnyMixIsTakenAsPassengerCars)
{
    Tables t;
    CaseFields f;
    for (int c = 0; c < 4; ++c) f.percent[c][1] = "0";
    const PceResult r = UpdatePceAndFhv(f, t.pcu);
    EXPECT_EQ(r.mixSum[1], 0.0f);
    EXPECT_EQ(f.pcu[0][1], "1");
    EXPECT_EQ(f.pcu[1][1], "1.9"); // bus PCE at share 0
    EXPECT_EQ(f.fhv[1], "1");
    // The other movements are untouched by it.
    EXPECT_EQ(f.fhv[0], "0.535");
    EXPECT_EQ(f.fhv[3], "0.535");
    f.flow = {"1000", "800", "600", "400"};
    CalculateWeaving(f, t.fw, Edition::Chinese);
    EXPECT_FALSE(HasNonFiniteText(f)) << AllTexts(f);
    EXPECT_EQ(f.eqflow[1], "889");

    f.terr = 1;
    f.grad = "5"; // cars on 5 %: PCE 1.1
    UpdatePceAndFhv(f, t.pcu);
    EXPECT_EQ(f.pcu[0][1], "1.1");
    EXPECT_EQ(f.fhv[1], "0.91");
}

TEST(UpdatePceAndFhv, TextThatIsNoNumberRaisesTheConversionError)
{
    Tables t;
    CaseFields f;
    f.percent[2][3] = "x";
    // "x" in any mix cell throws before any result is written.
    EXPECT_THROW(UpdatePceAndFhv(f, t.pcu), platform::ConversionError);
}

// One movement's worth of expected texts: weaving and non-weaving speeds, densities and levels,
// then the combined speed, density, level and capacity.
struct WorkedCase {
    int type;
    Edition edition;
    const char* optype;
    const char* Sw;
    const char* Snw;
    const char* Dw;
    const char* Dnw;
    const char* losW;
    const char* losNw;
    const char* S;
    const char* D;
    const char* los;
    const char* cap;
};

class WorkedExampleTest : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExampleTest, DigitForDigit)
{
    const WorkedCase& w = GetParam();
    Tables t;
    CaseFields f = WorkedExample(w.type);
    CalculateWeaving(f, t.fw, w.edition);
    EXPECT_EQ(f.fw, "1");
    // Equivalent flow = Q / (PHF × fhv × fw), rounded up: 1000 / 0.9 = 1111.1 gives 1112, and 400
    // / 0.9 = 444.4 gives 445.
    EXPECT_EQ(f.eqflow, (Row4{"1112", "889", "667", "445"}));
    EXPECT_EQ(f.optype, w.optype);
    EXPECT_EQ(f.wavs, w.Sw);
    EXPECT_EQ(f.nwavs, w.Snw);
    EXPECT_EQ(f.wden, w.Dw);
    EXPECT_EQ(f.nwden, w.Dnw);
    EXPECT_EQ(f.wlev, w.losW);
    EXPECT_EQ(f.nwlev, w.losNw);
    EXPECT_EQ(f.awavs, w.S);
    EXPECT_EQ(f.awden, w.D);
    EXPECT_EQ(f.awlev, w.los);
    EXPECT_EQ(f.cap15, w.cap);
}

INSTANTIATE_TEST_SUITE_P(
    BothTypesBothEditions, WorkedExampleTest,
    ::testing::Values(
        WorkedCase{1, Edition::Chinese, "不受限制", "58.478", "65.838", "19.001", "30.377", "D", "D", "63.01", "24.69", "D", "3111"},
        WorkedCase{1, Edition::English, "unconstrained", "58.478", "65.838", "19.001", "30.377", "D", "D", "63.01", "24.69", "D", "3111.1201"},
        WorkedCase{2, Edition::Chinese, "不受限制", "56.005", "55.839", "19.84", "35.817", "D", "E", "55.9", "27.83", "E", "3111"},
        WorkedCase{2, Edition::English, "unconstrained", "56.005", "55.839", "19.84", "35.817", "D", "E", "55.9", "27.83", "E", "3111.1201"}));

// Each case has lanes, length and flows that push a type to one operation or the other. The shown
// levels must agree with what WeavingLos and NonWeavingLos give for the shown speeds. The combined
// level must be the worse of the two, whichever operation was chosen.
TEST(CalculateWeaving, TypeOfOperationPerWeavingType)
{
    Tables t;
    struct Case { int type; const char* lanes; const char* length; Row4 flow; const char* optype; } cases[] = {
        {1, "3", "300", {"1000", "800", "1500", "1400"}, "constrained"},
        {1, "2", "500", {"1000", "800", "600", "400"}, "unconstrained"},
        {2, "5", "300", {"500", "500", "1500", "1400"}, "constrained"},
        {2, "2", "500", {"1000", "800", "600", "400"}, "unconstrained"},
        {3, "6", "50", {"500", "500", "1500", "1400"}, "constrained"},
        {3, "6", "500", {"500", "500", "1500", "1400"}, "unconstrained"}, // Nw < 0 for L = 500
    };
    for (const auto& c : cases) {
        CaseFields f = WorkedExample(c.type);
        f.nlan = c.lanes;
        f.wvlen = c.length;
        f.flow = c.flow;
        CalculateWeaving(f, t.fw, Edition::English);
        EXPECT_EQ(f.optype, c.optype) << c.type << " " << c.lanes << " " << c.length;
        // The levels shown agree with the speeds shown.
        EXPECT_STREQ(WeavingLos(static_cast<float>(platform::StrToFloat(f.wavs))), f.wlev.c_str());
        EXPECT_STREQ(NonWeavingLos(static_cast<float>(platform::StrToFloat(f.nwavs))), f.nwlev.c_str());
        EXPECT_EQ(f.awlev, CombineLos(f.wlev, f.nwlev));
    }
}

TEST(CalculateWeaving, LaneCountChangesFwBlockAndFormulas)
{
    Tables t;
    CaseFields two = WorkedExample(1);
    // With cross at 0, fw is 0.9 for two lanes and 0.94 for three, and the equivalent flows divide
    // by it.
    two.cross = "0";
    CaseFields three = two;
    three.nlan = "3";
    CalculateWeaving(two, t.fw, Edition::Chinese);
    CalculateWeaving(three, t.fw, Edition::Chinese);
    EXPECT_EQ(two.fw, "0.9");
    EXPECT_EQ(three.fw, "0.94");
    EXPECT_EQ(two.eqflow[0], "1235"); // 1000 / (0.9 * 1.0 * 0.9)
    EXPECT_NE(two.wavs, three.wavs);
}

// Each case first gets a full result (level D), then one input is spoiled and the case
// recalculated. Equivalent flows reached before the stop are kept: 1200 / 0.9 = 1333.3 gives 1334.
// Every later result returns to a fresh CaseFields' value, so no earlier speed or level survives.
// The zero factor returns even eqflow to its fresh value, so that stop comes before any flow is
// written.
TEST(CalculateWeaving, AnEarlyEndClearsTheResultsOfEarlierInputs)
{
    Tables t;
    const CaseFields fresh;
    struct Case {
        const char* what;
        void (*spoil)(CaseFields&);
        Row4 eqflow;
    } cases[] = {
        {"no weaving flow", [](CaseFields& f) { f.flow = {"1200", "800", "0", "0"}; }, {"1334", "889", "0", "0"}},
        {"fw outside the table", [](CaseFields& f) { f.width = "2.5"; }, {"-1111", "-888", "-666", "-444"}},
        {"a zero factor", [](CaseFields& f) { f.fhv[1] = "0"; }, fresh.eqflow},
        {"no lanes", [](CaseFields& f) { f.nlan = "0"; }, {"1112", "889", "667", "445"}},
    };
    for (const Case& c : cases) {
        CaseFields f = WorkedExample(1);
        CalculateWeaving(f, t.fw, Edition::Chinese);
        ASSERT_EQ(f.wlev, "D");
        c.spoil(f);
        CalculateWeaving(f, t.fw, Edition::Chinese);
        EXPECT_EQ(f.eqflow, c.eqflow) << c.what;
        // Every result after V as in a case never calculated.
        CaseFields expected = f;
        // Copies the fresh value into each later result, so AllTexts also checks that fhv, pcu, fw
        // and eqflow stay as the calculation left them.
        for (std::string CaseFields::*text :
             {&CaseFields::optype, &CaseFields::wavs, &CaseFields::nwavs, &CaseFields::wden, &CaseFields::nwden,
              &CaseFields::wlev, &CaseFields::nwlev, &CaseFields::awavs, &CaseFields::awlev, &CaseFields::cap15,
              &CaseFields::awden})
            expected.*text = fresh.*text;
        EXPECT_EQ(AllTexts(f), AllTexts(expected)) << c.what;
        EXPECT_EQ(f.optype, "") << c.what;
        EXPECT_EQ(f.cap15, "0") << c.what;
    }
}

TEST(CalculateWeaving, FwOutsideTheTableIsShownAndStopsTheCalculation)
{
    Tables t;
    CaseFields f = WorkedExample(1);
    f.width = "2.5";
    CalculateWeaving(f, t.fw, Edition::Chinese);
    EXPECT_EQ(f.fw, "-1");
    // fw -1 makes each flow negative and rounds it upward: -1111.1 gives -1111 and -888.9 gives
    // -888.
    EXPECT_EQ(f.eqflow, (Row4{"-1111", "-888", "-666", "-444"}));
    EXPECT_EQ(f.optype, "");
    EXPECT_EQ(f.cap15, "0");
}

// A flow of "abc", a fractional lane count, an empty PHF and a lone "." each throw
// ConversionError. In each case, no text differs from before the call.
TEST(CalculateWeaving, InputThatIsNoNumberChangesNothing)
{
    Tables t;
    for (auto spoil : {+[](CaseFields& f) { f.flow[2] = "abc"; }, +[](CaseFields& f) { f.nlan = "2.5"; },
                       +[](CaseFields& f) { f.PHF[0] = ""; }, +[](CaseFields& f) { f.width = "."; }}) {
        CaseFields f = WorkedExample(1);
        spoil(f);
        const CaseFields before = f;
        EXPECT_THROW(CalculateWeaving(f, t.fw, Edition::Chinese), platform::ConversionError);
        EXPECT_EQ(AllTexts(f), AllTexts(before));
    }
}

// Each input would divide by zero somewhere; the texts must never show nan or inf.
TEST(CalculateWeaving, NoInfiniteOrNanTextEverAppears)
{
    Tables t;
    // A zero factor (only reachable past the input checks) or a segment
    // without lanes or length has no finite result: the texts stay.
    for (auto spoil : {+[](CaseFields& f) { f.fhv[1] = "0"; }, +[](CaseFields& f) { f.nlan = "0"; },
                       +[](CaseFields& f) { f.wvlen = "0"; }}) {
        CaseFields f = WorkedExample(1);
        spoil(f);
        CalculateWeaving(f, t.fw, Edition::Chinese);
        EXPECT_FALSE(HasNonFiniteText(f)) << AllTexts(f);
    }
}

// Weaving bounds are 79, 71, 64, 56 and 45 kph; non-weaving bounds are 85, 76, 68, 60 and 45. Each
// bound and the value 0.01 below it are both tested.
TEST(LevelOfService, BoundsBelongToTheBetterLevel)
{
    struct Case { float speed; const char* weaving; const char* nonWeaving; } cases[] = {
        {100.0f, "A", "A"}, {85.0f, "A", "A"}, {84.99f, "A", "B"}, {79.0f, "A", "B"}, {78.99f, "B", "B"},
        {76.0f, "B", "B"}, {75.99f, "B", "C"}, {71.0f, "B", "C"}, {70.99f, "C", "C"}, {68.0f, "C", "C"},
        {67.99f, "C", "D"}, {64.0f, "C", "D"}, {63.99f, "D", "D"}, {60.0f, "D", "D"}, {59.99f, "D", "E"},
        {56.0f, "D", "E"}, {55.99f, "E", "E"}, {45.0f, "E", "E"}, {44.99f, "F", "F"}, {0.0f, "F", "F"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(WeavingLos(c.speed), c.weaving) << c.speed;
        EXPECT_STREQ(NonWeavingLos(c.speed), c.nonWeaving) << c.speed;
    }
}

TEST(CombineLos, TakesTheWorseLevel)
{
    // The worse level is the later letter.
    EXPECT_EQ(CombineLos("B", "D"), "D");
    EXPECT_EQ(CombineLos("F", "A"), "F");
    EXPECT_EQ(CombineLos("C", "C"), "C");
    EXPECT_EQ(CombineLos("a", "B"), "B"); // matched case-sensitively
}

TEST(MaxFlow, HalfUpInPellworthEightDigitsInEnPellworth)
{
    EXPECT_EQ(MaxFlowText(1234.561f, Edition::Chinese), "1235");
    EXPECT_EQ(MaxFlowText(1234.561f, Edition::English), "1234.5699");
    EXPECT_EQ(RoundHalfUp(1234.5, 0), 1235.0);
    EXPECT_EQ(RoundHalfUp(1234.49, 0), 1234.0);
    // RoundHalfUp rounds to the given number of decimals with halves going up: 2.345 gives 2.35.
    EXPECT_EQ(RoundHalfUp(2.345, 2), 2.35);
    EXPECT_EQ(MaxFlowText(1234.49f, Edition::Chinese), "1234");
    EXPECT_EQ(MaxFlowText(1234.491f, Edition::Chinese), "1235"); // rounded up to 1234.5 first, then half up
    EXPECT_EQ(MaxFlowText(1234.491f, Edition::English), "1234.5");
}
