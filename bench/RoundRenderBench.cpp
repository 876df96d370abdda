// The real block round at phone resolution (1080 x 1920), drawn whole by the software renderer
// every frame while a card flies: the app's own round and card (content from a loopback table
// host, the card thrown by a real touch), tick plus render. Goal: at most 2 ms a frame.
// bench_screen measures stand-ins of the same composition that also build against older trees.
//
// With QZ_SCREENSHOT_DIR set, one frame of the flight is saved there as block_round_real.png.
#include "RoundFixture.h"
#include "SoftwareTarget.h"

#include "game/qzBlock.h"
#include "runtime/Tween.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_RealRoundFrameSoftware(benchmark::State& state)
{
    qztest::HarnessOptions options;
    options.width = 1080;
    options.height = 1920;
    qztest::RoundFixture f(qztest::RoundFixture::levels({ { "num correct", "50" }, { "positive ratio", "0" } }), options);
    if (!f.startLevel(1)) {
        state.SkipWithError("the level did not start");
        return;
    }
    f.app.h.advanceSeconds(1.2);
    if (!f.card()) {
        state.SkipWithError("no card");
        return;
    }
    // A negative card thrown downwards stays in play; it is thrown again every 50 frames.
    auto fling = [&] { f.flickCard({ 600, 5600 }, 0.05); };
    fling();
    rt::test::SoftwareTarget target(1080, 1920);
    for (int i = 0; i < 5; ++i) { // past the first frames, which rasterise text and artwork
        f.app.h.scheduler().tick(1.0 / 60);
        target.render(f.app.h.stage());
    }
    if (const char* dir = std::getenv("QZ_SCREENSHOT_DIR"))
        target.renderer->savePng(std::string(dir) + "/block_round_real.png");
    int frames = 0;
    for (auto _ : state) {
        f.app.h.scheduler().tick(1.0 / 60);
        target.render(f.app.h.stage());
        if (++frames % 50 == 0) {
            state.PauseTiming();
            f.settle();
            fling();
            state.ResumeTiming();
        }
    }
    state.counters["card_moving"] = f.card() && f.card()->motion && !f.card()->motion->isDead() ? 1 : 0;
}
BENCHMARK(BM_RealRoundFrameSoftware)->Unit(benchmark::kMillisecond);

} // namespace
