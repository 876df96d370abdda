// Resident memory of the launcher's headless run standing on the map: the real app on its demo
// content (LauncherRun.h), a first start, every frame drawn as in a window, the robot taking it to
// the map and stopping there; then some seconds of the still map, so textures of the screens
// before it have gone, and the process's resident set and its peak are read.
//
//   bench_map_memory [WIDTHxHEIGHT] [SECONDS_ON_THE_MAP]
//
// Prints "map_rss_mb N", "peak_rss_mb N" and "frames_before_map N". Goal: at most 40 MB at 1080x1920.
#include "LauncherRun.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status ("VmRSS", "VmHWM") in megabytes, or -1.
double statusMegabytes(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024; // kB
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    bench::LauncherRun::Setup setup;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &setup.width, &setup.height) != 2) {
        std::fprintf(stderr, "usage: bench_map_memory [WIDTHxHEIGHT] [SECONDS_ON_THE_MAP]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 4;
    bench::LauncherRun run(setup);
    if (!run.error().empty()) {
        std::fprintf(stderr, "bench_map_memory: %s\n", run.error().c_str());
        return 1;
    }
    if (!run.runUntil("map", 20000, 0)) {
        std::fprintf(stderr, "bench_map_memory: the robot did not reach the map (last: %s)\n", run.screen().c_str());
        return 1;
    }
    const int framesBeforeMap = run.framesRun();
    run.stopRobot();
    for (int i = 0; i < seconds * 60; ++i)
        run.frame();
    if (!run.shows("map")) {
        std::fprintf(stderr, "bench_map_memory: the map went (now: %s)\n", run.screen().c_str());
        return 1;
    }
    std::printf("map_rss_mb %.1f\npeak_rss_mb %.1f\nframes_before_map %d\n", statusMegabytes("VmRSS"), statusMegabytes("VmHWM"),
        framesBeforeMap);
    return 0;
}
