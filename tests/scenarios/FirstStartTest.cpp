// A first start played as a person would, on the demo content: the onboarding page, the mood
// check-in, the intake, the map, level 1 with its tutorial to its result, and back to the map
// with the score stored and the next level unlocked. In Hebrew, the female form chosen in the
// intake is the form of the statements in the next level.
#include "RoundFixture.h"

#include "rounds/qzBlock.h"
#include "map/qzMap.h"
#include "runtime/Clip.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qztest::Harness;
using qztest::RoundFixture;

// The female forms of the loaded statements, and every form of them.
struct Forms {
    std::set<std::string> female, male, all;
};

Forms formsOf(const qz::qzMain& main)
{
    Forms forms;
    for (const qz::StatementRecord& row : main.bank.statements()) {
        for (const std::string* text : { &row.negativeMale, &row.positiveMale, &row.negativeFemale, &row.positiveFemale })
            forms.all.insert(*text);
        forms.female.insert(row.negativeFemale);
        forms.female.insert(row.positiveFemale);
        forms.male.insert(row.negativeMale);
        forms.male.insert(row.positiveMale);
    }
    return forms;
}

class FirstStart {
public:
    explicit FirstStart(const std::string& locale = "en-US") : f("", options(locale))
    {
        f.useDemoContent();
        f.app.start();
    }
    static qztest::HarnessOptions options(const std::string& locale)
    {
        qztest::HarnessOptions o;
        o.width = 360;
        o.height = 640;
        o.device = qztest::FakeDevice::android(locale);
        return o;
    }
    Harness& h() { return f.app.h; }

    void throughOnboardingMoodAndIntake(const char* genderButton)
    {
        ASSERT_TRUE(f.app.loadContent());
        h().advanceSeconds(0.6);
        ASSERT_TRUE(h().tap("main/onboard/page/b_next/button"));
        h().advanceSeconds(1.2);
        ASSERT_NE(h().find("main/mood"), nullptr) << h().describeTree();
        h().advanceSeconds(2);
        ASSERT_TRUE(h().tap("main/mood/emojis/e4"));
        h().advanceSeconds(1.3);
        ASSERT_NE(h().find("main/intake"), nullptr);
        h().advanceSeconds(1.1);
        ASSERT_TRUE(h().tap("main/intake/view/fullname"));
        f.app.main->onTextInput("Noa");
        ASSERT_TRUE(h().tap(std::string("main/intake/view/") + genderButton + "/button"));
        h().advanceSeconds(1.3);
        // Level 1's tip after, or the map at once.
        for (int i = 0; i < 3 && !h().find("main/map"); ++i) {
            h().advanceSeconds(0.6);
            f.closeMessage();
        }
        ASSERT_NE(h().find("main/map"), nullptr) << h().describeTree();
    }

    // Taps a level's dot until the level starts, then goes through its tutorial and tip.
    void startFromMap(int level)
    {
        // The first tap makes the level current, the second starts it.
        for (int i = 0; i < 3; ++i) {
            h().advanceSeconds(2.1);
            if (!h().find("main/map"))
                break;
            ASSERT_TRUE(h().tap("main/map/segment_" + std::to_string(level) + "/dot"));
        }
        for (int i = 0; i < 12 && !f.card(); ++i) {
            h().advanceSeconds(0.6);
            if (h().find("main/tutorial"))
                h().tap("main/tutorial/pages/b_next/button");
            else
                f.closeMessage();
        }
        ASSERT_NE(f.card(), nullptr) << h().describeTree();
    }

    void playToResult()
    {
        while (f.round() && f.round()->gameOn) {
            h().advanceSeconds(1.1);
            f.playCardCorrectly();
            h().advanceFrames(1);
        }
        ASSERT_TRUE(h().runUntil([&] { return f.round() && f.round()->childByName("winview"); }, 600));
    }

    RoundFixture f;
};

TEST(FirstStart, FromTheOnboardingToTheMapAndThroughLevelOne)
{
    FirstStart app;
    app.throughOnboardingMoodAndIntake("b_male");
    qz::qzAppState& state = app.f.app.state();
    EXPECT_EQ(state.CURRENT_MOOD, 4);
    EXPECT_EQ(state.USER_NAME, "Noa");
    EXPECT_EQ(state.UNLOCKED_LEVEL, 1);
    app.startFromMap(1);
    app.playToResult();
    app.h().advanceSeconds(0.5);
    ASSERT_TRUE(app.h().tap("main/game/winview/b_ok"));
    for (int i = 0; i < 4 && !app.h().find("main/map"); ++i) {
        app.h().advanceSeconds(1.2);
        app.f.closeMessage();
    }
    ASSERT_NE(app.h().find("main/map"), nullptr) << app.h().describeTree();
    EXPECT_GE(state.getLevelStars(1).stars, 1);
    EXPECT_EQ(state.UNLOCKED_LEVEL, 2);
    auto* map = app.h().find("main/map")->as<qz::qzMap>();
    EXPECT_TRUE(map->isPlayable(2));
}

TEST(FirstStart, TheFemaleFormChosenInTheIntakeIsTheFormOfTheNextLevel)
{
    FirstStart app("he-IL");
    app.throughOnboardingMoodAndIntake("b_female");
    Forms forms = formsOf(*app.f.app.main);
    ASSERT_FALSE(forms.female.empty());
    EXPECT_EQ(app.f.app.state().gender, "F");
    app.startFromMap(1);
    int female = 0, seen = 0, onlyFemale = 0;
    while (app.f.round() && app.f.round()->gameOn) {
        app.h().advanceSeconds(1.1);
        const std::string& text = app.f.card()->origTxt;
        ASSERT_TRUE(forms.all.count(text)) << text;
        ++seen;
        female += forms.female.count(text) ? 1 : 0;
        onlyFemale += forms.male.count(text) ? 0 : 1;
        app.f.playCardCorrectly();
        app.h().advanceFrames(1);
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(female, seen) << "every statement in its female form";
    EXPECT_GT(onlyFemale, 0) << "at least one of them differs from its male form";
}

} // namespace
