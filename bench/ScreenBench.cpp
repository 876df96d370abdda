// One full software-rendered frame at phone resolution (1080 x 1920) of the loading overlay, a
// message and a block round with a card in flight (the stand-ins of ScreenScenes.h): tick, draw,
// flush. Goal: each at most 2 ms.
//
// With QZ_SCREENSHOT_DIR set, each scene's first measured frame is also saved there as
// <scene>.png, so the same program shows what it measured (and before/after pictures compare).
#include "ScreenScenes.h"

#include "runtime/AssetsDirectory.h"
#include "runtime/Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

void BM_ScreenFrame(benchmark::State& state, bench::ScreenKind kind)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        bench::ScreenScene scene(kind, kWidth, kHeight, rt::defaultAssetsDirectory());
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        SDL_Renderer* sdlRenderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!sdlRenderer) {
            state.SkipWithError(SDL_GetError());
        } else {
            rt::Renderer renderer(sdlRenderer);
            // Past the first frames, which rasterise the text and artwork.
            for (int i = 0; i < 30; ++i) {
                scene.step();
                renderer.render(*scene.stage);
                SDL_RenderFlush(sdlRenderer);
            }
            if (const char* dir = std::getenv("QZ_SCREENSHOT_DIR"))
                renderer.savePng(std::string(dir) + "/" + bench::screenName(kind) + ".png");
            for (auto _ : state) {
                scene.step();
                renderer.render(*scene.stage);
                SDL_RenderFlush(sdlRenderer);
            }
            SDL_DestroyRenderer(sdlRenderer);
        }
        if (window)
            SDL_DestroyWindow(window);
    }
    SDL_Quit();
}

BENCHMARK_CAPTURE(BM_ScreenFrame, loading, bench::ScreenKind::Loading)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, message, bench::ScreenKind::Message)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, block_round, bench::ScreenKind::BlockRound)->Unit(benchmark::kMillisecond);

} // namespace
