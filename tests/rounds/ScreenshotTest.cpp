// Screenshots of the rounds on the demo content at a phone's and a large phone's resolution, to
// look at: an assessment card mid-drag, the feedback message with its scale, and a quiz with
// pictures. They are written to qz-shots in the temporary directory. Each also checks what a
// person sees in it: where things are on the screen, a colour, or a text read back.
#include "Picture.h"
#include "RoundFixture.h"

#include "runtime/TextField.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qztest::RoundFixture;

rt::Rect onScreen(const qztest::Harness& h, const rt::DisplayObject& object) { return object.boundsIn(h.root() ? h.root()->stage() : nullptr); }

bool inside(const rt::Rect& r, double W, double H) { return r.x >= -0.5 && r.y >= -0.5 && r.x + r.width <= W + 0.5 && r.y + r.height <= H + 0.5; }

bool overlap(const rt::Rect& a, const rt::Rect& b)
{
    return a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5 && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5;
}

std::string shot(const std::string& name, int width)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots";
    fs::create_directories(dir);
    return (dir / (name + "-" + std::to_string(width) + ".png")).string();
}

class DemoScreens : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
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
    for (int i = 1; i <= 8; ++i)
        h.touchMove({ from.x + f.W() * 0.3 * i / 8, from.y });
    EXPECT_TRUE(h.screenshot(shot("assessment-drag", width)));
    {
        // The card went sideways with the finger and is still on the screen.
        const rt::Point at = qztest::Harness::centreOf(*f.card());
        EXPECT_GT(at.x, from.x + f.W() * 0.1);
        EXPECT_NEAR(at.y, from.y, 2);
        EXPECT_LT(at.x, f.W());
    }
    h.touchUp({ from.x + f.W() * 0.3, from.y });
    while (f.round() && f.round()->gameOn) {
        h.advanceSeconds(1.1);
        h.tap(std::string("main/game/") + (f.round()->gameCorrectBlocks % 3 == 0 ? "b_left" : "b_right"));
        h.advanceSeconds(0.9);
    }
    ASSERT_TRUE(h.runUntil([&] { return h.find("main/message") != nullptr; }, 600));
    h.advanceSeconds(2.5);
    EXPECT_TRUE(h.screenshot(shot("assessment-feedback", width)));
    // The scale's cells stand side by side across the whole width, inside the screen, in
    // colours that change from one end to the other.
    rt::DisplayObject* message = h.find("main/message");
    ASSERT_NE(message, nullptr);
    std::vector<rt::Rect> cells;
    for (int i = 0; rt::DisplayObject* cell = message->childByName("correct_rect_" + std::to_string(i)); ++i)
        cells.push_back(onScreen(h, *cell));
    ASSERT_GE(cells.size(), 2u);
    EXPECT_NEAR(cells.front().x, 0, 1);
    EXPECT_NEAR(cells.back().x + cells.back().width, f.W(), 1);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(inside(cells[i], f.W(), f.H())) << "cell " << i;
        if (i > 0) {
            EXPECT_NEAR(cells[i].x, cells[i - 1].x + cells[i - 1].width, 1) << "cell " << i;
        }
    }
    qztest::Picture picture(h);
    ASSERT_TRUE(picture.ok());
    auto middleOf = [&](const rt::Rect& r) { return picture.rgb(int(r.x + r.width / 2), int(r.y + r.height * 0.75)); };
    EXPECT_NE(middleOf(cells.front()), middleOf(cells.back()));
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
    ASSERT_TRUE(h.runUntil([&] { return f.round() && f.round()->childByName("itm_4"); }, 300));
    h.advanceSeconds(1.5);
    EXPECT_TRUE(h.screenshot(shot("quiz", GetParam().first)));
    // Every option is on the screen, none over another.
    std::vector<rt::Rect> items;
    for (int k = 1; rt::DisplayObject* item = f.round()->childByName("itm_" + std::to_string(k)); ++k)
        items.push_back(onScreen(h, *item));
    ASSERT_GE(items.size(), 4u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(inside(items[i], f.W(), f.H())) << "option " << i + 1;
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(items[i], items[j])) << "options " << i + 1 << " and " << j + 1;
    }
}

TEST_P(DemoScreens, ToolboxAndMemoryGames)
{
    for (int level : { 3, 4 }) {
        SCOPED_TRACE(level);
        RoundFixture f("", options());
        f.useDemoContent();
        ASSERT_TRUE(f.startLevel(level));
        auto& h = f.app.h;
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
    {
        // Five faces in a row from left to right, all on the screen.
        double lastRight = -1;
        for (int k = 1; k <= 5; ++k) {
            rt::DisplayObject* face = h.find("main/mood/emojis/e" + std::to_string(k));
            ASSERT_NE(face, nullptr) << k;
            rt::Rect r = onScreen(h, *face);
            EXPECT_TRUE(inside(r, f.W(), f.H())) << "face " << k;
            EXPECT_GE(r.x, lastRight - 0.5) << "face " << k;
            lastRight = r.x + r.width;
        }
    }
    ASSERT_TRUE(h.tap("main/mood/emojis/e2"));
    h.advanceSeconds(2.5);
    ASSERT_TRUE(h.tap("main/intake/view/fullname"));
    f.app.main->onTextInput("Maya");
    h.advanceSeconds(0.2);
    EXPECT_TRUE(h.screenshot(shot("intake", width)));
    // The typed name reads back from its field, which is on the screen.
    auto* name = dynamic_cast<rt::TextField*>(h.find("main/intake/view/fullname"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Maya");
    EXPECT_TRUE(inside(onScreen(h, *name), f.W(), f.H()));
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, DemoScreens, ::testing::Values(std::pair { 360, 640 }, std::pair { 1080, 1920 }));

} // namespace
