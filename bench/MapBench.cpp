// The level map of the real app with a table of 200 levels, its content from a loopback table
// host: building the whole map (segments, backdrops, the move to the start position), and one
// frame while it scrolls (the scheduler's tick plus the traversal of the display list).
#include "BenchScene.h"
#include "MapFixture.h"

#include "runtime/DrawList.h"
#include "runtime/Renderer.h"
#include "state/qzAppState.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kLevels = 200;

std::vector<qztest::MapFixture::Row> levels()
{
    std::vector<qztest::MapFixture::Row> rows = qztest::MapFixture::plainLevels(kLevels);
    for (int i = 0; i < kLevels; ++i) {
        if (i % 10 == 4) {
            rows[size_t(i)]["is assessment"] = "yes";
            rows[size_t(i)]["as range"] = "0,10,30";
        }
        if (i % 7 == 0)
            rows[size_t(i)]["is major"] = "yes";
        if (i % 25 == 12)
            rows[size_t(i)]["relevancy group"] = "sleep";
    }
    return rows;
}

qztest::HarnessOptions phone()
{
    qztest::HarnessOptions options;
    options.width = 1080;
    options.height = 1920;
    return options;
}

// Half the levels played, with stars, crowns and results.
void playHalf(qz::qzAppState& s)
{
    s.UNLOCKED_LEVEL = kLevels / 2;
    s.LAST_LEVEL = kLevels / 2 - 1;
    for (int level = 1; level < kLevels / 2; ++level)
        s.updateLevelScore(level, 20, level % 4, level % 3 == 0 ? 1 : 0, level % 10 == 5 ? level % 31 : -1);
}

void BM_MapBuild200Levels(benchmark::State& state)
{
    qztest::MapFixture f(levels(), phone());
    if (!f.load()) {
        state.SkipWithError("the content did not load");
        return;
    }
    playHalf(f.state());
    for (auto _ : state) {
        auto map = std::make_shared<qz::qzMap>(*f.app.main, f.app.main->content.levels);
        f.app.main->addChild(map);
        benchmark::DoNotOptimize(map->currentMapPosition);
        state.PauseTiming();
        f.app.main->removeMap();
        map.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapBuild200Levels)->Unit(benchmark::kMillisecond);

void BM_MapScrollingFrame(benchmark::State& state)
{
    qztest::MapFixture f(levels(), phone());
    if (!f.load()) {
        state.SkipWithError("the content did not load");
        return;
    }
    playHalf(f.state());
    qz::qzMap& map = f.openMap();
    f.settle();
    bench::CountingCanvas canvas;
    // Back and forth along the column: each scroll is the longest, two seconds.
    int target = 1;
    auto scroll = [&] {
        target = target == 1 ? kLevels : 1;
        map.mapScarollTo(target);
    };
    scroll();
    int frames = 0;
    for (auto _ : state) {
        f.app.h.scheduler().tick(1.0 / 60);
        rt::drawDisplayList(f.app.h.stage(), canvas);
        ++frames;
        if (!map.inPositionTween) {
            state.PauseTiming();
            scroll();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(canvas.checksum);
    state.counters["texts_drawn"] = double(canvas.texts) / double(frames);
    state.counters["svgs_drawn"] = double(canvas.svgs) / double(frames);
}
BENCHMARK(BM_MapScrollingFrame)->Unit(benchmark::kMicrosecond);

// The same scroll drawn by SDL's software renderer at 540x960, a few levels at a time as a user
// moves about: the frames in which new segments come into view rasterise their artwork and text,
// so the slowest frame is reported beside the typical one.
void BM_MapScrollingFrameRendered(benchmark::State& state)
{
    qztest::HarnessOptions options;
    options.width = 540;
    options.height = 960;
    qztest::MapFixture f(levels(), options);
    if (!f.load()) {
        state.SkipWithError("the content did not load");
        return;
    }
    playHalf(f.state());
    qz::qzMap& map = f.openMap();
    f.settle();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, options.width, options.height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdlRenderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!sdlRenderer) {
        state.SkipWithError(SDL_GetError());
    } else {
        rt::Renderer renderer(sdlRenderer);
        int target = map.currentMapPosition;
        int step = 6;
        double worst = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            f.app.h.scheduler().tick(1.0 / 60);
            renderer.render(f.app.h.stage());
            SDL_RenderFlush(sdlRenderer);
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!map.inPositionTween) {
                state.PauseTiming();
                if (target + step > kLevels || target + step < 1)
                    step = -step;
                target += step;
                map.mapScarollTo(target);
                state.ResumeTiming();
            }
        }
        state.counters["worst_frame_ms"] = worst;
    }
    if (sdlRenderer)
        SDL_DestroyRenderer(sdlRenderer);
    if (window)
        SDL_DestroyWindow(window);
}
BENCHMARK(BM_MapScrollingFrameRendered)->Unit(benchmark::kMillisecond);

} // namespace
