// The whole drawing of a frame through SDL's software renderer, headless, for the same 500-object
// scene as FrameBench: what a phone-sized stage costs the desktop and the tests per frame.
#include "AllocationCounter.h"
#include "BenchScene.h"

#include "runtime/Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kFrameDt = 1.0 / 60.0;

void BM_RenderFrameSoftware(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    bench::BenchScene scene(50);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, scene.stage->stageWidth(), scene.stage->stageHeight(), SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdlRenderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!sdlRenderer) {
        state.SkipWithError(SDL_GetError());
    } else {
        rt::Renderer renderer(sdlRenderer);
        for (int i = 0; i < 60; ++i) {
            scene.scheduler.tick(kFrameDt);
            renderer.render(*scene.stage);
        }
        size_t allocations = 0;
        {
            bench::AllocationScope scope;
            for (int i = 0; i < 100; ++i) {
                scene.scheduler.tick(kFrameDt);
                renderer.render(*scene.stage);
            }
            allocations = scope.count();
        }
        // Reported, not enforced: SDL's own command queue is outside our control.
        state.counters["allocs_per_100_frames"] = double(allocations);
        for (auto _ : state) {
            scene.scheduler.tick(kFrameDt);
            renderer.render(*scene.stage);
            SDL_RenderFlush(sdlRenderer);
        }
    }
    if (sdlRenderer)
        SDL_DestroyRenderer(sdlRenderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_RenderFrameSoftware)->Unit(benchmark::kMillisecond);

} // namespace
