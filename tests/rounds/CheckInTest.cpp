// The mood check-in and the intake view: one choice handed over after 1.2 s, the age stepper's
// hold timing, the name check, and what is stored.
#include "RoundFixture.h"

#include "rounds/qzAgeGenderView.h"
#include "rounds/qzGameSelectMood.h"
#include "map/qzMap.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using qztest::field;
using qztest::RoundFixture;

// Both arguments go into the row as they are, so a value that contains a comma must bring its own
// quotes, as "age,name" does further down. Without them, the later cells would shift by one
// column.
std::string master(const std::string& askDetails, const std::string& moodGap = "4")
{
    return "app,lang,language name,levels,statements,genders,variation,show mood,mood hour gap,ask user details,user default age,"
           "user name default,user enter name,tip mood,b ok\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F,O\",var-en,yes,"
        + moodGap + "," + askDetails + ",14,Your name,Please type your name,How do you feel?,OK\r\n";
}

struct CheckIn {
    RoundFixture f;
    explicit CheckIn(const std::string& askDetails = "age") : f(RoundFixture::levels())
    {
        f.app.server.setTable(qztest::ContentServer::kMasterPath, master(askDetails));
        f.app.start();
        // A fatal assertion returns from its function and cannot be used in a constructor, so a
        // failed load is only recorded and the test goes on.
        if (!f.app.loadContent())
            ADD_FAILURE() << "no content";
    }
    qztest::Harness& h() { return f.app.h; }
    // Gives null while no intake is on the stage. The tests use this to see the view come and go,
    // so it is looked up on each call.
    qz::qzAgeGenderView* intake() { return h().find("main/intake") ? h().find("main/intake")->as<qz::qzAgeGenderView>() : nullptr; }
    // Taps face k of the check-in once the faces have arrived.
    void tapFace(int k)
    {
        h().advanceSeconds(2);
        // A failure here leaves only this helper, and the calling test continues.
        ASSERT_TRUE(h().tap("main/mood/emojis/e" + std::to_string(k)));
    }
};

TEST(MoodCheckIn, TheTappedFaceIsHandedOverAfterASecondAndAHalfOnce)
{
    CheckIn c;
    ASSERT_NE(c.h().find("main/mood"), nullptr) << "the check-in is due at the first start";
    c.tapFace(3);
    // The second tap on the same face and the one where face 5 stands must not add a choice or
    // change it.
    c.h().tap("main/mood/emojis/e3");
    c.h().tap(*c.h().centreOf("main/mood/emojis/e5"));
    // The checks at 1.0 s and 1.3 s after the taps enclose the 1.2 s before the choice is handed
    // over.
    c.h().advanceSeconds(1.0);
    EXPECT_NE(c.h().find("main/mood"), nullptr) << "handed over too early";
    c.h().advanceSeconds(0.3);
    EXPECT_EQ(c.h().find("main/mood"), nullptr);
    EXPECT_EQ(c.f.app.state().CURRENT_MOOD, 3);
    ASSERT_TRUE(c.h().runUntil([&] { return !c.f.records().empty(); }));
    // After the first record arrives, another half second gives a second one time to show up
    // before they are counted.
    c.h().advanceSeconds(0.5);
    auto records = c.f.records();
    ASSERT_EQ(records.size(), 1u) << "one record for one choice";
    EXPECT_EQ(field(records[0], "game_type"), "mood");
    EXPECT_EQ(field(records[0], "user_mood"), "3");
    EXPECT_NE(c.intake(), nullptr) << "no age stored yet: the intake follows";
}

// A gap of no time (or a negative one) would bring the check-in back after every level: it comes
// once a start instead, and the map decisions after it show the map.
TEST(MoodCheckIn, AGapOfNoTimeBringsTheCheckInOnceAStartNotAfterEveryLevel)
{
    for (const char* gap : { "0", "-1" }) {
        SCOPED_TRACE(gap);
        char pattern[] = "/tmp/qz-mood-gap-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::string dir = pattern;
        // Both starts use the same directory, so the second finds the mood stored by the first and
        // must still ask again.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            qztest::HarnessOptions options;
            options.storageDirectory = dir;
            RoundFixture f(RoundFixture::levels(), options);
            f.app.server.setTable(qztest::ContentServer::kMasterPath, master("age", gap));
            f.app.start();
            ASSERT_TRUE(f.app.loadContent());
            auto& h = f.app.h;
            ASSERT_NE(h.find("main/mood"), nullptr) << "the check-in of this start";
            h.advanceSeconds(2);
            ASSERT_TRUE(h.tap("main/mood/emojis/e4"));
            h.advanceSeconds(2);
            EXPECT_EQ(h.find("main/mood"), nullptr);
            // With a full minute gone, a gap of 0 or -1 taken literally would make the check-in
            // due at each of the three map decisions below.
            h.advanceSeconds(60);
            for (int level = 1; level <= 3; ++level) {
                f.app.main->createMap(); // as after each level
                h.advanceFrames(2);
                EXPECT_EQ(h.find("main/mood"), nullptr) << "after level " << level;
                EXPECT_NE(f.app.main->map(), nullptr) << "after level " << level;
            }
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(Intake, HoldingTheStepperRepeatsEveryTenthOfASecondWithinItsLimits)
{
    struct Case {
        double start;
        const char* button;
        std::vector<int> ages; // at once, then after each further 0.1 s
    };
    // The first step comes with the touch itself. From 118 it gives 119, then 120, where it stays;
    // from 2 it gives 1 and goes no lower.
    for (const Case& c : { Case { 118, "b2", { 119, 120, 120, 120 } }, Case { 2, "b1", { 1, 1, 1 } }, Case { 50, "b2", { 51, 52, 53, 54 } } }) {
        SCOPED_TRACE(c.start);
        CheckIn in;
        in.tapFace(4);
        in.h().advanceSeconds(1.5);
        ASSERT_NE(in.intake(), nullptr);
        auto& view = *in.intake();
        in.h().advanceSeconds(1);
        // Setting the age directly puts the view next to a limit without stepping there from the
        // default age.
        view.selectedAge = c.start;
        rt::Point p = *in.h().centreOf(std::string("main/intake/view/") + c.button + "/button");
        in.h().input().touchBegin(1, p);
        std::vector<int> seen { int(view.selectedAge) };
        for (size_t i = 1; i < c.ages.size(); ++i) {
            // Six frames are a tenth of a second, one repeat of the held button.
            in.h().advanceFrames(6);
            seen.push_back(int(view.selectedAge));
        }
        in.h().input().touchEnd(1, p);
        // Half a second would add five more steps if the repeat went on. The case from 50 shows
        // this, as the other two already rest on a limit.
        in.h().advanceSeconds(0.5);
        EXPECT_EQ(seen, c.ages);
        EXPECT_EQ(int(view.selectedAge), c.ages.back()) << "the repeat stops with the touch";
    }
}

TEST(Intake, TheNameIsCheckedOnlyWhenItIsAskedFor)
{
    for (const char* asked : { "age", "\"age,name\"" }) {
        SCOPED_TRACE(asked);
        const bool askName = std::string(asked).find("name") != std::string::npos;
        CheckIn in(asked);
        in.tapFace(2);
        in.h().advanceSeconds(2.5);
        ASSERT_NE(in.intake(), nullptr);
        auto& view = *in.intake();
        EXPECT_EQ(view.selectedAge, 14) << "the content's default age";
        EXPECT_EQ(view.fullname()->visible, askName);
        ASSERT_TRUE(in.h().tap("main/intake/view/b_female/button"));
        in.h().advanceSeconds(1.3);
        if (!askName) {
            // The view is gone at this point, so the reference taken above must not be used again,
            // and the loop moves on to the next case.
            EXPECT_EQ(in.intake(), nullptr) << "without a name asked, a gender tap ends the view";
            EXPECT_EQ(in.f.app.state().gender, "F");
            continue;
        }
        // The name field still holds its placeholder, so the gender tap brings up the message and
        // leaves the intake open.
        EXPECT_NE(in.h().find("main/message"), nullptr) << "the name check";
        EXPECT_NE(in.intake(), nullptr);
        in.f.closeMessage();
        in.h().tap("main/intake/view/fullname");
        EXPECT_EQ(view.fullname()->text(), "") << "the placeholder goes at the first touch";
        // The control character must not reach the stored name. The backspace then takes off the
        // last letter and typing it again restores it, so a backspace without effect would leave
        // that letter doubled.
        in.f.app.main->onTextInput("Dana\x07 Levi");
        in.f.app.main->onBackspace();
        in.f.app.main->onTextInput("i");
        ASSERT_TRUE(in.h().tap("main/intake/view/b_other/button"));
        in.h().advanceSeconds(1.3);
        EXPECT_EQ(in.intake(), nullptr);
        EXPECT_EQ(in.f.app.state().USER_NAME, "Dana Levi");
        // The stepper was not touched, so the default age of 14 is what gets stored.
        EXPECT_EQ(in.f.app.state().USER_AGE, 14);
    }
}

} // namespace
