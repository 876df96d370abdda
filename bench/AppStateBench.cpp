// The user-data file is rewritten whole, atomically, for every block cleared: this measures one
// such rewrite of a document that holds 200 level records.
#include "runtime/AppLifecycle.h"
#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/Http.h"
#include "runtime/Input.h"
#include "runtime/PlatformServices.h"
#include "runtime/Runtime.h"
#include "runtime/Scheduler.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/Storage.h"
#include "state/qzAppState.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// Holds what a Runtime needs for one benchmark, over a temporary directory. Members are built in
// declaration order and later ones are given earlier ones: dir comes before storage, stage before
// input, http before analytics, and runtime last.
struct BenchServices {
    BenchServices()
        : dir(makeDir())
        , storage(dir)
        , stage(rt::make<rt::Stage>(640, 960))
        , input(*stage)
        , analytics(http)
        , runtime { *stage, scheduler, clock, clock, http, storage, sound, device, random, notifications, rating, urls, analytics,
            input, lifecycle, "" }
    {
    }
    ~BenchServices() { std::filesystem::remove_all(dir); }

    static std::string makeDir()
    {
        // mkdtemp replaces the X's in place, so it needs a writable string; on failure it returns
        // null and a relative directory name is used.
        std::string pattern = (std::filesystem::temp_directory_path() / "qz-bench-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string("qz-bench-data");
    }

    std::string dir;
    rt::ManualClock clock;
    rt::Scheduler scheduler;
    rt::HttpClient http;
    rt::Storage storage;
    rt::SoundPlayer sound;
    rt::DesktopDevice device { "en-US" };
    rt::Random random { 1 };
    rt::DesktopNotifications notifications;
    rt::DesktopRatingPrompt rating;
    rt::DesktopUrlOpener urls;
    std::shared_ptr<rt::Stage> stage;
    rt::InputAdapter input;
    rt::HttpAnalyticsTransport analytics;
    rt::AppLifecycle lifecycle;
    rt::Runtime runtime;
};

void BM_AddBlockClearTimeWith200Scores(benchmark::State& state)
{
    BenchServices services;
    qz::qzAppState appState(services.runtime);
    appState.initialise([] { });
    // Fills the document before timing starts. The second argument runs from 30 to 69, the third
    // from 0 to 3, and the fourth is 0 or 1: level 45 gets 35, 1 and 1.
    for (int level = 1; level <= 200; ++level)
        appState.updateLevelScore(level, 30 + level % 40, level % 4, level % 2, -1);
    for (auto _ : state)
        appState.addBlockClearTime(1.5);
    // Read after the loop, so this is the size the timed calls left behind; the dereference needs
    // the file to exist.
    state.counters["file_bytes"] = double(services.storage.readText(qz::qzAppState::kUserDataFile)->size());
}
BENCHMARK(BM_AddBlockClearTimeWith200Scores)->Unit(benchmark::kMicrosecond);

} // namespace
