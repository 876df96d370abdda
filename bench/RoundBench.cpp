// One frame of a block round with a card in flight: the scheduler's tick (the flight, the
// judgement, the background) plus the traversal of the round's display list, at 540 x 960.
#include "BenchScene.h"
#include "FlyingCardRound.h"

#include "runtime/DrawList.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RoundFrameWithACardInFlight(benchmark::State& state)
{
    bench::FlyingCardRound round(540, 960);
    if (!round.error().empty()) {
        state.SkipWithError(round.error().c_str());
        return;
    }
    bench::CountingCanvas canvas;
    int frames = 0;
    for (auto _ : state) {
        round.tick();
        rt::drawDisplayList(round.stage(), canvas);
        if (++frames % bench::FlyingCardRound::kFramesPerThrow == 0) {
            state.PauseTiming();
            round.throwAgain();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(canvas.checksum);
    state.counters["texts_drawn"] = double(canvas.texts) / double(frames);
    state.counters["card_moving"] = round.cardMoving() ? 1 : 0;
}
BENCHMARK(BM_RoundFrameWithACardInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
