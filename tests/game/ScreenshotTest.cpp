// Screenshots of the rounds on the demo content at a phone's and a large phone's resolution, to
// look at: an assessment card mid-drag, the feedback message with its scale, and a quiz with
// pictures. They are written to qz-shots in the temporary directory.
#include "RoundFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qztest::RoundFixture;

// Returns the picture's full path and makes the directory first, which does no harm when it
// already exists. The width in the name keeps the two phone sizes apart: quiz at 360 gives
// quiz-360.png and at 1080 quiz-1080.png.
std::string shot(const std::string& name, int width)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots";
    fs::create_directories(dir);
    return (dir / (name + "-" + std::to_string(width) + ".png")).string();
}

class DemoScreens : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    // Each test passes this to its fixture's constructor. GetParam() holds a value only while a
    // parameterised test runs, so the size is read here and not stored.
    qztest::HarnessOptions options() const
    {
        qztest::HarnessOptions o;
        o.width = GetParam().first;
        o.height = GetParam().second;
        return o;
    }
};

TEST_P(DemoScreens, AssessmentMidDragAndItsFeedback)
{
    RoundFixture f("", options());
    f.useDemoContent();
    ASSERT_TRUE(f.startLevel(2));
    auto& h = f.app.h;
    const int width = GetParam().first;
    h.advanceSeconds(1.2);
    rt::Point from = qztest::Harness::centreOf(*f.card());
    h.touchDown(from);
    // Eight even steps to 0.3 of the stage width, so step 4 is at 0.15. The finger stays down
    // until after the screenshot, which therefore catches the card mid-drag.
    for (int i = 1; i <= 8; ++i)
        h.touchMove({ from.x + f.W() * 0.3 * i / 8, from.y });
    EXPECT_TRUE(h.screenshot(shot("assessment-drag", width)));
    h.touchUp({ from.x + f.W() * 0.3, from.y });
    // The round can be gone after any step, so the pointer is tested before gameOn. A count of
    // correct blocks divisible by 3 taps left and any other taps right, which mixes the answers.
    while (f.round() && f.round()->gameOn) {
        h.advanceSeconds(1.1);
        h.tap(std::string("main/game/") + (f.round()->gameCorrectBlocks % 3 == 0 ? "b_left" : "b_right"));
        h.advanceSeconds(0.9);
    }
    ASSERT_TRUE(h.runUntil([&] { return h.find("main/message") != nullptr; }, 600));
    h.advanceSeconds(2.5);
    EXPECT_TRUE(h.screenshot(shot("assessment-feedback", width)));
}

TEST_P(DemoScreens, QuizWithPictures)
{
    RoundFixture f("", options());
    f.useDemoContent();
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    f.app.main->gameTap(8);
    auto& h = f.app.h;
    h.advanceSeconds(0.7);
    f.closeMessage();
    // The items come some time after the message closes, so the test waits up to 300 frames for
    // itm_4 before it lets the picture settle.
    ASSERT_TRUE(h.runUntil([&] { return f.round() && f.round()->childByName("itm_4"); }, 300));
    h.advanceSeconds(1.5);
    EXPECT_TRUE(h.screenshot(shot("quiz", GetParam().first)));
}

TEST_P(DemoScreens, ToolboxAndMemoryGames)
{
    for (int level : { 3, 4 }) {
        SCOPED_TRACE(level);
        RoundFixture f("", options());
        f.useDemoContent();
        ASSERT_TRUE(f.startLevel(level));
        auto& h = f.app.h;
        // Cards are answered correctly until the round turns into one of the two games. The frame
        // at the end of each pass keeps time moving while there is no card to play.
        while (f.round() && f.round()->kind() != qz::qzGame::Kind::Toolbox && f.round()->kind() != qz::qzGame::Kind::Memory) {
            if (f.card() && f.round()->gameOn) {
                h.advanceSeconds(1.1);
                f.playCardCorrectly();
            }
            h.advanceFrames(1);
        }
        h.advanceSeconds(3.5);
        EXPECT_TRUE(h.screenshot(shot(level == 3 ? "toolbox-game" : "memory-game", GetParam().first)));
    }
}

TEST_P(DemoScreens, OnboardingMoodAndIntake)
{
    RoundFixture f("", options());
    f.useDemoContent();
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    auto& h = f.app.h;
    const int width = GetParam().first;
    h.advanceSeconds(0.7);
    EXPECT_TRUE(h.screenshot(shot("onboarding", width)));
    ASSERT_TRUE(h.tap("main/onboard/page/b_next/button"));
    h.advanceSeconds(3);
    EXPECT_TRUE(h.screenshot(shot("mood", width)));
    ASSERT_TRUE(h.tap("main/mood/emojis/e2"));
    h.advanceSeconds(2.5);
    ASSERT_TRUE(h.tap("main/intake/view/fullname"));
    f.app.main->onTextInput("Maya");
    h.advanceSeconds(0.2);
    EXPECT_TRUE(h.screenshot(shot("intake", width)));
}

// Four tests at two sizes make eight runs and, when all go through, sixteen pictures.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, DemoScreens, ::testing::Values(std::pair { 360, 640 }, std::pair { 1080, 1920 }));

} // namespace
