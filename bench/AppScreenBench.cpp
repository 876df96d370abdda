// Frames of the app's real screens at phone resolution (1080x1920) with the software renderer:
// the launcher's headless run of the demo content in this process (LauncherRun.h), the robot
// player taking it from a first start to the screen as a trainee would, then stopped there.
// Each iteration is one frame's tick + draw + present (manual time: nothing else is timed).
//
//  steady/<screen>  frames of the screen once its entrance is over (2 s after it appeared), as it
//                   stands or animates by itself. Every frame is drawn, as after any change.
//  first/<screen>   the slowest frame of the screen's first second: the frame in which it appears
//                   and those in which its parts first fade in (the robot goes on playing). Each
//                   repetition is a fresh run, drawn from 150 frames before the screen (the
//                   renderer drops what went unused for 120 frames, so its caches are as in a
//                   run that drew everything).
//  map scrolling, map new segment: a finger holds the map and moves it up and down; each
//                   iteration is the next frame of that kind (a new segment: one came into view).
//  block_round_played: the frames of block rounds while the robot plays their cards.
//  menu: the menu button on the map tapped.  loading: a content host that never answers.
//  language menu: the menu's language entry, as the robot's tour of the menu opens it at the end.
//
// Goal: every steady screen at most 2 ms (median_ms), every first frame at most 16.7 ms.
// With QZ_SCREENSHOT_DIR set, each steady screen's first timed frame is saved there as PNG.
#include "LauncherRun.h"
#include "SilentPort.h"

#include "runtime/DisplayObject.h"
#include "runtime/Input.h"
#include "runtime/Clock.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::FrameTime;
using bench::LauncherRun;

constexpr int kSettleFrames = 120;
constexpr int kSteadyFrames = 240;
constexpr int kSteadyRuns = 3;
constexpr int kFirstFrameRuns = 5;
constexpr int kEntranceFrames = 60;
constexpr int kDrawnBeforeFirst = 150;
constexpr int kRouteFrames = 40000; // the quiz, the furthest screen, is 11,000 frames in
constexpr int kTouchId = 3;

void skip(benchmark::State& state, const std::string& why) { state.SkipWithError(why.c_str()); }

// The frames' median and maximum, beside Google Benchmark's mean.
class FrameStats {
public:
    void add(double ms) { m_ms.push_back(ms); }
    void report(benchmark::State& state)
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        state.counters["median_ms"] = m_ms[m_ms.size() / 2];
        state.counters["max_ms"] = m_ms.back();
    }

private:
    std::vector<double> m_ms;
};

std::string fileName(std::string screen)
{
    std::replace(screen.begin(), screen.end(), ' ', '_');
    return screen;
}

void screenshot(LauncherRun& run, const std::string& name)
{
    if (const char* dir = std::getenv("QZ_SCREENSHOT_DIR"))
        run.screenshot(std::string(dir) + "/" + fileName(name) + ".png");
}

// Plays from the first start to the screen, undrawn, then stops the robot there and lets the
// screen's entrance finish.
bool reach(benchmark::State& state, LauncherRun& run, const std::string& screen)
{
    if (!run.error().empty()) {
        skip(state, run.error());
        return false;
    }
    if (!run.runUntil(screen, kRouteFrames, INT_MAX)) {
        skip(state, "the robot did not reach the " + screen + " (last: " + run.screen() + ")");
        return false;
    }
    run.stopRobot();
    // The map may still be scrolling to the current level then.
    for (int i = 0; i < kSettleFrames || (i < 4 * kSettleFrames && run.screen() != screen); ++i)
        run.frame();
    if (run.screen() != screen) {
        skip(state, "the " + screen + " went by itself (now: " + run.screen() + ")");
        return false;
    }
    return true;
}

// Times frames of `screen`; `beforeFrame` acts before each. With `othersBetween`, frames that show
// something else are run but not timed; otherwise one of them ends the benchmark with an error.
void timeFrames(benchmark::State& state, LauncherRun& run, const std::string& screen,
    const std::function<void()>& beforeFrame = nullptr, bool othersBetween = false)
{
    FrameStats stats;
    bool shot = false;
    for (auto _ : state) {
        FrameTime t;
        for (int tries = 0; tries < 600; ++tries) {
            if (beforeFrame)
                beforeFrame();
            t = run.frame();
            if (run.screen() == screen || !othersBetween)
                break;
        }
        if (run.screen() != screen) {
            skip(state, "the frames left the " + screen + " (now: " + run.screen() + ")");
            break;
        }
        state.SetIterationTime(t.totalMs() / 1000);
        stats.add(t.totalMs());
        if (!shot)
            screenshot(run, screen);
        shot = true;
    }
    stats.report(state);
}

void steady(benchmark::State& state, const std::string& screen)
{
    LauncherRun run({});
    if (reach(state, run, screen))
        timeFrames(state, run, screen);
}

// The robot goes on playing: its cards held, thrown and flying.
void playing(benchmark::State& state, const std::string& screen)
{
    LauncherRun run({});
    if (!run.error().empty() || !run.runUntil(screen, kRouteFrames, INT_MAX)) {
        skip(state, run.error().empty() ? "the robot did not reach the " + screen : run.error());
        return;
    }
    timeFrames(state, run, screen, nullptr, true);
}

void first(benchmark::State& state, const std::string& screen)
{
    // How many frames the route takes: the runs are seeded and stepped, so every run takes it.
    static std::map<std::string, int> routeFrames;
    if (!routeFrames.count(screen)) {
        LauncherRun dry({});
        if (!dry.error().empty() || !dry.runUntil(screen, kRouteFrames, INT_MAX)) {
            skip(state, "the robot did not reach the " + screen + " (last: " + dry.screen() + ")");
            return;
        }
        routeFrames[screen] = dry.framesRun();
    }
    const int frames = routeFrames[screen];
    for (auto _ : state) {
        LauncherRun run({});
        FrameTime t;
        if (!run.runUntil(screen, frames, frames - kDrawnBeforeFirst, &t) || run.framesRun() != frames) {
            skip(state, "the route to the " + screen + " changed between runs");
            break;
        }
        // What fades in after the first frame is rasterised when it first shows.
        double slowest = t.totalMs();
        for (int i = 1; i < kEntranceFrames; ++i) {
            FrameTime next = run.frame();
            if (run.shows(screen))
                slowest = std::max(slowest, next.totalMs());
        }
        state.SetIterationTime(slowest / 1000);
    }
}

// A finger down in the middle of the map, moving it up and down by 700 px a second.
void mapUnderFinger(benchmark::State& state, const std::string& frameKind)
{
    LauncherRun run({});
    if (!reach(state, run, "map"))
        return;
    rt::Runtime& rt = run.runtime();
    const rt::Point centre { rt.stage.stageWidth() / 2.0, rt.stage.stageHeight() / 2.0 };
    rt.input.touchBegin(kTouchId, centre, rt.clock.nowMs());
    int step = 0;
    auto move = [&] {
        const double phase = std::fmod(++step / 120.0, 1.0); // a round trip in two seconds
        const double offset = 700 * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        rt.input.touchMove(kTouchId, { centre.x, centre.y + offset }, rt.clock.nowMs());
    };
    timeFrames(state, run, frameKind, move, true);
}

// The menu button on the still map, tapped.
void menu(benchmark::State& state, bool firstFrame)
{
    LauncherRun run({});
    if (!reach(state, run, "map"))
        return;
    rt::DisplayObject* button = run.find("bMenu");
    if (!button) {
        skip(state, "no menu button on the map");
        return;
    }
    const rt::Point at = LauncherRun::centreOf(*button);
    rt::Runtime& rt = run.runtime();
    rt.input.touchBegin(kTouchId, at, rt.clock.nowMs());
    run.frame();
    rt.input.touchEnd(kTouchId, at, rt.clock.nowMs());
    FrameTime t;
    if (!run.runUntil("menu", 120, 0, &t)) {
        skip(state, "the menu did not open (now: " + run.screen() + ")");
        return;
    }
    if (firstFrame) {
        double slowest = t.totalMs();
        for (int i = 1; i < kEntranceFrames; ++i)
            slowest = std::max(slowest, run.frame().totalMs());
        for (auto _ : state)
            state.SetIterationTime(slowest / 1000);
        return;
    }
    for (int i = 0; i < kSettleFrames; ++i)
        run.frame();
    timeFrames(state, run, "menu");
}

// The loading overlay, while the content host takes the request and never answers.
void loading(benchmark::State& state)
{
    bench::SilentPort port;
    LauncherRun::Setup setup;
    setup.masterUrl = port.url();
    setup.waitForHttp = false;
    LauncherRun run(setup);
    if (!run.error().empty() || port.url().empty()) {
        skip(state, run.error().empty() ? "no loopback port" : run.error());
        return;
    }
    run.stopRobot();
    for (int i = 0; i < kSettleFrames; ++i)
        run.frame();
    timeFrames(state, run, "loading");
}

// Each repetition is a fresh run: its mean, and the median and slowest of its frames as counters.
void steadyFrames(benchmark::internal::Benchmark* b, int frames = kSteadyFrames)
{
    b->Iterations(frames)->Repetitions(kSteadyRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The screens in the order a first start meets them (the waves and the quiz later on, the
// language menu in the robot's tour of the menu once every level is played).
const char* const kScreens[] = { "onboarding", "mood", "intake", "map", "tutorial", "message", "block round", "result view",
    "assessment", "message with scale", "toolbox", "memory", "waves", "quiz", "language menu" };

[[maybe_unused]] const bool registered = [] {
    for (const char* screen : kScreens) {
        steadyFrames(benchmark::RegisterBenchmark(("steady/" + fileName(screen)).c_str(), steady, std::string(screen)));
        benchmark::RegisterBenchmark(("first/" + fileName(screen)).c_str(), first, std::string(screen))
            ->Iterations(1)
            ->Repetitions(kFirstFrameRuns)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    steadyFrames(benchmark::RegisterBenchmark("steady/block_round_played", playing, std::string("block round")));
    // New segments come into view a few times a round trip.
    for (const char* kind : { "map scrolling", "map new segment" })
        steadyFrames(benchmark::RegisterBenchmark(("steady/" + fileName(kind)).c_str(), mapUnderFinger, std::string(kind)),
            kind == std::string("map scrolling") ? kSteadyFrames : 40);
    steadyFrames(benchmark::RegisterBenchmark("steady/menu", menu, false));
    benchmark::RegisterBenchmark("first/menu", menu, true)
        ->Iterations(1)
        ->Repetitions(kFirstFrameRuns)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    steadyFrames(benchmark::RegisterBenchmark("steady/loading", loading));
    return true;
}();

} // namespace
