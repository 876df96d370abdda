// The real block round at phone resolution (1080 x 1920), drawn whole by the software renderer
// every frame while a card flies: the app's own round and card (content from a loopback table
// host, the card thrown by a real touch), tick plus render. Goal: at most 2 ms a frame.
// bench_app_screen measures the whole screen as the app shows it, the round at rest.
//
// With QZ_SCREENSHOT_DIR set, one frame of the flight is saved there as block_round_real.png.
#include "FlyingCardRound.h"
#include "SoftwareTarget.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_RealRoundFrameSoftware(benchmark::State& state)
{
    bench::FlyingCardRound round(1080, 1920);
    if (!round.error().empty()) {
        state.SkipWithError(round.error().c_str());
        return;
    }
    rt::test::SoftwareTarget target(1080, 1920);
    for (int i = 0; i < 5; ++i) { // past the first frames, which rasterise text and artwork
        round.tick();
        target.render(round.stage());
    }
    if (const char* dir = std::getenv("QZ_SCREENSHOT_DIR"))
        target.renderer->savePng(std::string(dir) + "/block_round_real.png");
    int frames = 0;
    for (auto _ : state) {
        round.tick();
        target.render(round.stage());
        if (++frames % bench::FlyingCardRound::kFramesPerThrow == 0) {
            state.PauseTiming();
            round.throwAgain();
            state.ResumeTiming();
        }
    }
    state.counters["card_moving"] = round.cardMoving() ? 1 : 0;
}
BENCHMARK(BM_RealRoundFrameSoftware)->Unit(benchmark::kMillisecond);

} // namespace
