// How a card answers real touches: dragged over a line and let go, thrown gently or hard, let go
// still, coming to rest half off the screen, and the look of a held card.
#include "RoundFixture.h"

#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "ui/qzUtils.h"

#include <gtest/gtest.h>

namespace {

using qztest::RoundFixture;

// Every card negative except a last positive one, or every card positive.
const RoundFixture::Cells kNegative { { "num correct", "3" }, { "positive ratio", "0" } };
const RoundFixture::Cells kPositive { { "num correct", "3" }, { "positive ratio", "1" } };

// A card is judged by where it is let go, not by where it is dragged. The count is read at three
// moments: held over the line, just released, and one frame later. Only the last may show 1.
TEST(Gestures, ACardOverItsOwnLineIsJudgedOnTheFrameAfterItIsLetGo)
{
    struct Case {
        const char* name;
        RoundFixture::Cells cells;
        double dy;
    };
    for (const Case& c : { Case { "negative up", kNegative, -1.0 }, Case { "positive down", kPositive, 1.0 } }) {
        SCOPED_TRACE(c.name);
        RoundFixture f(RoundFixture::levels(c.cells));
        ASSERT_TRUE(f.startLevel(1));
        auto& h = f.app.h;
        h.advanceSeconds(1);
        rt::Point from = qztest::Harness::centreOf(*f.card());
        // The drag covers 0.8 of the stage height, up or down by the sign of dy: on a stage 1000
        // high, 800 from the card's centre.
        rt::Point to { from.x, from.y + c.dy * f.H() * 0.8 };
        h.touchDown(from);
        for (int i = 1; i <= 10; ++i)
            h.touchMove({ from.x, from.y + (to.y - from.y) * i / 10 });
        // Gives the round five frames in which it could judge the card too early.
        h.advanceFrames(5);
        EXPECT_EQ(f.round()->gameCorrectBlocks, 0) << "judged while still held";
        // The release goes straight to the input, so that the count can be read before the one
        // frame asked for below has run.
        h.input().touchEnd(qztest::Harness::kTouchId, to);
        EXPECT_EQ(f.round()->gameCorrectBlocks, 0);
        h.advanceFrames(1);
        EXPECT_EQ(f.round()->gameCorrectBlocks, 1);
        EXPECT_EQ(f.round()->blockErrors, 0);
    }
}

// A helpful card pushed up is the wrong way: it costs an error, does not count towards the goal
// and stays in play.
TEST(Gestures, APositiveCardLetGoAboveTheRejectLineCountsOneErrorAndComesBack)
{
    RoundFixture f(RoundFixture::levels(kPositive));
    ASSERT_TRUE(f.startLevel(1));
    f.app.h.advanceSeconds(1);
    f.dragCard({ 0, -f.H() * 0.7 }, 0.2, 0);
    f.app.h.advanceFrames(1);
    EXPECT_EQ(f.round()->blockErrors, 1);
    f.settle();
    f.app.h.advanceSeconds(1.5);
    // Checked again after the card has come to rest, since frames spent above the line on the way
    // back must not add errors.
    EXPECT_EQ(f.round()->blockErrors, 1) << "one error per release";
    EXPECT_EQ(f.round()->gameCorrectBlocks, 0);
    // The card's top has to be back at 50 * s or lower, with half a pixel for rounding: 99.5 when
    // s is 2.
    EXPECT_GE(f.card()->y, 50 * f.s() - 0.5);
}

// A weak throw towards the wrong side is forgiven: the card slows down on the screen and costs no
// error.
TEST(Gestures, AGentleDownwardThrowOfANegativeCardStopsShortOfTheBottom)
{
    RoundFixture f(RoundFixture::levels(kNegative));
    ASSERT_TRUE(f.startLevel(1));
    f.app.h.advanceSeconds(1);
    f.flickCard({ 0, 600 });
    double lowest = 0;
    // Stepped one frame at a time to catch the lowest point of the path. The resting place alone
    // would not show a card that ran too far and came back.
    for (int i = 0; i < 600; ++i) {
        f.app.h.advanceFrames(1);
        lowest = std::max(lowest, f.card()->y);
    }
    EXPECT_LE(f.card()->y, f.H() - 150 * f.s() + 0.5);
    EXPECT_LT(lowest, f.H() + 100 * f.s() - f.card()->cardHeight() - 10);
    EXPECT_EQ(f.round()->blockErrors, 0);
    EXPECT_EQ(f.round()->gameCorrectBlocks, 0);
}

// The card is moved a little and held before the release, so no speed is left over and the round
// must not move it afterwards.
TEST(Gestures, AStillReleaseStaysWhereItIs)
{
    RoundFixture f(RoundFixture::levels(kNegative));
    ASSERT_TRUE(f.startLevel(1));
    f.app.h.advanceSeconds(1);
    f.dragCard({ 30, 120 }, 0.3, 3);
    double x = f.card()->x, y = f.card()->y;
    EXPECT_EQ(f.round()->blockVelocity, 0);
    f.app.h.advanceSeconds(3);
    EXPECT_NEAR(f.card()->x, x, 0.01);
    EXPECT_NEAR(f.card()->y, y, 0.01);
}

// A card left near an edge without being sorted is brought back to a fixed height and centred. The
// sideways 40 in the drag is there so that the centring has something to undo.
TEST(Gestures, ACardAtRestHalfOffTheScreenGlidesBack)
{
    struct Case {
        const char* name;
        RoundFixture::Cells cells;
        double top; // where it is let go, as a function of H and s below
        double expectedTop;
    };
    // Needed only for the stage height and scale, which the table of cases below is worked out
    // from.
    RoundFixture probe(RoundFixture::levels());
    const double H = probe.H(), s = probe.s();
    for (const Case& c : { Case { "negative between the reject line and the top", kNegative, -20, 50 * s },
             Case { "positive between the bottom and the approach line", kPositive, H - 50 * s + 8, H - 50 * s } }) {
        SCOPED_TRACE(c.name);
        RoundFixture f(RoundFixture::levels(c.cells));
        ASSERT_TRUE(f.startLevel(1));
        f.app.h.advanceSeconds(1);
        // The drag is an offset while the case gives a position, so the present top is taken off:
        // a card at 500 that is to reach -20 moves by -520.
        f.dragCard({ 40, c.top - f.card()->y }, 0.3, 3);
        f.app.h.advanceSeconds(2.5);
        EXPECT_NEAR(f.card()->y, c.expectedTop, 0.5);
        EXPECT_NEAR(f.card()->x, f.W() / 2 - f.card()->cardWidth() / 2, 0.5) << "centred again";
        // Resting near its own edge does not count as sorted, not even for the positive card at
        // the bottom.
        EXPECT_EQ(f.round()->gameCorrectBlocks, 0);
    }
}

// Thrown both ways, so that each side's limit is tested. The limits are for the card's left edge:
// with a width of 1080 and s at 2 it must rest between 40 and 580, give or take half a pixel.
TEST(Gestures, SidewaysThrowsStayOnScreen)
{
    for (double vx : { 4000.0, -4000.0 }) {
        SCOPED_TRACE(vx);
        RoundFixture f(RoundFixture::levels(kNegative));
        ASSERT_TRUE(f.startLevel(1));
        f.app.h.advanceSeconds(1);
        f.flickCard({ vx, 0 });
        f.settle();
        f.app.h.advanceSeconds(1.5);
        EXPECT_GE(f.card()->x, 20 * f.s() - 0.5);
        EXPECT_LE(f.card()->x, f.W() / 2 + 20 * f.s() + 0.5);
    }
}

TEST(Gestures, AHeldCardIsTintedAndGrowsExceptInACompactRound)
{
    for (const char* type : { "regular", "blocks" }) {
        SCOPED_TRACE(type);
        RoundFixture f(RoundFixture::levels({ { "game type", type } }));
        ASSERT_TRUE(f.startLevel(1));
        f.app.h.advanceSeconds(1);
        f.app.h.touchDown(qztest::Harness::centreOf(*f.card()));
        f.app.h.advanceSeconds(0.5);
        const rt::Shape& bg = *f.card()->bg();
        // Made a std::string first, because comparing two char pointers would compare addresses
        // and not the text.
        bool compact = std::string(type) == "blocks";
        EXPECT_NEAR(bg.scaleY, compact ? 1.0 : 1.1, 1e-6);
        // The tint is the opposite of compact: a regular card must have one while held, a compact
        // card must not.
        EXPECT_EQ(bg.colorTransform.isIdentity(), compact);
        f.app.h.touchUp(qztest::Harness::centreOf(*f.card()));
        f.app.h.advanceSeconds(0.5);
        EXPECT_NEAR(bg.scaleY, 1.0, 1e-6);
        EXPECT_TRUE(bg.colorTransform.isIdentity());
    }
}

// Puts the statement together again from the lines as laid out and compares it with the original,
// on a small and a large screen.
TEST(Cards, ACompactCardKeepsWholeWordsOnLinesAtEveryPhoneSize)
{
    for (auto [width, height] : { std::pair { 360, 640 }, std::pair { 1080, 1920 } }) {
        SCOPED_TRACE(width);
        qztest::HarnessOptions options;
        options.width = width;
        options.height = height;
        RoundFixture f(RoundFixture::levels({ { "game type", "blocks" } }), options);
        ASSERT_TRUE(f.startLevel(1));
        const qz::qzBlock& card = *f.card();
        const auto& field = static_cast<const rt::TextField&>(*card.childByName("txt"));
        // Every line ends where the statement has a space or its end: no word is cut in two.
        std::string joined;
        // Lines are joined with one space, so a word cut in two gives itself away: "hel" and "lo"
        // would come back as "hel lo" and not match.
        for (const auto& line : field.lines()) {
            std::string text;
            for (const auto& run : line.runs)
                text += run.text;
            ASSERT_FALSE(text.empty());
            joined += (joined.empty() ? "" : " ") + text;
        }
        EXPECT_EQ(joined, card.origTxt);
        EXPECT_GT(card.width(), 0.4 * width);
    }
}

// The line length depends on the kind of level: 30 for regular, 23 for an assessment, 18 for a
// compact round. The last case is both compact and an assessment, and the compact length wins.
TEST(Cards, RightToLeftStatementsBreakByTheLevelsKind)
{
    struct Case {
        RoundFixture::Cells cells;
        int lineLength;
    };
    const Case cases[] = { { { { "game type", "regular" } }, 30 }, { { { "game type", "assessment" }, { "Assess topic", "work" } }, 23 },
        { { { "game type", "blocks" } }, 18 }, { { { "game type", "blocks" }, { "is assessment", "yes" }, { "Assess topic", "work" } }, 18 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineLength);
        qztest::HarnessOptions options;
        options.device = qztest::FakeDevice::android("he-IL");
        RoundFixture f(RoundFixture::levels(c.cells), options);
        ASSERT_TRUE(f.startLevel(1));
        // Stops here if the Hebrew device did not switch the app to right-to-left, as the
        // comparison below would then mean nothing.
        ASSERT_TRUE(f.app.state().isRTL);
        const qz::qzBlock& card = *f.card();
        // Both sides go through toRTL, so this checks which line length the card used and not how
        // toRTL orders the text.
        EXPECT_EQ(card.txt, qz::qzUtils::toRTL(card.origTxt, c.lineLength));
    }
}

} // namespace
