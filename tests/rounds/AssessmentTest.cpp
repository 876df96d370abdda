// The assessment round answered by drags, flicks and its controls; its scoring and records; the
// stored value and the scale in the feedback message.
#include "RoundFixture.h"

#include "rounds/qzGameAssessment.h"
#include "runtime/Shape.h"
#include "state/qzAppState.h"
#include "ui/qzMessage.h"
#include "ui/qzUtils.h"

#include <gtest/gtest.h>

namespace {

using qztest::field;
using qztest::RoundFixture;

// Eight cards: the six statements of the assessed topic "mood" and two fillers of "work".
RoundFixture::Cells assessment(const std::string& goal = "8")
{
    // The cells are the level's columns by name. The range runs from -3 to 3, and only the scores
    // -1, 0 and +1 are given a feedback text.
    return { { "game type", "assessment" }, { "num correct", goal }, { "Topic 1", "work" }, { "Assess topic", "mood" },
        { "as range", "-3,-1,1,3" }, { "as color low", "F05822" }, { "as color mid", "E5B031" }, { "as color high", "8BC34A" },
        { "as color max", "009A68" }, { "asscore-1", "a bit low" }, { "asscore0", "even" }, { "asscore+1", "a bit up" } };
}

// The cast is unchecked, so this may be called only while an assessment level is being played.
qz::qzGameAssessment& round(RoundFixture& f) { return *static_cast<qz::qzGameAssessment*>(f.round()); }

enum class Method { Drag, Flick, Control };

// Answers the current card one way; returns the expected change of the score.
int answer(RoundFixture& f, Method method, const std::string& side)
{
    auto& h = f.app.h;
    // The wait lets the card arrive. Its kind and topic are read before the gesture, because
    // answering brings on the next card.
    h.advanceSeconds(1.1);
    qz::qzBlock& card = *f.card();
    const bool assessed = f.app.state().CURRENT_TOPIC == "mood";
    const int towardsRight = side == "right" ? 1 : side == "left" ? -1 : 0;
    // A positive statement sent right or a negative one sent left gives +1, the reverse gives -1.
    // The centre and the filler topic give 0.
    const int change = assessed ? (card.isPositive ? towardsRight : -towardsRight) : 0;
    // Everything but "right" points left here, so the centre can be chosen only with
    // Method::Control, which does not use dir.
    const double dir = side == "right" ? 1 : -1;
    switch (method) {
    case Method::Drag:
        f.dragCard({ dir * f.W() * 0.9, 0 }, 0.3, 2);
        break;
    case Method::Flick:
        f.flickCard({ dir * 2500, 0 }, 0.05);
        break;
    case Method::Control: {
        const char* name = side == "right" ? "b_right" : side == "left" ? "b_left" : "b_center";
        h.tap(std::string("main/game/") + name);
        break;
    }
    }
    // Callers compare the count and the score as soon as this returns, so the answer must have
    // been taken by then.
    h.advanceSeconds(1.2);
    return change;
}

TEST(Assessment, EveryWayOfAnsweringCountsOnceWithItsScore)
{
    struct Case {
        Method method;
        const char* side;
    };
    // The eight answers match the goal of 8, so the last one ends the round. A case added here
    // needs a larger goal in assessment().
    const Case cases[] = { { Method::Drag, "left" }, { Method::Drag, "right" }, { Method::Flick, "left" }, { Method::Flick, "right" },
        { Method::Control, "left" }, { Method::Control, "right" }, { Method::Control, "center" }, { Method::Control, "right" } };
    RoundFixture f(RoundFixture::levels(assessment()));
    ASSERT_TRUE(f.startLevel(1));
    int expectedScore = 0;
    std::vector<int> changes;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " by method " + std::to_string(int(c.method)));
        int before = f.round()->gameCorrectBlocks;
        int change = answer(f, c.method, c.side);
        // Exactly one more is asked for, which catches an answer that was missed as well as one
        // that counted twice.
        ASSERT_EQ(f.round()->gameCorrectBlocks, before + 1) << "the answer was not taken";
        expectedScore += change;
        changes.push_back(change);
        EXPECT_EQ(round(f).assessment_score, expectedScore);
    }
    EXPECT_FALSE(f.round()->gameOn);
    // Records reach the table host over a connection, so they are waited for before they are read.
    ASSERT_TRUE(f.waitForRecords(8));
    auto records = f.records("assessment");
    ASSERT_EQ(records.size(), 8u);
    int running = 0;
    for (size_t i = 0; i < 8; ++i) {
        // assess_change holds one card's step and assess_score the total after it. Changes of 1, 0
        // and -1 would be recorded with scores 1, 1 and 0.
        running += changes[i];
        EXPECT_EQ(field(records[i], "game_type"), "assessment");
        EXPECT_EQ(field(records[i], "num_errors"), "0");
        EXPECT_EQ(field(records[i], "assess_change"), std::to_string(changes[i]));
        EXPECT_EQ(field(records[i], "assess_score"), std::to_string(running));
    }
}

TEST(Assessment, ASlowReleaseStaysOnTheLaneAndAHeldCardIsNotAnswered)
{
    RoundFixture f(RoundFixture::levels(assessment()));
    ASSERT_TRUE(f.startLevel(1));
    auto& h = f.app.h;
    h.advanceSeconds(1.1);
    const double laneTop = f.card()->y;
    rt::Point from = qztest::Harness::centreOf(*f.card());
    h.touchDown(from);
    // The finger travels a full screen width to the left and sits 40 lower than it began. The card
    // must neither be answered before the release nor follow the finger down.
    for (int i = 1; i <= 20; ++i)
        h.touchMove({ from.x - f.W() * i / 20.0, from.y + 40 });
    EXPECT_EQ(f.round()->gameCorrectBlocks, 0) << "answered while held";
    EXPECT_NEAR(f.card()->y, laneTop, 1e-9) << "the drag is horizontal";
    // Repeating the same point takes the speed out of the finger, so the release is a slow one
    // only 40 from the start and not a flick.
    for (int i = 0; i < 3; ++i)
        h.touchMove({ from.x - 40, from.y });
    h.touchUp({ from.x - 40, from.y });
    h.advanceSeconds(2);
    EXPECT_EQ(f.round()->gameCorrectBlocks, 0);
    EXPECT_NEAR(f.card()->y, laneTop, 0.5) << "still on the lane";
}

TEST(Assessment, TwoQuickTapsOnTheCentreGiveOneAnswer)
{
    RoundFixture f(RoundFixture::levels(assessment()));
    ASSERT_TRUE(f.startLevel(1));
    auto& h = f.app.h;
    h.advanceSeconds(1.1);
    // Both taps come before the test lets any time pass, so the second must not be taken as an
    // answer to the next card. The half second after them is shorter than the 1.1 s given to a
    // card to arrive.
    h.tap("main/game/b_center");
    h.tap("main/game/b_center");
    h.advanceSeconds(0.5);
    EXPECT_EQ(f.round()->gameCorrectBlocks, 1);
}

TEST(Assessment, TheStoredValueTheFeedbackAndTheScale)
{
    RoundFixture f(RoundFixture::levels(assessment("2")));
    ASSERT_TRUE(f.startLevel(1));
    // Which cards come is not fixed, so the score can be anything from -2 to 2, and the checks
    // below are worked out from it.
    int score = 0;
    for (int i = 0; i < 2; ++i)
        score += answer(f, Method::Control, "right");
    f.app.h.runUntil([&] { return f.app.h.find("main/message") != nullptr; }, 300);
    EXPECT_EQ(f.app.state().LAST_ASSESSMENT_SCORE, score);
    // The range starts at -3, so a score of 1 is stored as 4, and a score within the range is
    // never stored as a negative number.
    EXPECT_EQ(f.app.state().getLevelStars(1).assessment, score + 3) << "stored as the score minus the range's first number";
    EXPECT_EQ(f.app.state().UNLOCKED_LEVEL, 2);
    auto* message = f.app.h.find("main/message")->as<qz::qzMessage>();
    // The index is score + 3, so -1 picks entry 2. Scores of -2 and 2 have no text in the table,
    // and 2 would index past the end, hence the condition below.
    const char* texts[] = { "", "", "a bit low", "even", "a bit up" };
    if (score >= -1 && score <= 1) {
        EXPECT_EQ(message->text(), texts[score + 3]);
    }
    // Seven cells for -3..3; the marker over the score's cell.
    f.app.h.advanceSeconds(2);
    for (int i = 0; i < 7; ++i)
        EXPECT_NE(message->childByName("correct_rect_" + std::to_string(i)), nullptr);
    EXPECT_EQ(message->childByName("correct_rect_7"), nullptr);
    const double cw = f.W() / 7;
    // The marker stands at the middle of its cell. With cells 100 wide, a score of 1 puts it at
    // 100 x 4 + 50 = 450.
    EXPECT_NEAR(message->childByName("indicator")->x, cw * (score + 3) + cw / 2, 0.01);
    EXPECT_NEAR(message->childByName("correct_rect_3")->scaleY, 1, 1e-9) << "grown in";
}

TEST(AssessmentScale, ColoursCountAndPlaces)
{
    const std::vector<uint32_t> bands { 0x000000, 0x808080, 0xFF0000, 0x00FF00 };
    // A range of 0 to 9 gives one colour for each whole score, ten in all.
    auto colours = qz::qzMessage::scaleColours({ 0, 3, 6, 9 }, bands);
    ASSERT_EQ(colours.size(), 10u);
    auto blend = [](double f, uint32_t a, uint32_t b) { return qz::qzUtils::getBetweenColourByPercent(f, a, b); };
    // Entries 4 and 7 are the second and third bands unmixed. The ends are not pure: the first
    // colour is already an eighth of the way along, and the last is only a quarter of the way to
    // the fourth band.
    const std::vector<uint32_t> expected { blend(0.125, bands[0], bands[1]), blend(0.25, bands[0], bands[1]), blend(0.5, bands[0], bands[1]),
        blend(0.75, bands[0], bands[1]), bands[1], blend(0.125, bands[1], bands[2]), blend(0.25, bands[1], bands[2]), bands[2],
        blend(0.125, bands[2], bands[3]), blend(0.25, bands[2], bands[3]) };
    EXPECT_EQ(colours, expected);
    // 5 to 6 would make two cells, which is raised to three.
    EXPECT_EQ(qz::qzMessage::scaleColours({ 5, 6, 6, 6 }, bands).size(), 3u) << "at least three cells";
}

} // namespace
