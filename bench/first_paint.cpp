// Start-up cost of the program: time from process start to the main window's
// first paint, and peak resident memory, over several runs.
//
//   bench_first_paint <program> [runs] [working dir]
//
// Needs a display (run it under xvfb-run with a 1024x768 screen, so that the
// display question does not hold up the start). The program is started with
// PELLWORTH_BENCH_FIRST_PAINT set: it prints the monotonic clock at its first
// paint and ends.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double firstPaintMs = -1;
    long maxRssKb = 0;
};

Run RunOnce(const char* program, const char* workDir)
{
    int out[2];
    if (pipe(out) != 0) return {};
    const long long start = MonotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (workDir && chdir(workDir) != 0) _exit(127);
        setenv("PELLWORTH_BENCH_FIRST_PAINT", "1", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);

    Run run;
    run.maxRssKb = usage.ru_maxrss;
    const std::size_t at = text.find("first-paint-ns ");
    if (at != std::string::npos) {
        const long long painted = std::atoll(text.c_str() + at + std::strlen("first-paint-ns "));
        run.firstPaintMs = static_cast<double>(painted - start) / 1e6;
    }
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [runs] [working dir]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const char* workDir = argc > 3 ? argv[3] : nullptr;

    std::vector<double> times;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = RunOnce(argv[1], workDir);
        if (run.firstPaintMs < 0) {
            std::fprintf(stderr, "run %d: no first paint reported\n", i + 1);
            return 1;
        }
        std::printf("run %d: first paint %.1f ms, peak RSS %.1f MB\n", i + 1, run.firstPaintMs,
                    static_cast<double>(run.maxRssKb) / 1024.0);
        times.push_back(run.firstPaintMs);
        peak = std::max(peak, run.maxRssKb);
    }
    std::sort(times.begin(), times.end());
    std::printf("first paint: median %.1f ms, min %.1f ms, max %.1f ms; peak RSS (max of runs) %.1f MB\n",
                times[times.size() / 2], times.front(), times.back(), static_cast<double>(peak) / 1024.0);
    return 0;
}
