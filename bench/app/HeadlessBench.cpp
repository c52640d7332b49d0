// How fast the game runs with no one watching: the kinetra binary run headless on the sandbox
// (three fighters: the player, an opponent that walks up and fights it, one on the ledge).
//
//   start   a run of one physics step, process start to exit: loading, the first scene and
//           its fighters, with nearly no simulation (median of 9 runs)
//   speed   a run of 200 game seconds: game seconds per second of wall time (median of 3),
//           and once more writing its report, as the tests run it (the report lists the
//           fighters every frame)
//
// It runs on one core: the process pins itself, and so its children, to the core it starts
// on. It ends with "headless sandbox: X game seconds per second".
#include "bench/OneCore.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kSpeedSeconds = 200;
constexpr double kStartSeconds = 0.02;  // one physics step
constexpr int kStartRuns = 9, kSpeedRuns = 3;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall seconds of one headless sandbox run of that many game seconds, writing a report when
// given its path; negative when it failed.
double timeRun(double gameSeconds, const std::string& report = {}) {
    std::vector<std::string> args{KINETRA_BINARY, "--headless", "--scene", "Sandbox", "--seed", "7",
                                  "--seconds", std::to_string(gameSeconds)};
    if (!report.empty()) args.insert(args.end(), {"--report", report});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const int cpu = pinToOneCore();
    const std::string report = "/tmp/kinetra_bench_headless_" + std::to_string(getpid()) + ".json";
    std::printf("%s --headless --scene Sandbox, one core (cpu %d)\n", KINETRA_BINARY, cpu);
    std::vector<double> starts, speeds;
    for (int i = 0; i < kStartRuns; ++i) starts.push_back(timeRun(kStartSeconds));
    for (int i = 0; i < kSpeedRuns; ++i) speeds.push_back(kSpeedSeconds / timeRun(kSpeedSeconds));
    const double reporting = kSpeedSeconds / timeRun(kSpeedSeconds, report);
    std::remove(report.c_str());
    if (*std::min_element(starts.begin(), starts.end()) < 0 || *std::min_element(speeds.begin(), speeds.end()) < 0 ||
        reporting < 0) {
        std::fprintf(stderr, "bench_headless: a headless run failed\n");
        return 1;
    }
    std::printf("headless start: %.1f ms (a run of one physics step, process start to exit)\n", median(starts) * 1000);
    std::printf("with its report: %.0f game seconds per second\n", reporting);
    std::printf("headless sandbox: %.0f game seconds per second\n", median(speeds));
}
