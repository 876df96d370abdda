// The toolbox and memory games after a won level: their offers, the choice outcome, the crown and
// the records.
#include "RoundFixture.h"

#include "rounds/qzBlock.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qztest::field;
using qztest::RoundFixture;

// Header and row must keep the same number of cells in the same order, since a cell is read under
// its heading; "M,F" is quoted so that its comma stays inside one cell. The tests compare the
// wording literally: "None of these", "Kept" and "Nothing kept" are the cells of "toolbox none",
// "toolbox select" and "toolbox sel none". Install the table before startLevel, which loads the
// content.
std::string master()
{
    return "app,lang,language name,levels,statements,genders,variation,toolbox none,tip toolbox,toolbox select,toolbox sel none,crown won,"
           "crown miss,b ok\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,None of these,"
           "Keep one,Kept,Nothing kept,Crown!,Missed,OK\r\n";
}

// Plays a level of `goal` positive cards and waits for the selection round on top.
void winInto(RoundFixture& f)
{
    auto& h = f.app.h;
    // The state is asked afresh for each card, so the loop ends as soon as the goal is reached,
    // whether the block round is merely over or another round has already taken its place.
    while (f.round() && f.round()->gameOn && f.round()->kind() == qz::qzGame::Kind::Block) {
        h.advanceSeconds(1.1);
        f.playCardCorrectly();
        h.advanceFrames(1);
    }
    // The pointer is locked anew each frame because the round behind main->game changes when the
    // selection game takes over; one lock taken beforehand would keep watching the finished level.
    h.runUntil([&] { auto g = f.app.main->game.lock(); return g && g->isSelectionGame(); }, 300);
    h.advanceSeconds(3.5); // every offer has faded in
}

// Collects the cards among the game's direct children, in child order, leaving out texts and other
// views. The toolbox tests rely on that order: the none card is the last entry.
std::vector<qz::qzBlock*> offers(RoundFixture& f)
{
    std::vector<qz::qzBlock*> out;
    for (auto& child : f.app.main->game.lock()->children())
        if (auto* card = child->as<qz::qzBlock>())
            out.push_back(card);
    return out;
}

TEST(ToolboxGame, OffersThreeClearedStatementsAndNoneLastAndKeepsTheChosenOne)
{
    // Five cards are cleared but only three are offered, so an offer taken from the fourth or
    // fifth statement would show up below.
    RoundFixture f(RoundFixture::levels({ { "num correct", "5" }, { "positive ratio", "1" }, { "end game", "toolbox" } }));
    f.app.server.setTable(qztest::ContentServer::kMasterPath, master());
    ASSERT_TRUE(f.startLevel(1));
    winInto(f);
    auto cards = offers(f);
    ASSERT_EQ(cards.size(), 4u);
    const auto& cleared = f.app.state().gameCorrectSentencesBank;
    ASSERT_EQ(cleared.size(), 5u);
    for (size_t i = 0; i < 3; ++i) {
        // The search stops at begin() + 3, which therefore also means "not found". The offers may
        // stand in another order than the bank; the size check above keeps the range valid.
        EXPECT_TRUE(std::find(cleared.begin(), cleared.begin() + 3, cards[i]->txt) != cleared.begin() + 3) << cards[i]->txt;
        EXPECT_FALSE(cards[i]->isNone);
    }
    EXPECT_EQ(cards[3]->txt, "None of these");
    EXPECT_TRUE(cards[3]->isNone);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GT(cards[i]->y, cards[i - 1]->y + cards[i - 1]->cardHeight()) << "stacked under each other";

    std::string chosen = cards[1]->txt;
    auto& h = f.app.h;
    h.tap(qztest::Harness::centreOf(*cards[1]));
    h.tap(qztest::Harness::centreOf(*cards[2])); // within 0.6 s: tinted, not taken
    h.advanceSeconds(0.7);
    EXPECT_EQ(f.app.state().toolboxStatements(), std::vector<std::string> { chosen });
    EXPECT_EQ(f.app.main->game.lock()->drawText->text(), "Kept");
    h.advanceSeconds(1.6);
    EXPECT_NE(f.app.main->game.lock()->childByName("winview"), nullptr);
    // Five played cards and one choice make six records.
    ASSERT_TRUE(f.waitForRecords(6));
    EXPECT_EQ(f.records("toolbox").size(), 1u);
}

TEST(ToolboxGame, NoneStoresNothingAndRemovesTheEmblem)
{
    RoundFixture f(RoundFixture::levels({ { "num correct", "2" }, { "positive ratio", "1" }, { "end game", "toolbox" } }));
    f.app.server.setTable(qztest::ContentServer::kMasterPath, master());
    ASSERT_TRUE(f.startLevel(1));
    winInto(f);
    auto cards = offers(f);
    // Two cleared statements give two offers, and the none card makes three.
    ASSERT_EQ(cards.size(), 3u);
    f.app.h.tap(qztest::Harness::centreOf(*cards.back()));
    f.app.h.advanceSeconds(0.7);
    EXPECT_TRUE(f.app.state().toolboxStatements().empty());
    EXPECT_EQ(f.app.main->game.lock()->childByName("icon"), nullptr);
    EXPECT_EQ(f.app.main->game.lock()->drawText->text(), "Nothing kept");
}

TEST(MemoryGame, TheRightCardWinsTheCrownAndAWrongOneShowsTheRightOneFirst)
{
    // Each pass builds its own fixture, so stars and records of the first choice can't count in
    // the second.
    for (bool right : { true, false }) {
        SCOPED_TRACE(right ? "right" : "wrong");
        RoundFixture f(RoundFixture::levels({ { "num correct", "2" }, { "positive ratio", "1" }, { "end game", "mem" } }));
        f.app.server.setTable(qztest::ContentServer::kMasterPath, master());
        ASSERT_TRUE(f.startLevel(1));
        winInto(f);
        auto cards = offers(f);
        ASSERT_EQ(cards.size(), 3u);
        auto correct = std::find_if(cards.begin(), cards.end(), [](qz::qzBlock* c) { return c->isCorrectPositive; });
        ASSERT_NE(correct, cards.end());
        ASSERT_EQ(std::count_if(cards.begin(), cards.end(), [](qz::qzBlock* c) { return c->isCorrectPositive; }), 1);
        const auto& cleared = f.app.state().gameCorrectSentencesBank;
        EXPECT_TRUE(std::find(cleared.begin(), cleared.end(), (*correct)->origTxt) != cleared.end()) << "the right one was shown";
        // The search for a wrong card needs no end check: three cards with exactly one right one
        // leave two wrong ones.
        qz::qzBlock* tapped = right ? *correct : *std::find_if(cards.begin(), cards.end(), [](qz::qzBlock* c) { return !c->isCorrectPositive; });
        auto& h = f.app.h;
        h.tap(qztest::Harness::centreOf(*tapped));
        h.advanceSeconds(0.7);
        // After a wrong tap the right card is still there at 0.7 s, fully tinted at 1.0 s and gone
        // at 2.0 s.
        if (!right) {
            ASSERT_NE((*correct)->parent(), nullptr) << "the right card is shown";
            h.advanceSeconds(0.3);
            EXPECT_EQ((*correct)->bg()->colorTransform, rt::ColorTransform::tint(qz::qzBlock::kCorrectColor, 1));
            h.advanceSeconds(1.0);
            EXPECT_EQ((*correct)->parent(), nullptr) << "then taken off";
        }
        h.advanceSeconds(3.2);
        auto game = f.app.main->game.lock();
        ASSERT_NE(game->childByName("winview"), nullptr);
        EXPECT_EQ(f.app.main->levelResult().crown, right) << "the level's result has the crown";
        // Two played cards and the choice make three records; they may arrive in any order, so the
        // choice is picked out by its game type.
        ASSERT_TRUE(f.waitForRecords(3));
        auto choices = f.records("memory");
        ASSERT_EQ(choices.size(), 1u);
        // For a memory choice this field tells whether the pick was right, not whether the
        // statement was positive.
        EXPECT_EQ(field(choices[0], "state_positive"), right ? "correct" : "error");
        ASSERT_TRUE(h.tap("main/memorygame/winview/b_ok"));
        h.advanceSeconds(1.2);
        EXPECT_EQ(f.app.state().getLevelStars(1).crown, right ? 1 : 0);
    }
}

// A level of four cards over two positive statements shows both; the memory game's draws then
// come from the level's statements dealt again, and the shown one is never also a wrong offer.
TEST(MemoryGame, AfterTheStatementsAreDealtAgainNoWrongOfferIsTheRightOne)
{
    // The seed steers the random draws, so four fixed seeds try different deals and a failure can
    // be repeated from the traced number.
    for (uint64_t seed : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(seed);
        qztest::HarnessOptions options;
        options.seed = seed;
        RoundFixture f(RoundFixture::levels({ { "num correct", "4" }, { "positive ratio", "1" }, { "end game", "mem" } }), options);
        f.app.server.setTable(qztest::ContentServer::kMasterPath, master());
        ASSERT_TRUE(f.startLevel(1));
        winInto(f);
        auto cards = offers(f);
        // With repeated statements the number of offers isn't pinned down here; two is the least
        // that gives a wrong one to compare.
        ASSERT_GE(cards.size(), 2u);
        auto correct = std::find_if(cards.begin(), cards.end(), [](qz::qzBlock* c) { return c->isCorrectPositive; });
        ASSERT_NE(correct, cards.end());
        for (qz::qzBlock* card : cards) {
            // Skips by pointer, not by text, so a second card with the right statement is still
            // caught.
            if (card == *correct)
                continue;
            EXPECT_NE(card->origTxt, (*correct)->origTxt) << "a wrong offer is the right statement";
            EXPECT_FALSE(card->origTxt.empty());
        }
        // Compares each pair once, which also finds two wrong offers that are alike; the loop
        // above only compares with the right one.
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j)
                EXPECT_NE(cards[i]->origTxt, cards[j]->origTxt) << "offered twice";
    }
}

} // namespace
