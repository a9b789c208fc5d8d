// Start-up cost of the programs beside a floor: time from process start to
// the main window's first paint and the peak resident memory of each
// program, run in turn (interleaved) so that all meet the machine in the
// same state, each as a ratio to the floor, a bare Qt Widgets main window
// (bench_bare_window); then a second start's hand-over to a running
// instance, from its process start to its end, as a ratio to the floor's
// first paint.
//
//   bench_first_paint <runs> <working dir> <floor> [<window>... --] <program>...
//
// The floor and the windows before "--" are shown beside the programs but
// have no single instance to hand over to.
//
// Needs a display (run it under xvfb-run with a 1024x768 screen, so that the
// display question does not hold up the start). The programs are started
// with PELLWORTH_BENCH_FIRST_PAINT set: each prints the monotonic clock at
// its first paint and ends. For the hand-over a first instance is started
// without it and ended at the end.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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
    double firstPaintMs = -1; // -1: the program printed no first paint
    double endMs = 0;         // process start to its end
    long maxRssKb = 0;
};

// Starts program in workDir with stdout to a pipe (or nowhere) and stderr
// nowhere.
pid_t Start(const char* program, const char* workDir, bool benchMode, int* out)
{
    int pipeFds[2] = {-1, -1};
    if (out && pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(out ? pipeFds[1] : null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (out) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        if (workDir && chdir(workDir) != 0) _exit(127);
        // As the launcher does: as root the embedded browser (loaded by a
        // first instance once it has painted) starts only without its sandbox.
        if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        if (benchMode)
            setenv("PELLWORTH_BENCH_FIRST_PAINT", "1", 1);
        else
            unsetenv("PELLWORTH_BENCH_FIRST_PAINT");
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (out) {
        close(pipeFds[1]);
        *out = pipeFds[0];
    }
    return child;
}

Run RunOnce(const char* program, const char* workDir)
{
    int out = -1;
    const long long start = MonotonicNs();
    const pid_t child = Start(program, workDir, true, &out);
    if (child < 0) return {};
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);

    Run run;
    run.endMs = static_cast<double>(MonotonicNs() - start) / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    const std::size_t at = text.find("first-paint-ns ");
    if (at != std::string::npos) {
        const long long painted = std::atoll(text.c_str() + at + std::strlen("first-paint-ns "));
        run.firstPaintMs = static_cast<double>(painted - start) / 1e6;
    }
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    std::string name;
    std::vector<double> firstPaintMs;
    std::vector<double> rssMb;
    std::vector<double> handOverMs;
    std::vector<double> handOverRssMb;
    bool handsOver = true;
};

void PrintRow(const char* what, const std::vector<double>& values, const char* unit, double floor)
{
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-22s median %8.1f %s (min %.1f, max %.1f)  %5.2fx the bare window\n", what, Median(values), unit,
                *least, *most, Median(values) / floor);
}

// True when process pid listens on a local socket: a first instance does,
// once it holds the program's name.
bool Listens(pid_t pid)
{
    std::vector<std::string> inodes;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        char target[64] = {};
        const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::strncmp(target, "socket:[", 8) == 0)
            inodes.emplace_back(target + 8, std::strlen(target + 8) - 1);
    }
    closedir(dir);
    // /proc/net/unix: Num RefCount Protocol Flags Type St Inode Path; the
    // flag 0x10000 marks a listening socket.
    FILE* table = std::fopen("/proc/net/unix", "r");
    if (!table) return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, table)) {
        char flags[32] = {}, inode[32] = {};
        if (std::sscanf(line, "%*s %*s %*s %31s %*s %*s %31s", flags, inode) != 2) continue;
        const bool listening = (std::strtoul(flags, nullptr, 16) & 0x10000) != 0;
        found = listening && std::find(inodes.begin(), inodes.end(), std::string(inode)) != inodes.end();
    }
    std::fclose(table);
    return found;
}

// A first instance of program, then runs second starts timed from their
// process start to their end; false when no hand-over could be made.
bool MeasureHandOver(Figures& figures, const char* program, const char* workDir, int runs)
{
    const pid_t first = Start(program, workDir, false, nullptr);
    if (first < 0) return false;
    bool ready = false;
    // Up to a minute for the first instance to listen and take a hand-over:
    // a second start that paints found no one and ran on its own.
    for (int tries = 0; tries < 600 && !ready; ++tries) {
        if (waitpid(first, nullptr, WNOHANG) != 0) return false;
        if (Listens(first)) ready = RunOnce(program, workDir).firstPaintMs < 0;
        if (!ready) usleep(100000);
    }
    for (int i = 0; ready && i < runs; ++i) {
        const Run run = RunOnce(program, workDir);
        if (run.firstPaintMs >= 0) ready = false;
        figures.handOverMs.push_back(run.endMs);
        figures.handOverRssMb.push_back(static_cast<double>(run.maxRssKb) / 1024.0);
    }
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    return ready;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <runs> <working dir> <floor> [<window>... --] <program>...\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const char* workDir = argv[2];
    std::vector<Figures> all;
    int programsFrom = 4;
    for (int i = 4; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) programsFrom = i + 1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) continue;
        // Started from the working folder: a relative path is taken from here.
        char* absolute = realpath(argv[i], nullptr);
        if (!absolute) {
            std::fprintf(stderr, "%s: no such program\n", argv[i]);
            return 2;
        }
        all.push_back({absolute, {}, {}, {}, {}, i >= programsFrom});
        std::free(absolute);
    }

    for (int round = 1; round <= runs; ++round) {
        for (Figures& figures : all) {
            const Run run = RunOnce(figures.name.c_str(), workDir);
            if (run.firstPaintMs < 0) {
                std::fprintf(stderr, "%s: no first paint reported\n", figures.name.c_str());
                return 1;
            }
            figures.firstPaintMs.push_back(run.firstPaintMs);
            figures.rssMb.push_back(static_cast<double>(run.maxRssKb) / 1024.0);
            std::printf("run %d %-40s first paint %7.1f ms, peak RSS %6.1f MB\n", round, figures.name.c_str(),
                        run.firstPaintMs, figures.rssMb.back());
        }
    }
    for (std::size_t p = 1; p < all.size(); ++p) {
        if (all[p].handsOver && !MeasureHandOver(all[p], all[p].name.c_str(), workDir, runs)) {
            std::fprintf(stderr, "%s: a second start did not hand over to the running one\n", all[p].name.c_str());
            return 1;
        }
    }

    const double floorPaint = Median(all[0].firstPaintMs);
    const double floorRss = Median(all[0].rssMb);
    std::printf("\nmedians of %d runs each; ratios to the bare window (%s)\n", runs, all[0].name.c_str());
    for (const Figures& figures : all) {
        std::printf("%s\n", figures.name.c_str());
        PrintRow("first paint", figures.firstPaintMs, "ms", floorPaint);
        PrintRow("peak RSS", figures.rssMb, "MB", floorRss);
        if (!figures.handOverMs.empty()) {
            PrintRow("second start hand-over", figures.handOverMs, "ms", floorPaint);
            PrintRow("its peak RSS", figures.handOverRssMb, "MB", floorRss);
        }
    }
    return 0;
}
