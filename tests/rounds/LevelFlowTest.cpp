// The level flow around a round: stars by time, the tips after a level, the no-stars tip, the
// daily limit, and the assessment feedback's keys.
#include "RoundFixture.h"

#include "state/qzAppState.h"
#include "ui/RoundResult.h"
#include "ui/qzMessage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using qztest::RoundFixture;

// A master table of one header line and one row. Both arguments are put in as they are, so they
// must hold no comma or quote; "M,F" is quoted for that reason, or every cell after it would move
// one column along.
std::string masterWithFlowTexts(const std::string& limit = "3", const std::string& tipColour = "8FD3F4")
{
    return "app,lang,language name,levels,statements,genders,variation,no stars tip,levels rec limit,levels rec tip,levels rec tipcolor,b ok\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,No stars yet,"
        + limit + ",Enough for today," + tipColour + ",OK\r\n";
}

// Levels 1..5 of two cards each; level 2 has a tip after.
std::string fiveLevels()
{
    std::string table = RoundFixture::levels({ { "num correct", "2" } });
    std::string header = table.substr(0, table.find("\r\n") + 2);
    // The first row after the header, line end included. With a header of 40 characters and the
    // row's line end found at 90, it takes 52 characters from position 40.
    std::string row = table.substr(header.size(), table.find("\r\n", header.size()) + 2 - header.size());
    std::string out = header;
    for (int n = 1; n <= 5; ++n) {
        std::string r = row;
        // Swaps just the first character, so the fixture's row must begin with a one-digit level
        // number, and this way of counting ends at 9.
        r.replace(0, 1, std::to_string(n));
        out += r;
    }
    return out;
}

// Keeps the last message among the children, which is the one drawn on top, or null if there is
// none. The message belongs to the app, so ask again after closing one instead of keeping the
// pointer.
const qz::qzMessage* topMessage(RoundFixture& f)
{
    const qz::qzMessage* found = nullptr;
    for (auto& child : f.app.main->children())
        if (auto* m = child->as<qz::qzMessage>())
            found = m;
    return found;
}

// Plays the current level in about `seconds` and closes its result view.
void playLevel(RoundFixture& f, int level, double seconds)
{
    auto& h = f.app.h;
    f.app.main->gameTap(level);
    h.advanceSeconds(0.1);
    // A message may stand between the tap and the first card; it is closed, again and again if
    // need be, until a card is there.
    while (!f.card()) {
        h.advanceSeconds(0.6);
        f.closeMessage();
    }
    // Measured from the first card, so the time spent on messages before it does not count towards
    // `seconds`.
    double start = h.clock().nowMs();
    int goal = int(f.round()->gameGoal);
    for (int n = 0; n < goal; ++n) {
        // Nearly all the waiting is done before the last card: for 70 s and two cards, 0.6 s
        // before the first and the rest, less 0.3 s, before the second. It waits at least 0.6 s,
        // so a very short `seconds` is exceeded.
        h.advanceSeconds(n + 1 == goal ? std::max(0.6, seconds - (h.clock().nowMs() - start) / 1000 - 0.3) : 0.6);
        f.playCardCorrectly();
        // A released card is judged on the next frame, so that frame has to run before the next
        // card is played.
        h.advanceFrames(1);
    }
    h.runUntil([&] { return f.round() && f.round()->childByName("winview"); }, 600);
    // The tests look at tips and unlocking only after this tap and the pause that follows it.
    h.tap("main/game/winview/b_ok");
    h.advanceSeconds(1.2);
}

TEST(LevelFlow, StarsFollowTheWholeSecondsAgainstTheLimits)
{
    RoundFixture f(RoundFixture::levels());
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    // getStars is handed only the result, so the level whose limits apply has to be set in the
    // state.
    f.app.state().CURRENT_LEVEL = 1;
    struct Case {
        double seconds;
        int stars;
    };
    // The fraction is cut: 24.9 s counts as 24 s; a time that is not a number counts as 0 s.
    for (const Case& c : { Case { 24, 3 }, Case { 24.9, 3 }, Case { 25, 2 }, Case { 40, 1 }, Case { 60, 0 }, Case { std::nan(""), 3 } }) {
        EXPECT_EQ(f.app.main->getStars(qz::RoundResult { .seconds = c.seconds }), c.stars) << c.seconds << " s";
        // The time plays no part once a round is skipped: 24 s would earn three stars and 60 s
        // none, yet both show one.
        EXPECT_EQ(f.app.main->getStars(qz::RoundResult { .seconds = c.seconds, .skipped = true }), 1) << "a skipped round shows one";
    }
}

// The tip is for a player stuck at the newest level. Level 5 is the newest here and gets it; level
// 2, played just as slowly, does not.
TEST(LevelFlow, TheNewestLevelWithoutStarsShowsTheNoStarsTipAndAReplayDoesNot)
{
    RoundFixture f(fiveLevels());
    // A limit of 99 keeps the daily limit message away, which would otherwise be taken for the
    // tip.
    f.app.server.setTable(qztest::ContentServer::kMasterPath, masterWithFlowTexts("99"));
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    f.app.state().UNLOCKED_LEVEL = 5;
    // At 70 s the round is past the 60 s that already earn no star.
    playLevel(f, 5, 70);
    ASSERT_NE(topMessage(f), nullptr);
    EXPECT_EQ(topMessage(f)->text(), "No stars yet");
    EXPECT_EQ(f.app.state().UNLOCKED_LEVEL, 5);
    f.closeMessage();
    f.app.h.advanceSeconds(0.5);

    playLevel(f, 2, 70);
    EXPECT_EQ(topMessage(f), nullptr) << "a replay shows no no-stars tip";
    EXPECT_EQ(f.app.state().UNLOCKED_LEVEL, 5) << "no unlocking without stars";
}

// Checks the number in memory and the one in the saved user data after each level, so that the two
// cannot drift apart.
TEST(LevelFlow, OnlyALevelWonWithStarsUnlocksTheNextAndNeverOnePastTheLast)
{
    RoundFixture f(fiveLevels());
    f.app.server.setTable(qztest::ContentServer::kMasterPath, masterWithFlowTexts("99"));
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    qz::qzAppState& s = f.app.state();
    auto storedUnlocked = [&] {
        pugi::xml_document stored;
        // With no file or no such element this ends in an empty string, so the comparison fails
        // with a readable message and does not crash.
        stored.load_string(f.app.h.storage().readText(qz::qzAppState::kUserDataFile).value_or("").c_str());
        return std::string(stored.child("appdata").child("unlocked_level").attribute("num").value());
    };
    auto unlock = [&](int level) { s.setUnlockedLevel(level); };
    unlock(3);
    struct Step {
        int level;
        double seconds;
        int unlocked; // after the level
        const char* why;
    };
    // The steps run in one app and build on each other: the second raises 3 to 4, and the third
    // relies on that 4. They cannot be reordered or run alone.
    for (const Step& step : {
             Step { 3, 70, 3, "the newest level, not the last, played without stars unlocks nothing" },
             Step { 3, 20, 4, "won with stars it unlocks the next" },
             Step { 1, 20, 4, "an earlier level won again unlocks nothing more" },
             Step { 5, 20, 5, "the last level won unlocks no level after it" },
         }) {
        SCOPED_TRACE(step.why);
        // Level 4 is not played, so the last level has to be opened by hand.
        if (step.level == 5)
            unlock(5);
        playLevel(f, step.level, step.seconds);
        EXPECT_EQ(s.UNLOCKED_LEVEL, step.unlocked);
        EXPECT_EQ(storedUnlocked(), std::to_string(step.unlocked));
        // Closes whatever the level brought up, such as the no-stars tip of the first step, so
        // that the next level starts with a clear screen. The half second lets a closed message go
        // before the next look.
        while (topMessage(f))
            f.closeMessage(), f.app.h.advanceSeconds(0.5);
    }
}

// With the limit at 3, the first two levels end without a message and the third brings it. Showing
// it sets the count back to 0.
TEST(LevelFlow, TheLimitMessageFollowsTheThirdLevelAndTheCountStartsAgain)
{
    RoundFixture f(fiveLevels());
    f.app.server.setTable(qztest::ContentServer::kMasterPath, masterWithFlowTexts("3"));
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    for (int level = 1; level <= 3; ++level) {
        playLevel(f, level, 10);
        const qz::qzMessage* message = topMessage(f);
        if (level < 3) {
            EXPECT_EQ(message, nullptr) << "level " << level;
        } else {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), "Enough for today");
            EXPECT_EQ(message->color(), 0x8FD3F4u);
        }
    }
    EXPECT_EQ(f.app.state().DAILY_LEVELS_PLAYED, 0);
    // Each level was won in 10 s, so the three wins opened 2, 3 and 4; the limit message does not
    // hold back the unlocking.
    EXPECT_EQ(f.app.state().UNLOCKED_LEVEL, 4);
}

// The limit message's backdrop is the colour the content gives, black included; a cell that is
// no colour gives the message's default.
TEST(LevelFlow, TheLimitMessageTakesItsColourAsWrittenBlackIncluded)
{
    struct Case {
        const char* cell;
        uint32_t shown;
    };
    for (const Case& c : { Case { "000000", 0x000000 }, Case { "00001F", 0x00001F }, Case { "black", 0xD0E076 }, Case { "", 0xD0E076 } }) {
        SCOPED_TRACE(c.cell);
        RoundFixture f(fiveLevels());
        // With a limit of 1 the very first level brings the message.
        f.app.server.setTable(qztest::ContentServer::kMasterPath, masterWithFlowTexts("1", c.cell));
        f.app.start();
        ASSERT_TRUE(f.app.loadContent());
        playLevel(f, 1, 10);
        const qz::qzMessage* message = topMessage(f);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), "Enough for today");
        EXPECT_EQ(message->color(), c.shown);
    }
}

// The feedback text is looked up in one of two ways: by the band a score falls in when the level
// has "as score range", otherwise by a key made from the score itself.
TEST(LevelFlow, TheAssessmentFeedbackKeyComesFromTheBandsOrTheScore)
{
    struct Case {
        bool bands;
        int score;
        const char* shown;
    };
    // Five lower bounds go with five texts: 15 lies between 10 and 20 and reads "low", 40 reaches
    // the last bound and reads "very high", and -1 is below the first and finds no text.
    const RoundFixture::Cells bands { { "game type", "assessment" }, { "as range", "-5,0,30,45" }, { "as score range", "0,10,20,30,40" },
        { "as score v low", "very low" }, { "as score low", "low" }, { "as score mid", "middle" }, { "as score high", "high" },
        { "as score v high", "very high" } };
    // The key carries the sign, the plus included: a score of 1 looks for "asscore+1", and 0 has
    // no sign.
    const RoundFixture::Cells perScore { { "game type", "assessment" }, { "as range", "-5,-1,1,5" }, { "asscore-1", "minus one" },
        { "asscore0", "zero" }, { "asscore+1", "plus one" } };
    for (const Case& c : { Case { true, 15, "low" }, Case { true, 40, "very high" }, Case { true, -1, "[null]" }, Case { false, -1, "minus one" },
             Case { false, 0, "zero" }, Case { false, 1, "plus one" } }) {
        SCOPED_TRACE(std::to_string(c.score) + (c.bands ? " in bands" : " per score"));
        RoundFixture f(RoundFixture::levels(c.bands ? bands : perScore));
        f.app.start();
        ASSERT_TRUE(f.app.loadContent());
        f.app.state().CURRENT_LEVEL = 1;
        f.app.state().IN_GAME = true;
        // The score has to be in the state before proceedToMap, which is what brings up the
        // feedback. No round is played here.
        f.app.state().updateAssessmentScore(c.score);
        f.app.main->proceedToMap();
        ASSERT_NE(topMessage(f), nullptr);
        EXPECT_EQ(topMessage(f)->text(), c.shown);
        EXPECT_EQ(topMessage(f)->color(), 0xDDDDDDu);
        // Holds for every score, even for -1 in bands, where no text was found.
        EXPECT_EQ(f.app.state().UNLOCKED_LEVEL, 2) << "an assessment unlocks the next level";
    }
}

} // namespace
