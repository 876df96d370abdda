// Stepping many tweens in one scheduler tick, and proof that steady ticks do not allocate.
#include "AllocationCounter.h"

#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kFrameDt = 1.0 / 60.0;

void BM_TickTweens(benchmark::State& state)
{
    const int count = int(state.range(0));
    rt::Scheduler scheduler;
    std::vector<rt::DisplayObjectPtr> targets;
    targets.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        targets.push_back(rt::make<rt::DisplayObject>("target"));
        // Durations run from 0.3 s (i % 50 = 0) to 0.79 s (i % 50 = 49), and the eases cycle
        // through the enum up to BounceInOut.
        scheduler.tween(targets.back(), 0.3 + 0.01 * (i % 50))
            .to(rt::TweenProp::X, 100)
            .to(rt::TweenProp::Alpha, 0.5)
            .ease(rt::Ease(i % (int(rt::Ease::BounceInOut) + 1)))
            .repeat(-1)
            .yoyo();
    }
    // These 60 ticks simulate one second, longer than the longest duration of 0.79 s, so what the
    // first pass allocates stays out of the count.
    for (int i = 0; i < 60; ++i)
        scheduler.tick(kFrameDt);

    size_t allocations = 0;
    {
        bench::AllocationScope scope;
        for (int i = 0; i < 100; ++i)
            scheduler.tick(kFrameDt);
        // Read into a plain local inside the scope, since storing a benchmark counter may itself
        // allocate.
        allocations = scope.count();
    }
    state.counters["allocs_per_100_ticks"] = double(allocations);
    if (allocations != 0) {
        state.SkipWithError("steady-state ticks allocate on the heap");
        return;
    }
    for (auto _ : state)
        scheduler.tick(kFrameDt);
    benchmark::DoNotOptimize(targets.front()->x);
    // Each iteration counts as `count` items, so with 1000 tweens the reported rate is tweens
    // stepped per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_TickTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
