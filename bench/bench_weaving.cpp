// One full case as the window runs it: PCEs and fhv from the mix, then the
// weaving calculation, texts in and texts out.
#include "weave/Weaving.h"
#include "platform/core/Convert.h"

#include <benchmark/benchmark.h>

namespace {

// Raw input texts as typed into the window: lanes, width, weaving length, four flows, peak-hour
// factors and a four-by-four percent mix, with nothing calculated.
weave::CaseFields SampleCase()
{
    weave::CaseFields f;
    f.nlan = "3";
    f.width = "3.5";
    f.cross = "1.0";
    f.wvlen = "450";
    f.flow = {"1800", "1200", "700", "500"};
    f.PHF = {"0.92", "0.9", "0.88", "0.95"};
    f.percent = {{{"80", "85", "75", "90"}, {"5", "5", "10", "0"}, {"10", "5", "10", "5"}, {"5", "5", "5", "5"}}};
    return f;
}

void BM_FullCase(benchmark::State& state)
{
    weave::FwTable fw;
    weave::PcuTable pcu;
    // The tables are loaded once before the timed loop, so file reading stays out of the figures.
    weave::LoadFwTable(PELLWORTH_DATA_DIR "/WEAfw.ini", fw);
    weave::LoadPcuTable(PELLWORTH_DATA_DIR "/WEApcu.ini", pcu);
    const weave::CaseFields input = SampleCase();
    for (auto _ : state) {
        // A fresh copy per pass: the calculation writes its results into f, so each iteration
        // starts from the same input.
        weave::CaseFields f = input;
        weave::UpdatePceAndFhv(f, pcu);
        weave::CalculateWeaving(f, fw, weave::Edition::Chinese);
        benchmark::DoNotOptimize(f.cap15.data());
    }
}
BENCHMARK(BM_FullCase);

void BM_FormatG(benchmark::State& state)
{
    float v = 58.478f;
    for (auto _ : state) {
        auto s = platform::FormatG(v, 5);
        benchmark::DoNotOptimize(s.data());
        // The value moves by 0.001 each pass, so every call formats a different float.
        v += 0.001f;
    }
}
BENCHMARK(BM_FormatG);

void BM_StrToFloat(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(platform::StrToFloat("0.92"));
}
BENCHMARK(BM_StrToFloat);

} // namespace

BENCHMARK_MAIN();
