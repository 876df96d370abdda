// One frame of the runtime without SDL: the scheduler's tick plus the display-list traversal of a
// 500-object scene with 50 running tweens. Steady-state frames must not touch the heap: a frame
// that allocates costs jitter on phones, and it would grow with every screen the app adds.
#include "AllocationCounter.h"
#include "BenchScene.h"

#include "runtime/DrawList.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kFrameDt = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;
constexpr int kCountedFrames = 1000;

void runOneFrame(bench::BenchScene& scene, bench::CountingCanvas& canvas)
{
    scene.scheduler.tick(kFrameDt);
    rt::drawDisplayList(*scene.stage, canvas);
}

void BM_Frame500Objects50Tweens(benchmark::State& state)
{
    bench::BenchScene scene(50);
    bench::CountingCanvas canvas;
    for (int i = 0; i < kWarmUpFrames; ++i)
        runOneFrame(scene, canvas);

    size_t allocations = 0;
    {
        bench::AllocationScope scope;
        for (int i = 0; i < kCountedFrames; ++i)
            runOneFrame(scene, canvas);
        allocations = scope.count();
    }
    state.counters["objects"] = double(scene.objectCount);
    state.counters["tweens"] = double(scene.scheduler.tweenCount());
    state.counters["allocs_per_1000_frames"] = double(allocations);
    if (allocations != 0) {
        state.SkipWithError("steady-state frames allocate on the heap");
        return;
    }

    size_t verticesBefore = canvas.vertices;
    for (auto _ : state)
        runOneFrame(scene, canvas);
    benchmark::DoNotOptimize(canvas.checksum);
    state.counters["vertices_per_frame"] = double(canvas.vertices - verticesBefore) / double(state.iterations());
}
BENCHMARK(BM_Frame500Objects50Tweens)->Unit(benchmark::kMicrosecond);

// The traversal alone, to tell drawing cost from scheduling cost.
void BM_Draw500Objects(benchmark::State& state)
{
    bench::BenchScene scene(0);
    bench::CountingCanvas canvas;
    rt::drawDisplayList(*scene.stage, canvas);
    for (auto _ : state)
        rt::drawDisplayList(*scene.stage, canvas);
    benchmark::DoNotOptimize(canvas.checksum);
}
BENCHMARK(BM_Draw500Objects)->Unit(benchmark::kMicrosecond);

} // namespace
