// The screen stack: the map decision with its onboarding page, the tutorial before the tutorial
// level and from the menu, and the menu button's opening and closing.
#include "AppFixture.h"

#include "map/qzMap.h"
#include "runtime/Clip.h"
#include "runtime/DebugConsole.h"
#include "runtime/TextField.h"
#include "ui/bMenu.h"
#include "ui/qzButton.h"
#include "ui/qzTutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using qztest::AppFixture;
using qztest::ContentServer;

// Builds a master table with a single row for the test app. The extra header and the extra cells
// are glued to the end of the two lines, so each argument starts with its own comma and both must
// hold the same number of cells, or the columns shift. The genders cell is quoted because it holds
// a comma itself.
std::string master(const std::string& extraHeader, const std::string& extraCells)
{
    return "app,lang,language name,levels,statements,genders,variation" + extraHeader + "\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en" + extraCells + "\r\n";
}

// Eight column names, to be paired with eight cells such as
// ",1,Next,Next!,OK,Clear,Done,Welcome,Bye". The first cell is the number of the level that opens
// the tutorial; the next five are the button labels of pages 1 to 5, in that order.
std::string tutorialTexts()
{
    return ",tutorial level,tut b next,tut b next2,b ok,b tip clear,tut b next3,tf_1_sp,tf_5_sp";
}

TEST(ScreenStack, TheOnboardingIsShownOnceAndLeadsToTheMapDecision)
{
    AppFixture app;
    app.server.setTable(ContentServer::kMasterPath, master(",show onboard,tf_0_sp,b ok", ",yes,<b>Hello</b> there,Go"));
    app.start();
    ASSERT_TRUE(app.loadContent());
    ASSERT_NE(app.h.find("main/onboard"), nullptr);
    EXPECT_TRUE(app.state().VIEWED_ONBOARD) << "counts as viewed from the moment it is shown";
    EXPECT_EQ(app.h.find("main/bMenu"), nullptr) << "no menu button before the first map";
    app.h.advanceSeconds(0.6);
    ASSERT_TRUE(app.h.tap("main/onboard/page/b_next/button"));
    app.h.advanceSeconds(0.7);
    EXPECT_EQ(app.h.find("main/onboard"), nullptr);
    EXPECT_NE(app.h.find("main/bMenu"), nullptr) << "the map decision ran again";

    // A second start on the same files goes straight on.
    qztest::HarnessOptions again;
    // The first app has to have saved the viewed state by now, since it is still alive and only
    // its files are shared. The second table still asks for the onboarding, so nothing but the
    // stored state can keep the page away.
    again.storageDirectory = app.h.storage().directory();
    AppFixture second(again);
    second.server.setTable(ContentServer::kMasterPath, master(",show onboard,tf_0_sp,b ok", ",yes,Hello,Go"));
    second.start();
    ASSERT_TRUE(second.loadContent());
    EXPECT_EQ(second.h.find("main/onboard"), nullptr);
}

TEST(ScreenStack, TheTutorialLevelOpensTheTutorialAndItsLastPageStartsTheLevel)
{
    AppFixture app;
    app.server.setTable(ContentServer::kMasterPath, master(tutorialTexts(), ",1,Next,Next!,OK,Clear,Done,Welcome,Bye"));
    // One level only, so that level 1 is the one named in the "tutorial level" cell. Its "tip
    // before" cell is empty.
    app.server.setTable(ContentServer::kLevelsPath, "level name,num correct,Topic 1,tip before\r\nFirst,3,work,\r\n");
    app.start();
    ASSERT_TRUE(app.loadContent());
    app.main->gameTap(1);
    app.h.advanceSeconds(0.6);
    auto* tutorial = app.h.find("main/tutorial");
    ASSERT_NE(tutorial, nullptr);
    auto& t = *tutorial->as<qz::qzTutorial>();
    const char* labels[] = { "Next", "Next!", "OK", "Clear", "Done" };
    // Each pass checks the page and its label, then taps on: the tap on page 1 leads to page 2,
    // and the fifth tap closes the tutorial. No time is advanced between the passes, so the page
    // must have turned by the time the tap returns.
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(t.page(), page);
        EXPECT_EQ(t.button().label(), labels[page - 1]);
        if (page == 1) {
            EXPECT_EQ(t.pages().partAs<rt::TextField>("tf_1_sp")->text(), "Welcome");
        }
        // The game is held weakly, so a null lock() means that no round is alive.
        EXPECT_EQ(app.main->game.lock(), nullptr) << "no round while the tutorial is up";
        ASSERT_TRUE(app.h.tap("main/tutorial/pages/b_next/button"));
    }
    app.h.advanceSeconds(0.8);
    EXPECT_EQ(app.h.find("main/tutorial"), nullptr);
    EXPECT_NE(app.main->game.lock(), nullptr) << "closing the tutorial started the level";
}

// Goes through the same five pages, but opens them with createTutorial() instead of a tap on a
// level. With no level waiting behind the tutorial, closing it must leave the game empty.
TEST(ScreenStack, TheTutorialFromTheMenuStartsNoLevel)
{
    AppFixture app;
    app.server.setTable(ContentServer::kMasterPath, master(tutorialTexts(), ",1,Next,Next!,OK,Clear,Done,Welcome,Bye"));
    app.start();
    ASSERT_TRUE(app.loadContent());
    app.main->createTutorial();
    for (int page = 1; page <= 5; ++page) {
        app.h.advanceSeconds(0.2);
        ASSERT_TRUE(app.h.tap("main/tutorial/pages/b_next/button"));
    }
    app.h.advanceSeconds(0.8);
    EXPECT_EQ(app.h.find("main/tutorial"), nullptr);
    EXPECT_EQ(app.main->game.lock(), nullptr);
}

TEST(ScreenStack, TheMenuButtonOpensTheMenuOnceAndClosesItAgain)
{
    AppFixture app;
    app.start();
    ASSERT_TRUE(app.loadContent());
    ASSERT_NE(app.main->menuButton(), nullptr);
    qz::bMenu& button = *app.main->menuButton();
    ASSERT_TRUE(app.h.tap("main/bMenu"));
    EXPECT_TRUE(button.isAnimating);
    // The same tap is made twice: here it must do nothing, and after 0.6 s, once isAnimating is
    // false, it closes the menu. The check that the menu is there lies between the two, so a tap
    // that closed it too early would show.
    app.h.tap(rt::Point { 20, 20 }); // within 0.5 s: ignored
    app.h.advanceSeconds(0.6);
    EXPECT_FALSE(button.isAnimating);
    EXPECT_NE(app.h.find("main/menu"), nullptr);
    EXPECT_EQ(button.clip().currentLabel(), "on");
    // The background's width is in the button's own coordinates, so it is multiplied by the
    // button's scale before it is compared with the stage.
    EXPECT_NEAR(button.bg().width() * button.scaleX, app.h.stage().stageWidth(), 0.5) << "the background covers the stage";
    app.h.tap(rt::Point { 20, 20 });
    app.h.advanceSeconds(0.4);
    EXPECT_EQ(app.h.find("main/menu"), nullptr);
    EXPECT_EQ(button.clip().currentLabel(), "off");
    EXPECT_NEAR(button.bg().alpha, 0.01, 1e-9);
    EXPECT_NEAR(button.height(), app.main->buttonSize, 0.5);
}

} // namespace

namespace {

// An app whose map cannot be built, as when building it runs out of memory.
class MapFailsApp : public qz::qzMain {
public:
    using qz::qzMain::qzMain;
    // Raised before the throw, so failed attempts count too.
    int attempts = 0;

protected:
    std::shared_ptr<qz::qzMap> buildMap() override
    {
        ++attempts;
        throw std::runtime_error("no room for the segments");
    }
};

} // namespace

TEST(ScreenStack, AFailureWhileTheMapIsBuiltIsLoggedAndLeavesTheMenuButton)
{
    AppFixture app;
    auto failing = std::make_shared<MapFailsApp>(app.h.runtime(), app.settings);
    // Takes the place of the fixture's own app, so that loadContent() and the checks below work on
    // the failing one. It goes on the stage through setRoot() here, not through start().
    app.main = failing;
    app.h.setRoot(app.main);
    ASSERT_TRUE(app.loadContent());
    // Further frames give the app the chance to try again; exactly one attempt shows that it does
    // not.
    app.h.advanceFrames(5);
    EXPECT_EQ(failing->attempts, 1);
    EXPECT_EQ(app.main->map(), nullptr);
    EXPECT_EQ(app.main->childByName("map"), nullptr);
    EXPECT_NE(app.main->menuButton(), nullptr) << "the menu still opens";
    // The logged line ends with the text of the exception thrown in buildMap(), so the two strings
    // must be changed together.
    const auto& lines = app.main->debugConsole()->history();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Map creation error: no room for the segments"), lines.end());
}
