// Going to the background and coming back: the running-time events, the reset after 20 minutes
// counted from the launch or the last reset, and the reset of a level in progress.
//
// While the app is in the background it gets no frames, so the tests move the clock on by itself.
#include "AppFixture.h"

#include "runtime/Clock.h"
#include "runtime/Storage.h"

#include <gtest/gtest.h>

namespace {

using qztest::AppFixture;
using qztest::DecodedHit;

std::vector<DecodedHit> appEvents(AppFixture& app, const std::string& action)
{
    std::vector<DecodedHit> out;
    for (auto& hit : app.hits("event"))
        if (hit["ec"] == "App" && hit["ea"] == action)
            out.push_back(hit);
    return out;
}

// Moves the clock so that exactly `seconds` have passed since the app's launch time.
void awayUntil(AppFixture& app, double seconds)
{
    double elapsedMs = app.h.clock().nowMs() - app.main->launchTime;
    app.h.clock().advanceMs(seconds * 1000 - elapsedMs);
}

TEST(Lifecycle, ActivationReportsTheWholeSecondsSinceLaunchAndResetsAfterTwentyMinutes)
{
    struct Case {
        double seconds;
        bool reported;
        const char* value;
        bool reset;
    };
    const Case cases[] = {
        { 0.5, false, "", false },
        { 1.0, false, "", false }, // one second or less: nothing at all
        { 1.5, true, "1", false },
        { 90.7, true, "90", false },
        { 600, true, "600", false },
        { 20 * 60, true, "1200", false }, // exactly 20 minutes is not more than 20
        { 21 * 60, true, "1260", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        AppFixture app;
        app.start();
        double launchedAt = app.main->launchTime;
        ASSERT_GE(launchedAt, 0);
        app.h.lifecycle().deactivate();
        awayUntil(app, c.seconds);
        app.h.lifecycle().activate();

        auto events = appEvents(app, "Activate");
        ASSERT_EQ(events.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(events[0]["el"], "running time");
            EXPECT_EQ(events[0]["ev"], c.value);
        }
        EXPECT_EQ(app.main->launchTime, c.reset ? app.h.clock().nowMs() : launchedAt);
    }
}

TEST(Lifecycle, TheTwentyMinutesCountFromTheLastResetNotFromTheAbsence)
{
    AppFixture app;
    app.start();
    ASSERT_TRUE(app.loadContent());
    // 21 minutes of use, then a few seconds away: the return still resets.
    awayUntil(app, 21 * 60);
    app.h.lifecycle().deactivate();
    app.h.clock().advanceMs(3000);
    app.h.lifecycle().activate();
    double resetAt = app.main->launchTime;
    EXPECT_EQ(resetAt, app.h.clock().nowMs());
    ASSERT_EQ(appEvents(app, "Activate").size(), 1u);
    EXPECT_EQ(appEvents(app, "Activate")[0]["ev"], "1263");

    // Going away at once after the reset is not worth a report; five minutes later the time
    // counts from the reset.
    app.h.lifecycle().deactivate();
    app.h.clock().advanceMs(5 * 60 * 1000);
    app.h.lifecycle().activate();
    EXPECT_EQ(app.main->launchTime, resetAt) << "no second reset";
    ASSERT_EQ(appEvents(app, "Activate").size(), 2u);
    EXPECT_EQ(appEvents(app, "Activate")[1]["ev"], "300");
    auto deactivations = appEvents(app, "Deactivate");
    ASSERT_EQ(deactivations.size(), 1u);
    EXPECT_EQ(deactivations[0]["ev"], "1260");
}

TEST(Lifecycle, DeactivationReportsAfterAThirdOfASecondAndChangesNothingElse)
{
    struct Case {
        double seconds;
        const char* value; // null: nothing sent
    };
    const Case cases[] = { { 0.2, nullptr }, { 0.3, nullptr }, { 0.31, "0" }, { 75.9, "75" }, { 30 * 60, "1800" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        AppFixture app;
        app.start();
        double launchedAt = app.main->launchTime;
        std::string before = app.h.storage().readText(qz::qzAppState::kUserDataFile).value_or("");
        size_t hitsBefore = app.hits().size();
        awayUntil(app, c.seconds);
        app.h.lifecycle().deactivate();

        auto events = appEvents(app, "Deactivate");
        if (c.value) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0]["el"], "running time");
            EXPECT_EQ(events[0]["ev"], c.value);
        } else {
            EXPECT_TRUE(events.empty());
        }
        EXPECT_EQ(app.hits().size(), hitsBefore + (c.value ? 1 : 0));
        EXPECT_EQ(app.main->launchTime, launchedAt) << "only a return resets";
        EXPECT_EQ(app.h.storage().readText(qz::qzAppState::kUserDataFile).value_or(""), before) << "nothing is saved on the way out";
    }
}

TEST(Lifecycle, AResetDuringALevelStartsTheDailyCountAgainAndQuitsTheLevel)
{
    AppFixture app;
    app.start();
    ASSERT_TRUE(app.loadContent());
    qz::qzAppState& state = app.state();

    // What a quit from a fresh count leaves behind (a quit itself counts toward the daily limit).
    state.IN_GAME = true;
    state.DAILY_LEVELS_PLAYED = 0;
    app.main->eQuitGame();
    int afterPlainQuit = state.DAILY_LEVELS_PLAYED;
    ASSERT_FALSE(state.IN_GAME);

    state.IN_GAME = true;
    state.DAILY_LEVELS_PLAYED = 4;
    awayUntil(app, 25 * 60);
    app.h.lifecycle().activate();
    EXPECT_FALSE(state.IN_GAME) << "the level was quit";
    EXPECT_EQ(state.DAILY_LEVELS_PLAYED, afterPlainQuit) << "the count started again before the quit was counted";
    EXPECT_EQ(app.main->launchTime, app.h.clock().nowMs());
}

TEST(Lifecycle, AnAppThatIsGoneHearsNoMoreActivations)
{
    AppFixture app;
    app.start();
    size_t hits = app.hits().size();
    app.h.setRoot(nullptr);
    app.main.reset();
    app.h.clock().advanceMs(30 * 60 * 1000);
    app.h.lifecycle().activate();
    app.h.lifecycle().deactivate();
    EXPECT_EQ(app.h.analytics().hits.size(), hits);
}

} // namespace
