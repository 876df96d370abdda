// Rounds played on a small fake host instead of the whole app: no qzMain, no content pipeline, no
// content server. What a round asks for comes from a few cells; what it reports is recorded.
#include "FakeScreenHost.h"
#include "Harness.h"
#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"
#include "runtime/Clip.h"
#include "ui/RoundResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using qztest::FakeScreenHost;
using qztest::Harness;

struct FakeHostRound {
    Harness h;
    FakeScreenHost host { h };
    std::shared_ptr<qz::qzGame> round;

    explicit FakeHostRound(int goal)
    {
        host.appState().CURRENT_LEVEL_BLOCKS_GOAL = goal;
        host.levelCells["positive ratio"] = "0.5";
        round = std::make_shared<qz::qzGame>(host);
        h.setRoot(round);
    }
    // The round leaves the stage while its host is still there, as it leaves the app's.
    ~FakeHostRound()
    {
        round.reset();
        h.stage().removeAllChildren();
    }

    // Pulls a helpful card out at the bottom, throws an unhelpful one out over the top.
    void sortCard(bool correctly = true)
    {
        const bool down = round->mc->isPositive == correctly;
        const rt::Point from = Harness::centreOf(*round->mc);
        const double by = down ? h.stage().stageHeight() : -h.stage().stageHeight();
        h.touchDown(from);
        for (int i = 1; i <= 12; ++i)
            h.touchMove({ from.x, from.y + by * i / 12 });
        h.touchUp({ from.x, from.y + by });
    }
};

TEST(FakeHostRound, SortedCardsReachTheGoalAndTheRoundHandsOverOneResultWithItsOwnTime)
{
    FakeHostRound f(3);
    const double start = f.h.clock().nowMs();
    for (int n = 0; n < 3; ++n) {
        f.h.advanceSeconds(1.5);
        ASSERT_NE(f.round->mc, nullptr);
        f.sortCard();
        f.h.advanceSeconds(0.5);
    }
    ASSERT_TRUE(f.h.runUntil([&] { return !f.host.ended.empty(); }, 300)) << f.h.describeTree();
    const double elapsed = (f.h.clock().nowMs() - start) / 1000;
    f.h.advanceSeconds(5);

    ASSERT_EQ(f.host.ended.size(), 1u) << "one result, once";
    EXPECT_EQ(f.host.ended[0].round, f.round.get());
    const qz::RoundResult& result = f.host.ended[0].result;
    EXPECT_DOUBLE_EQ(result.seconds, f.round->gameTotalTime);
    EXPECT_GT(result.seconds, 4.5) << "three cards, 1.5 s apart and more";
    EXPECT_LT(result.seconds, elapsed);
    EXPECT_FALSE(result.skipped);
    EXPECT_FALSE(result.crown);
    EXPECT_TRUE(f.host.assessmentScores.empty()) << "a block round stores no assessment score";

    ASSERT_EQ(f.host.reports.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.host.reports[i].blockNum, int(i) + 1);
        EXPECT_EQ(f.host.reports[i].gameType, "level");
        EXPECT_EQ(f.host.reports[i].numErrors, 0);
    }
    EXPECT_EQ(std::count_if(f.host.events.begin(), f.host.events.end(), [](const std::string& e) { return e.rfind("Block/", 0) == 0; }), 3);
    EXPECT_EQ(std::count(f.host.sounds.begin(), f.host.sounds.end(), "clearall"), 1);
    EXPECT_EQ(f.round->gameCorrectBlocks, 3);
    EXPECT_FALSE(f.round->gameOn);
}

TEST(FakeHostRound, ACardPushedTheWrongWayCountsAnErrorAndNotTheGoal)
{
    FakeHostRound f(2);
    f.h.advanceSeconds(1.5);
    f.sortCard(false);
    f.h.advanceSeconds(1.5);
    EXPECT_EQ(f.round->gameCorrectBlocks, 0);
    ASSERT_NE(f.round->mc, nullptr);
    // Back in the middle, the same card is then sorted correctly: its report has the error.
    f.sortCard();
    f.h.advanceSeconds(0.5);
    EXPECT_EQ(f.round->gameCorrectBlocks, 1);
    ASSERT_EQ(f.host.reports.size(), 1u);
    EXPECT_EQ(f.host.reports[0].numErrors, 1);
    EXPECT_TRUE(f.host.ended.empty());
}

TEST(FakeHostRound, TheResultViewShowsTheStarsAndTheCrownTheHostJudged)
{
    struct Case {
        int stars;
        bool crown;
    };
    for (const Case& c : { Case { 0, false }, Case { 2, true }, Case { 3, false } }) {
        SCOPED_TRACE(c.stars);
        FakeHostRound f(3);
        f.h.advanceSeconds(1);
        f.round->createWinCrown(qz::RoundResult { .seconds = 12.7, .crown = c.crown }, c.stars);
        f.h.advanceSeconds(4);
        auto* view = f.round->childByName("winview")->as<rt::Clip>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(f.round->starsWonInThisGame, c.stars);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(view->partAs<rt::Clip>("star" + std::to_string(k))->currentLabel() == "on", k <= c.stars) << "star " << k;
        EXPECT_NEAR(view->part("crown")->alpha, c.crown ? 1 : 0, 1e-6);
        EXPECT_TRUE(f.host.ended.empty()) << "showing the result reports nothing";
    }
}

} // namespace
