// One frame of a block round with a card in flight: the scheduler's tick (the flight, the
// judgement, the background) plus the traversal of the round's display list. The real app, its
// content from a loopback table host, the card thrown by a real touch.
#include "BenchScene.h"
#include "RoundFixture.h"

#include "runtime/DrawList.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RoundFrameWithACardInFlight(benchmark::State& state)
{
    qztest::HarnessOptions options;
    options.width = 540;
    options.height = 960;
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
    bench::CountingCanvas canvas;
    auto fling = [&] {
        // A negative card thrown downwards stays in play; it is thrown again every 50 frames.
        f.flickCard({ 300, 2800 }, 0.05);
    };
    fling();
    int frames = 0;
    for (auto _ : state) {
        f.app.h.scheduler().tick(1.0 / 60);
        rt::drawDisplayList(f.app.h.stage(), canvas);
        if (++frames % 50 == 0) {
            state.PauseTiming();
            f.settle();
            fling();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(canvas.checksum);
    state.counters["texts_drawn"] = double(canvas.texts) / double(frames);
    state.counters["card_moving"] = f.card() && f.card()->motion && !f.card()->motion->isDead() ? 1 : 0;
}
BENCHMARK(BM_RoundFrameWithACardInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
