// A whole block round played by touches: the records the research endpoint receives, the events,
// the stored averages, progress and the win, and the rules that pick a card's kind.
#include "RoundFixture.h"

#include "runtime/Input.h"
#include "runtime/Shape.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using qztest::field;
using qztest::RoundFixture;

// Returns the stored file as it is on disk at this moment. A file that cannot be opened gives an
// empty string, so a search in it fails.
std::string userFile(RoundFixture& f)
{
    std::ifstream in(f.app.h.storage().directory() + "/" + qz::qzAppState::kUserDataFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BlockRound, AWholeDemoRoundIsRecordedCardByCardWithTheTouchTimes)
{
    RoundFixture f("");
    f.useDemoContent();
    ASSERT_TRUE(f.startLevel(1));
    auto& h = f.app.h;
    const int goal = int(f.round()->gameGoal);
    // With more than one card, is_last_block is seen both as "0" and as "1" below.
    ASSERT_GT(goal, 1);

    struct Expected {
        double respond, clear;
    };
    std::vector<Expected> expected;
    // The card and its creation time are read anew on each pass and before the touch, because
    // judging a card brings on the next.
    while (f.round()->gameOn && f.card()) {
        h.advanceSeconds(1.1);
        qz::qzBlock& card = *f.card();
        const double created = f.round()->createBlockTime;
        // Touches stamped between frames, as a real screen delivers them.
        const double downAt = h.clock().nowMs() + 7.25;
        rt::Point p = qztest::Harness::centreOf(card);
        h.input().touchBegin(1, p, downAt);
        // y grows downwards, so a positive card is taken down by a screen height and a negative
        // one up by the same.
        double dy = card.isPositive ? f.H() : -f.H();
        for (int i = 1; i <= 6; ++i) {
            h.advanceFrames(1);
            h.input().touchMove(1, { p.x, p.y + dy * i / 6 }, h.clock().nowMs() + 3.5);
        }
        h.input().touchEnd(1, { p.x, p.y + dy }, h.clock().nowMs() + 5.5);
        // The count is read after the finger has lifted but before the next frame, so the check
        // below pins the judgement to that one frame.
        const int before = f.round()->gameCorrectBlocks;
        h.advanceFrames(1);
        ASSERT_EQ(f.round()->gameCorrectBlocks, before + 1) << "the card was not judged on the frame after it was let go";
        // The respond time ends at the touch's own stamp, the clear time at the clock of the
        // judging frame. A card created at 1000 and touched at 2107.25 has a respond time of
        // 1.10725 s.
        expected.push_back({ (downAt - created) / 1000, (h.clock().nowMs() - created) / 1000 });
    }
    ASSERT_TRUE(f.waitForRecords(size_t(goal)));
    // The count without a filter equals the number of cards, so the round sent no record of
    // another kind.
    ASSERT_EQ(f.records().size(), size_t(goal));
    auto records = f.records("level");
    ASSERT_EQ(records.size(), size_t(goal));
    for (int i = 0; i < goal; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field(records[size_t(i)], "block_num"), std::to_string(i + 1));
        EXPECT_EQ(field(records[size_t(i)], "is_last_block"), i + 1 == goal ? "1" : "0");
        EXPECT_EQ(field(records[size_t(i)], "game_type"), "level");
        EXPECT_EQ(field(records[size_t(i)], "num_errors"), "0");
        EXPECT_EQ(field(records[size_t(i)], "num_touches"), "1");
        EXPECT_NEAR(std::stod(field(records[size_t(i)], "time_respond")), expected[size_t(i)].respond, 0.001);
        EXPECT_NEAR(std::stod(field(records[size_t(i)], "time_clear")), expected[size_t(i)].clear, 0.001);
    }
    // Other events arrive at the same endpoint, so the total is only a lower bound. The Block
    // events are counted exactly, one for each card.
    EXPECT_EQ(f.app.hits("event").size() >= size_t(goal), true);
    int blockEvents = 0;
    for (auto& hit : f.app.hits("event"))
        if (hit["ec"] == "Block" && (hit["ea"] == "Approach" || hit["ea"] == "Reject"))
            ++blockEvents;
    EXPECT_EQ(blockEvents, goal);
    EXPECT_EQ(f.app.state().TOTAL_BLOCKS, goal);
    std::string file = userFile(f);
    // The closing quote is part of the search text, so a goal of 6 is not found in a stored 60.
    EXPECT_NE(file.find("<totalblocks num=\"" + std::to_string(goal) + "\""), std::string::npos) << file;
    EXPECT_GT(f.app.state().TOTAL_BLOCKS_AVG, 1.0);
}

TEST(BlockRound, ProgressSquaresTheWinAndTheReportAfterTheWinAnimation)
{
    RoundFixture f(RoundFixture::levels({ { "num correct", "4" } }));
    ASSERT_TRUE(f.startLevel(1));
    auto& h = f.app.h;
    for (int n = 1; n <= 4; ++n) {
        h.advanceSeconds(1.1);
        f.playCardCorrectly();
        // One frame is enough for the card to be judged and its square to exist. The 0.6 s further
        // down lets the square reach its place.
        h.advanceFrames(1);
        auto* square = f.round()->childByName("correct_rect_" + std::to_string(n));
        ASSERT_NE(square, nullptr);
        h.advanceSeconds(0.6);
        // Each square is a quarter of the width, as the goal is 4. On a screen 400 wide, the third
        // stands at x = 200 and is 100 wide.
        EXPECT_NEAR(square->x, f.W() / 4 * (n - 1), 0.01);
        EXPECT_NEAR(square->width(), f.W() / 4, 0.01);
        if (n < 4) {
            // A square is as high as it is wide, so this y stands it on the bottom edge. It is
            // checked only for the squares that come before the win.
            EXPECT_NEAR(square->y, f.H() - f.W() / 4, 0.01);
        }
    }
    EXPECT_FALSE(f.round()->gameOn);
    EXPECT_EQ(f.round()->blocks.size(), 4u) << "no card after the goal";
    EXPECT_NEAR(f.round()->bgshape->colorTransform.redMultiplier, 0, 1e-9) << "the background reached the win colour";
    // endGame follows gameCorrectBlocks x 0.2 s after the win; then the result view.
    EXPECT_EQ(f.round()->childByName("winview"), nullptr);
    h.advanceSeconds(0.3);
    EXPECT_NE(f.round()->childByName("winview"), nullptr);
    EXPECT_EQ(f.app.state().GAME_NUM, 1);
}

TEST(BlockRound, TheKindOfCardFollowsTheRatioAndTheLastCardRule)
{
    struct Case {
        const char* ratio;
        int goal;
        int positives; // of `goal` cards
    };
    // The last card is positive whatever the ratio. A ratio of 0 therefore gives one positive card
    // in three, and a round of a single card is positive too.
    for (const Case& c : { Case { "1", 3, 3 }, Case { "0", 3, 1 }, Case { "0", 1, 1 } }) {
        SCOPED_TRACE(std::string(c.ratio) + " of " + std::to_string(c.goal));
        RoundFixture f(RoundFixture::levels({ { "num correct", std::to_string(c.goal) }, { "positive ratio", c.ratio } }));
        ASSERT_TRUE(f.startLevel(1));
        int positives = 0;
        for (int n = 0; n < c.goal; ++n) {
            f.app.h.advanceSeconds(1.1);
            // The kind is read before the card is played, since f.card() may then be the next one.
            positives += f.card()->isPositive ? 1 : 0;
            f.playCardCorrectly();
            f.app.h.advanceFrames(1);
        }
        EXPECT_EQ(positives, c.positives);
        EXPECT_FALSE(f.round()->gameOn);
    }
}

TEST(BlockRound, ALevelWithoutAGoalAsksForOneCard)
{
    // A missing, zero, negative or unreadable goal becomes 1. The square's width is the screen's
    // divided by the goal, so a single square fills the whole width.
    for (const char* goal : { "", "0", "-3", "many" }) {
        SCOPED_TRACE(goal);
        RoundFixture f(RoundFixture::levels({ { "num correct", goal } }));
        ASSERT_TRUE(f.startLevel(1));
        EXPECT_EQ(f.round()->gameGoal, 1);
        f.app.h.advanceSeconds(1.1);
        f.playCardCorrectly();
        f.app.h.advanceFrames(1);
        EXPECT_FALSE(f.round()->gameOn);
        ASSERT_NE(f.round()->childByName("correct_rect_1"), nullptr);
        EXPECT_NEAR(f.round()->childByName("correct_rect_1")->width(), f.W(), 0.01);
    }
}

TEST(BlockRound, PositiveChanceTakesTheMoodFactorExceptAtZeroAndOne)
{
    struct Case {
        const char* ratio;
        int mood;
        double chance;
    };
    // The chance is the ratio times the factor at the mood's place in the list, counted from 1:
    // 0.4 at mood 5 gives 0.4 x 1.5 = 0.6. "15" and "words" are not usable ratios and count as
    // 0.5, while 1 stays 1 even at mood 1, whose factor is 0.5.
    for (const Case& c : { Case { "1", 1, 1 }, Case { "0", 5, 0 }, Case { "15", 2, 0.5 * 0.8 }, Case { "0.4", 5, 0.4 * 1.5 },
             Case { "words", 3, 0.5 } }) {
        SCOPED_TRACE(std::string(c.ratio) + " at mood " + std::to_string(c.mood));
        RoundFixture f(RoundFixture::levels({ { "positive ratio", c.ratio } }));
        // The table must be in place before the app starts and loads it. The quotes keep the
        // commas of the factor list inside one cell.
        f.app.server.setTable(qztest::ContentServer::kMasterPath,
            "app,lang,language name,levels,statements,genders,variation,mood factor\r\n"
            "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,\"0.5,0.8,1,1.2,1.5\"\r\n");
        f.app.start();
        ASSERT_TRUE(f.app.loadContent());
        // The mood is set between loading and gameTap(), because the chance is worked out when the
        // round is made. That is why this test starts the level itself instead of calling
        // startLevel().
        f.app.state().CURRENT_MOOD = c.mood;
        f.app.main->gameTap(1);
        f.app.h.advanceFrames(2);
        ASSERT_NE(f.round(), nullptr);
        EXPECT_NEAR(f.round()->positiveChance, c.chance, 1e-12);
        EXPECT_NEAR(f.app.state().positiveChance, c.chance, 1e-12);
    }
}

} // namespace
