// The result view after a won round: stars by time, the stars message, the crown, the OK button
// and the relevancy question, and what closing it stores.
#include "Picture.h"
#include "RoundFixture.h"

#include "content/CellNumber.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qztest::field;
using qztest::Picture;
using qztest::RoundFixture;

// Where an object lies on the screen.
rt::Rect onScreen(const qztest::Harness& h, const rt::DisplayObject& object) { return object.boundsIn(h.root() ? h.root()->stage() : nullptr); }

// Allows each channel to fall 20 short of full white, so slight shading does not fail the test.
bool isWhite(rt::Rgba c) { return c.r >= 235 && c.g >= 235 && c.b >= 235; }
// The gold of a won star: much more red than blue.
bool isGold(rt::Rgba c) { return c.r >= 200 && c.g >= 120 && c.b + 80 <= c.r; }

// A master row with the result texts.
std::string masterWithResultTexts()
{
    // The texts for one star and for two stars are the same cell, "time sum 1", which has %% twice
    // so that a replacement of just the first one shows up. It is quoted because of its commas.
    return "app,lang,language name,levels,statements,genders,variation,time sum 0,time sum 0u,time sum 1,time sum 3,gen win tip,relevancy tip,b ok\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,"
           "zero %% next ##,again %% next ##,\"%% s, ## for more, %% again\",three in %%,well done,Was this relevant?,OK\r\n";
}

// Plays the level's cards, taking `seconds` in all, and waits for the result view.
void winIn(RoundFixture& f, double seconds)
{
    // Needs a round with its first card in sight. The time is measured from this call, not from
    // the start of the level.
    auto& h = f.app.h;
    int goal = int(f.round()->gameGoal);
    double start = h.clock().nowMs();
    for (int n = 0; n < goal; ++n) {
        h.advanceSeconds(n == 0 ? 0.1 : 0.0);
        if (n == goal - 1) {
            // All the waiting is put before the last card. For 30.5 seconds the wait ends near
            // 30.2, and the 0.3 held back leaves room for the last drag, which takes 0.2. If the
            // earlier cards already took longer, the last one is played at once.
            double left = seconds - (h.clock().nowMs() - start) / 1000 - 0.3;
            if (left > 0)
                h.advanceSeconds(left);
        }
        f.playCardCorrectly();
        h.advanceFrames(1);
    }
    // Gives up after 300 frames without failing, so a test that depends on the view has to check
    // for it.
    h.runUntil([&] { return f.round()->childByName("winview") != nullptr; }, 300);
}

// The level's limits are 25, 40 and 60 seconds for three, two and one star. Each case lies just
// past or just under a limit or between two, and ## in the message becomes the limit of the next
// better result: 25 after two stars, 40 after one, 60 after none.
TEST(ResultView, StarsAndTheirMessageFollowTheWholeSeconds)
{
    struct Case {
        double seconds;
        int stars;
        const char* message;
    };
    // "%%" in the expected message stands for the round's whole seconds.
    for (const Case& c : { Case { 24.5, 3, "three in %%" }, Case { 30.5, 2, "%% s, 25 for more, %% again" }, Case { 40.5, 1, "%% s, 40 for more, %% again" },
             Case { 62, 0, "zero %% next 60" } }) {
        SCOPED_TRACE(c.seconds);
        RoundFixture f(RoundFixture::levels({ { "num correct", "2" } }));
        f.app.server.setTable(qztest::ContentServer::kMasterPath, masterWithResultTexts());
        ASSERT_TRUE(f.startLevel(1));
        winIn(f, c.seconds);
        ASSERT_NE(f.round()->childByName("winview"), nullptr);
        EXPECT_EQ(f.round()->starsWonInThisGame, c.stars);
        std::string expected = c.message;
        // The seconds come from the round's own result, because winIn() meets the wanted time only
        // roughly. The loop ends because digits never form a new %%.
        for (size_t at; (at = expected.find("%%")) != std::string::npos;)
            expected.replace(at, 2, std::to_string(qz::wholePart(f.app.main->levelResult().seconds)));
        EXPECT_EQ(f.round()->drawText->text(), expected);
        // The stars appear one after another; after this wait the ones not won must be fully
        // visible too, in their other look.
        f.app.h.advanceSeconds(4);
        auto* view = f.round()->childByName("winview")->as<rt::Clip>();
        for (int k = 1; k <= 3; ++k) {
            auto* star = view->partAs<rt::Clip>("star" + std::to_string(k));
            EXPECT_EQ(star->currentLabel() == "on", k <= c.stars) << "star " << k;
            EXPECT_NEAR(star->alpha, 1, 1e-6);
        }
    }
}

TEST(ResultView, TheStarSoundsPlayAsEachStarAppears)
{
    RoundFixture f(RoundFixture::levels({ { "num correct", "2" } }));
    ASSERT_TRUE(f.startLevel(1));
    winIn(f, 30.5);
    auto& h = f.app.h;
    // Sounds of the round itself are already in the history, so the comparison starts behind them.
    size_t before = h.sound().history().size();
    h.advanceSeconds(3.1);
    std::vector<std::string> played;
    for (size_t i = before; i < h.sound().history().size(); ++i)
        played.push_back(h.sound().history()[i].id);
    // 30.5 seconds win two stars, so the third sound is the one for a star that was missed. The
    // whole list is compared, so an extra sound in these 3.1 seconds fails as well.
    EXPECT_EQ(played, (std::vector<std::string> { "star1", "star2", "star3n" }));
}

TEST(ResultView, OkWorksAtOnceAndStoresTheScoreAndUnlocksTheNextLevel)
{
    RoundFixture f(RoundFixture::levels({ { "num correct", "2" } }));
    ASSERT_TRUE(f.startLevel(1));
    winIn(f, 20);
    auto& h = f.app.h;
    // No time passes between the view's appearance and this tap, so the button must work while the
    // stars are still on their way.
    ASSERT_TRUE(h.tap("main/game/winview/b_ok"));
    // The view stays in sight until the next screen covers it, but answers no second tap.
    ASSERT_NE(f.round()->childByName("winview"), nullptr);
    EXPECT_FALSE(f.round()->childByName("winview")->touchable);
    EXPECT_EQ(f.app.state().getLevelStars(1).stars, 3);
    EXPECT_EQ(f.app.state().UNLOCKED_LEVEL, 2);
    EXPECT_EQ(f.app.state().LAST_LEVEL, 1);
    EXPECT_EQ(f.app.state().DAILY_LEVELS_PLAYED, 1);
    bool starsEvent = false;
    // Other events are among the hits, so one full match is enough. The && terms are evaluated
    // first, and their result is then or-ed into the flag.
    for (auto& hit : f.app.hits("event"))
        starsEvent |= hit["ec"] == "Stars" && hit["ea"] == "won" && hit["el"] == "Level 1" && hit["ev"] == "3";
    EXPECT_TRUE(starsEvent);
    // The stored values above are checked before this wait: they must be there on the tap, not
    // after the fade.
    h.advanceSeconds(1.1);
    EXPECT_EQ(h.find("main/game"), nullptr) << "the round faded out and was removed";
    EXPECT_FALSE(f.app.state().IN_GAME);
}

TEST(ResultView, TheRelevancyQuestionTakesOneAnswerAndReportsIt)
{
    for (const char* answer : { "b_yes", "b_no" }) {
        SCOPED_TRACE(answer);
        RoundFixture f(RoundFixture::levels({ { "num correct", "2" }, { "is relevancy", "yes" }, { "relevancy group", "work" } }));
        f.app.server.setTable(qztest::ContentServer::kMasterPath, masterWithResultTexts());
        ASSERT_TRUE(f.startLevel(1));
        winIn(f, 20);
        auto& h = f.app.h;
        // On a relevancy level the two answers close the view in place of the OK button.
        EXPECT_EQ(h.find("main/game/winview/b_ok"), nullptr);
        // The question and its answers come in after the stars, so they need a longer wait than
        // the OK button.
        h.advanceSeconds(4.6);
        EXPECT_EQ(f.round()->relevancyText->text(), "Was this relevant?");
        std::string path = std::string("main/game/relevancyRow/") + answer;
        ASSERT_TRUE(h.tap(path));
        // A second tap on the same answer. Its return value does not matter; the count of three
        // records below shows that it added nothing.
        h.tap(path);
        auto groups = f.app.state().toolboxRelevancy();
        bool hasWork = std::count(groups.begin(), groups.end(), "work") == 1;
        EXPECT_EQ(hasWork, std::string(answer) == "b_yes");
        f.waitForRecords(3);
        // waitForRecords() returns as soon as the third record is in. This extra time gives a
        // fourth, from the second tap, the chance to arrive and be noticed.
        h.advanceSeconds(0.6);
        auto records = f.records();
        ASSERT_EQ(records.size(), 3u) << "two cards and one answer";
        auto answers = f.records("relevancy");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(field(answers[0], "relevancy"), std::string(answer) == "b_yes" ? "yes" : "no");
        EXPECT_EQ(f.app.state().getLevelStars(1).stars, 3);
    }
}

// Screenshots of the round and its result, to look at.
TEST(ResultView, Screenshots)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots";
    fs::create_directories(dir);
    qztest::HarnessOptions options;
    options.width = 360;
    options.height = 640;
    {
        RoundFixture f(RoundFixture::levels({ { "num correct", "3" } }), options);
        f.useDemoContent();
        // Must follow useDemoContent(), which fills the same path with the demo levels.
        f.app.server.setTable("/levels_en", RoundFixture::levels({ { "num correct", "3" }, { "level name", "Work day" } }));
        ASSERT_TRUE(f.startLevel(1));
        auto& h = f.app.h;
        h.advanceSeconds(1.2);
        f.playCardCorrectly();
        h.advanceSeconds(1.2);
        EXPECT_TRUE(h.screenshot((dir / "round-card.png").string()));
        {
            // A white card inside the screen with its statement in dark letters on it.
            rt::Rect card = onScreen(h, *f.card());
            EXPECT_GE(card.x, 0);
            EXPECT_LE(card.x + card.width, f.W());
            EXPECT_GT(card.width, f.W() / 2);
            Picture picture(h);
            ASSERT_TRUE(picture.ok());
            // This point, 6 percent in from the left edge and half way down, lies in the card's
            // margin beside the letters, where the plain card colour shows.
            EXPECT_TRUE(isWhite(picture.at(int(card.x + card.width * 0.06), int(card.y + card.height / 2))));
            Picture::Box text = picture.darkBox(int(card.y), int(card.y + card.height));
            ASSERT_FALSE(text.empty()) << "the statement shows";
            EXPECT_GT(text.left, card.x);
            EXPECT_LT(text.right, card.x + card.width);
        }
        // The card is grabbed at its centre, so while it is held its centre should lie at the
        // finger, here (180, 420), within 2 in each direction.
        const rt::Point grabbed = qztest::Harness::centreOf(*f.card());
        h.touchDown(grabbed);
        h.touchMove({ 180, 420 });
        h.advanceSeconds(0.4);
        EXPECT_TRUE(h.screenshot((dir / "round-held.png").string()));
        {
            // The card went with the finger, and is drawn where it went.
            const rt::Point held = qztest::Harness::centreOf(*f.card());
            EXPECT_NEAR(held.x - grabbed.x, 180 - grabbed.x, 2);
            EXPECT_NEAR(held.y - grabbed.y, 420 - grabbed.y, 2);
            rt::Rect card = onScreen(h, *f.card());
            Picture picture(h);
            ASSERT_TRUE(picture.ok());
            EXPECT_TRUE(isWhite(picture.at(int(card.x + card.width * 0.06), int(card.y + card.height / 2))));
        }
        // Letting go here must not play the card: the level needs three, and the three calls of
        // playCardCorrectly() supply them.
        h.touchUp({ 180, 420 });
        h.advanceSeconds(1.5);
        f.playCardCorrectly();
        h.advanceSeconds(1.1);
        // Brings the waits of this round to 33.4 seconds, past the 25 for three stars and under
        // the 40 for two, which gives the two stars expected below.
        h.advanceSeconds(28);
        f.playCardCorrectly();
        h.runUntil([&] { return f.round()->childByName("winview") != nullptr; }, 300);
        // The crown as a memory round's win shows it.
        f.round()->childByName("winview")->as<rt::Clip>()->part("crown")->alpha = 1;
        h.advanceSeconds(4);
        EXPECT_EQ(f.round()->starsWonInThisGame, 2);
        EXPECT_TRUE(h.screenshot((dir / "result-2-stars.png").string()));
        {
            // Two gold stars and a pale one, side by side inside the screen.
            Picture picture(h);
            ASSERT_TRUE(picture.ok());
            rt::DisplayObject* view = f.round()->childByName("winview");
            ASSERT_NE(view, nullptr);
            double lastX = -1;
            for (const char* name : { "star1", "star2", "star3" }) {
                SCOPED_TRACE(name);
                rt::DisplayObject* star = view->as<rt::Clip>()->part(name);
                ASSERT_NE(star, nullptr);
                rt::Point centre = qztest::Harness::centreOf(*star);
                ASSERT_GT(centre.x, 0);
                ASSERT_LT(centre.x, f.W());
                ASSERT_GT(centre.y, 0);
                ASSERT_LT(centre.y, f.H());
                rt::Rgba c = picture.at(int(centre.x), int(centre.y));
                EXPECT_EQ(isGold(c), std::string(name) != "star3") << int(c.r) << "," << int(c.g) << "," << int(c.b);
                // The middle star is left out of the order check, so what is asked is that star3
                // lies to the right of star1.
                if (std::string(name) != "star2") {
                    EXPECT_GT(centre.x, lastX);
                    lastX = centre.x;
                }
            }
        }
    }
    {
        RoundFixture f("", options);
        f.useDemoContent();
        f.app.server.setTable("/levels_en", RoundFixture::levels({ { "num correct", "2" }, { "is relevancy", "yes" }, { "relevancy group", "work" } }));
        ASSERT_TRUE(f.startLevel(1));
        winIn(f, 20);
        f.app.h.advanceSeconds(5);
        EXPECT_TRUE(f.app.h.screenshot((dir / "result-relevancy.png").string()));
        // The question reads as the sheet has it, with its two answers below it, side by side on
        // the screen.
        auto* question = dynamic_cast<rt::TextField*>(f.round()->childByName("relevancyText"));
        ASSERT_NE(question, nullptr);
        // Compared with the app's own text and not a literal, so the wording of the demo table can
        // change without breaking this.
        EXPECT_EQ(question->text(), f.app.main->getAppText("relevancy tip"));
        EXPECT_EQ(question->alpha, 1);
        rt::DisplayObject* row = f.round()->childByName("relevancyRow");
        ASSERT_NE(row, nullptr);
        rt::Rect yes = onScreen(f.app.h, *row->as<rt::Clip>()->part("b_yes"));
        rt::Rect no = onScreen(f.app.h, *row->as<rt::Clip>()->part("b_no"));
        rt::Rect asked = onScreen(f.app.h, *question);
        for (const rt::Rect& button : { yes, no }) {
            EXPECT_GE(button.x, 0);
            EXPECT_LE(button.x + button.width, f.W());
            // One unit of overlap is allowed for rounding at the lower edge of the question.
            EXPECT_GE(button.y, asked.y + asked.height - 1) << "below the question";
            EXPECT_LE(button.y + button.height, f.H());
        }
        // Either answer may be on the left; what counts is that their widths do not overlap.
        EXPECT_TRUE(yes.x + yes.width <= no.x || no.x + no.width <= yes.x) << "side by side, not on top of each other";
        EXPECT_NEAR(yes.y, no.y, 1);
    }
}

} // namespace
