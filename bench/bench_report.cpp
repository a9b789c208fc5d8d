// Building and writing one analysis report, and saving one case file: the
// work every accepted edit (report) and every save (case file) costs.

#include "weave/CaseFile.h"
#include "weave/FormTexts.h"
#include "weave/Report.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Gives a case whose results are already filled in by hand on top of a new dated set of fields, so
// the report benchmarks time only building and writing, not the calculation; the name texts carry
// &, <, > and quotes, so the report's text escaping is part of the timed work.
weave::CaseFields Calculated(weave::Edition edition)
{
    weave::CaseFields f = weave::NewCaseFields(edition, "2024/3/5");
    f.anaman = "王小明";
    f.compan = "A&B <工程> \"顧問\"";
    f.prodescript = "交織路段改善 & 評估";
    f.flow = {"1800", "1500", "600", "500"};
    f.p15flow = {"2000", "1667", "706", "526"};
    f.pcu = {{{"1", "1", "1", "1"},
              {"2.34", "2.275", "2.34", "2.34"},
              {"2.955", "2.923", "3.025", "3.025"},
              {"4.205", "4.205", "4.205", "4.35"}}};
    f.eqflow = {"3049", "2813", "1005", "659"};
    f.optype = "不受限制";
    f.wavs = "50.681";
    f.nwavs = "58.662";
    f.wden = "32.816";
    f.nwden = "99.9";
    f.wlev = f.nwlev = f.awlev = "E";
    f.awavs = "56.69";
    f.awden = "44.24";
    f.cap15 = "7523";
    return f;
}

// One context is passed to every build, so each iteration formats the same image and folder paths.
const weave::ReportContext kContext{"/home/pat/.local/share/pellworth/MXPL/Img/QRV.gif",
                                    "/home/pat/.local/share/pellworth/MXPL/Img/qrv_logo_s.gif",
                                    "/opt/pellworth/"};

std::string TempPath(const char* name)
{
    // The files go to the system's temporary folder, and each benchmark removes its own file after
    // the loop.
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_BuildReportHtml(benchmark::State& state)
{
    // The benchmark argument picks the edition: Arg(0) and Arg(1) run each benchmark once per
    // value cast to weave::Edition.
    const auto edition = static_cast<weave::Edition>(state.range(0));
    const weave::CaseFields f = Calculated(edition);
    // DoNotOptimize keeps the built HTML in use so the call cannot be dropped.
    for (auto _ : state) benchmark::DoNotOptimize(weave::BuildReportHtml(f, kContext, edition));
}
BENCHMARK(BM_BuildReportHtml)->Arg(0)->Arg(1);

// Build, convert to the code page and write the file, as a window does after
// every accepted edit.
void BM_BuildAndWriteReport(benchmark::State& state)
{
    const auto edition = static_cast<weave::Edition>(state.range(0));
    const weave::CaseFields f = Calculated(edition);
    // Every iteration writes over the same file, so only one file is left to remove.
    const std::string path = TempPath("pellworth-bench-9514.htm");
    for (auto _ : state) {
        const weave::FileResult r = weave::BuildReport(path, f, kContext, edition);
        // A failed write marks the run with the result's message rather than reporting times for a
        // failing path.
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_BuildAndWriteReport)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A save: temporary file, flush to disk, rename.
void BM_SaveCaseFile(benchmark::State& state)
{
    // Only the Chinese edition's save is timed.
    const weave::CaseFields f = Calculated(weave::Edition::Chinese);
    const std::string path = TempPath("pellworth-bench.WEA");
    for (auto _ : state) {
        const weave::FileResult r = weave::SaveCaseFile(path, f, weave::Edition::Chinese);
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveCaseFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
