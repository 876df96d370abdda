// The quiz round: the option layout, pictures or numbers, the tap lock, scoring by option number
// and polarity, and its records.
#include "RoundFixture.h"

#include "rounds/qzGameAssessQuiz.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

namespace {

using qztest::field;
using qztest::RoundFixture;

// Labels and icons are given for options 1 and 5 alone, so options 2 to 4 have neither and must
// show their numbers. The goal and the assessment flag are what the tests vary through the
// arguments; other cells are changed on the returned map.
RoundFixture::Cells quiz(const std::string& goal = "3", const std::string& isAssessment = "no")
{
    return { { "game type", "quiz" }, { "num correct", goal }, { "is assessment", isAssessment }, { "Assess topic", "mood" },
        { "as range", "-9,-3,3,9" }, { "color", "4FB0C6" }, { "as num options", "5" }, { "as question", "How true is this?" },
        { "as opt 1", "not at all" }, { "as opt 5", "very" }, { "as opt 1 icon", "face1" }, { "as opt 5 icon", "face5" } };
}

// The cast is unchecked: call this only while a quiz round is up, because f.round() is null before
// the round starts and after it is removed.
qz::qzGameAssessQuiz& round(RoundFixture& f) { return *static_cast<qz::qzGameAssessQuiz*>(f.round()); }

// Returns as soon as the fifth option exists, which is before the fade-in ends, so a caller that
// wants its taps to count has to wait longer. A level with fewer than five options would run into
// the 300 frame limit and give false.
bool startQuiz(RoundFixture& f)
{
    f.app.start();
    if (!f.app.loadContent())
        return false;
    f.app.main->gameTap(1);
    return f.app.h.runUntil([&] { return f.round() && f.round()->childByName("itm_5"); }, 300);
}

// "as num options" that gives no usable count (missing, 0, negative, not a number, one) offers as
// many options as are labelled; more than fit a row gives six, and the quiz can be answered.
TEST(Quiz, TheOptionCountIsTheLevelsOrItsLabelsAndAlwaysTwoToSix)
{
    struct Case {
        const char* cell;
        int options;
    };
    // Four labels are left below, so the fallback count of 4 differs from the 5 that quiz() asks
    // for. 2.9 is cut to 2, not rounded to 3, and 7 is held at 6; 1e300 is far beyond what an int
    // can hold.
    const Case cases[] = { { "", 4 }, { "0", 4 }, { "-3", 4 }, { "NaN", 4 }, { "1", 4 }, { "3", 3 }, { "2.9", 2 }, { "7", 6 },
        { "1000000", 6 }, { "1e300", 6 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        RoundFixture::Cells cells = quiz();
        cells["as num options"] = c.cell;
        cells["as opt 2"] = "a little";
        cells["as opt 3"] = "some";
        cells["as opt 4"] = "much";
        cells.erase("as opt 5");
        RoundFixture f(RoundFixture::levels(cells));
        f.app.start();
        ASSERT_TRUE(f.app.loadContent());
        f.app.main->gameTap(1);
        const std::string last = "itm_" + std::to_string(c.options);
        ASSERT_TRUE(f.app.h.runUntil([&] { return f.round() && f.round()->childByName(last); }, 300)) << f.app.h.describeTree();
        EXPECT_EQ(round(f).options, c.options);
        // The option after the last must be missing, or a row with too many options would pass as
        // well.
        EXPECT_EQ(f.round()->childByName("itm_" + std::to_string(c.options + 1)), nullptr);
        // Gets past the fade-in, during which a tap does not count.
        f.app.h.advanceSeconds(1.5);
        ASSERT_TRUE(f.app.h.tap("main/game/" + last));
        f.app.h.advanceFrames(1);
        EXPECT_EQ(f.round()->gameCorrectBlocks, 1);
    }
}

TEST(Quiz, OptionsSitAtTheirCentresAndShowPicturesOrNumbers)
{
    qztest::HarnessOptions options;
    options.width = 640;
    options.height = 1136;
    RoundFixture f(RoundFixture::levels(quiz()), options);
    ASSERT_TRUE(startQuiz(f));
    // At a width of 640 the centres lie 124 apart and an option is 104 wide. That leaves 20
    // between neighbours and 20 at both edges: 72 - 52 = 20 and 568 + 52 = 620.
    const double centres[] = { 72, 196, 320, 444, 568 };
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        auto* item = f.round()->childByName("itm_" + std::to_string(k))->as<rt::Clip>();
        EXPECT_NEAR(item->x, centres[k - 1], 1e-9);
        EXPECT_NEAR(item->width(), 104, 0.01);
        const bool pictured = k == 1 || k == 5;
        EXPECT_EQ(item->currentLabel(), k == 1 ? "face1" : k == 5 ? "face5" : "plain");
        EXPECT_EQ(item->partAs<rt::TextField>("num")->text(), pictured ? "" : std::to_string(k));
    }
    EXPECT_EQ(f.round()->childByName("itm_1")->as<rt::Clip>()->partAs<rt::TextField>("txt")->text(), "not at all");
    EXPECT_EQ(f.round()->drawText->text(), "How true is this?");
}

TEST(Quiz, TapsCountOnlyAfterTheFadeInAndOnlyTheFirstOfAStatement)
{
    RoundFixture f(RoundFixture::levels(quiz()));
    ASSERT_TRUE(startQuiz(f));
    auto& h = f.app.h;
    // The options are there but still fading in.
    h.tap(*h.centreOf("main/game/itm_3"));
    h.advanceFrames(1);
    EXPECT_EQ(f.round()->gameCorrectBlocks, 0) << "a tap during the fade-in counted";
    h.advanceSeconds(1.2);
    // Both centres are read before the first tap, so the second tap lands where option 4 stood,
    // whatever the first one sets off.
    rt::Point three = *h.centreOf("main/game/itm_3");
    rt::Point four = *h.centreOf("main/game/itm_4");
    h.tap(three);
    h.tap(four);
    h.advanceFrames(1);
    EXPECT_EQ(f.round()->gameCorrectBlocks, 1);
    // The sign depends on the polarity of the statement, which this test does not fix. A size of 3
    // and not 4 shows that the first tap was the one taken.
    EXPECT_EQ(std::abs(round(f).trackAssessmentFactor), 3);
}

TEST(Quiz, ScoresByOptionAndPolarityAndReportsEachAnswer)
{
    RoundFixture f(RoundFixture::levels(quiz("3", "yes")));
    ASSERT_TRUE(startQuiz(f));
    auto& h = f.app.h;
    int expected = 0;
    std::vector<int> changes;
    for (int n = 0; n < 3; ++n) {
        // The option is looked up again on every frame, as it may be missing between statements,
        // and it must be touchable before the tap.
        h.runUntil([&] { auto* i = f.round()->childByName("itm_4"); return i && i->touchable; }, 300);
        // The polarity is read before the tap, since the next statement may have the other one.
        // Option 4 adds 4 for a positive statement and takes 4 away for a negative one: positive,
        // negative, positive ends at 4.
        int change = f.round()->isPositive ? 4 : -4;
        ASSERT_TRUE(h.tap("main/game/itm_4"));
        expected += change;
        changes.push_back(change);
        EXPECT_EQ(f.round()->assessment_score, expected);
        h.advanceSeconds(0.6);
    }
    ASSERT_TRUE(f.waitForRecords(3));
    // These come sorted by block number, so record i belongs to changes[i] even if the posts
    // arrived in another order.
    auto records = f.records("quiz");
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(field(records[i], "game_type"), "quiz");
        EXPECT_EQ(field(records[i], "assess_change"), std::to_string(changes[i]));
        EXPECT_NE(field(records[i], "state_text"), "");
    }
    h.runUntil([&] { return h.find("main/message") != nullptr; }, 300);
    EXPECT_EQ(f.app.state().LAST_ASSESSMENT_SCORE, expected) << "a quiz that is an assessment stores its score";
    // The level keeps the score plus 9, so a final score of 4 is stored as 13.
    EXPECT_EQ(f.app.state().getLevelStars(1).assessment, expected + 9);
}

} // namespace
