// What a level, a choice or a switch leaves in the stored files, and what the next start reads
// back: an assessment's own time, a result recorded as soon as it shows (a phone may kill the app
// while it is up), the toolbox in reading order and in the content's language, the reminder switch.
#include "RoundFixture.h"
#include "SharedDirectory.h"

#include "rounds/qzGameAssessment.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using qztest::AppFixture;
using qztest::HarnessOptions;
using qztest::RoundFixture;

namespace fs = std::filesystem;

using qztest::SharedDirectory;

void playAll(RoundFixture& f)
{
    while (f.round() && f.round()->gameOn && f.card()) {
        f.app.h.advanceSeconds(1.1);
        f.playCardCorrectly();
        f.app.h.advanceSeconds(0.5);
    }
}

TEST(StoredValues, AnAssessmentStoresItsOwnTimeNotThePreviousLevels)
{
    RoundFixture f(RoundFixture::levels({ { "game type", "assessment" }, { "num correct", "3" }, { "Assess topic", "mood" },
        { "as range", "-3,-1,1,3" } }));
    ASSERT_TRUE(f.startLevel(1));
    std::shared_ptr<qz::qzGame> round = f.app.main->game.lock();
    while (round->gameOn && f.card()) {
        f.app.h.advanceSeconds(1.1);
        f.dragCard({ f.W() * 0.9, 0 }, 0.3, 2);
        f.app.h.advanceSeconds(1.2);
    }
    const double seconds = round->gameTotalTime;
    ASSERT_GT(seconds, 3);
    f.app.h.advanceSeconds(2);
    std::ifstream in(f.app.h.storage().directory() + "/" + qz::qzAppState::kUserDataFile);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("level=\"2\" time=\"" + std::to_string(int(seconds)) + "\""), std::string::npos) << file.str();
}

// The result view is up and nothing has been tapped: the process dies by SIGKILL, as a phone ends
// an app in the background. The next start finds the stars and the unlocked next level.
TEST(StoredValues, AKillWhileTheResultShowsKeepsTheStarsAndTheUnlock)
{
    SharedDirectory dir;
    ASSERT_FALSE(dir.path.empty());
    EXPECT_EXIT(
        {
            RoundFixture f(RoundFixture::levels(), dir.options());
            if (!f.startLevel(1))
                std::_Exit(3);
            playAll(f);
            if (!f.app.h.runUntil([&] { return f.app.h.find("main/game/winview") != nullptr; }, 600))
                std::_Exit(4);
            f.app.h.advanceSeconds(4); // the stars have come in; OK is not tapped
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    AppFixture next(dir.options());
    next.start();
    ASSERT_TRUE(next.loadContent());
    EXPECT_EQ(next.state().getLevelStars(1).stars, 3);
    EXPECT_EQ(next.state().UNLOCKED_LEVEL, 2);
    EXPECT_EQ(next.state().LAST_LEVEL, 1);
}

TEST(StoredValues, TheReminderSwitchStaysOffAtTheNextStart)
{
    SharedDirectory dir;
    {
        AppFixture app(dir.options());
        app.start();
        ASSERT_TRUE(app.loadContent());
        EXPECT_TRUE(app.state().PUSH_NOTIFICATIONS_ON);
        app.main->setPushNotificationsOnDevice(false);
    }
    AppFixture app(dir.options());
    app.start();
    ASSERT_TRUE(app.loadContent());
    EXPECT_FALSE(app.state().PUSH_NOTIFICATIONS_ON);
    app.h.advanceSeconds(2);
    EXPECT_TRUE(app.h.notifications().pending().empty()) << "no reminders scheduled while switched off";
}

// A French phone on content that has English and Hebrew only: the app plays in English, so the
// toolbox is the English file's, at every start.
TEST(StoredValues, AFallbackLanguageKeepsItsToolboxAndLeavesTheDeviceLanguagesFileAlone)
{
    SharedDirectory dir;
    const std::string french = R"({"project":"RA Vidiruru","statements":["Je peux apprendre"],"relevancy":[]})";
    dir.write("userdata_toolbox_fr_.json", french);
    const auto frenchPhone = qztest::FakeDevice::android("fr-FR");
    {
        AppFixture app(dir.options(frenchPhone));
        app.start();
        ASSERT_TRUE(app.loadContent());
        ASSERT_EQ(app.state().currentLang, "en");
        EXPECT_TRUE(app.state().toolboxStatements().empty()) << "the English toolbox, not the French one";
        app.state().addToolboxStatement("I can learn");
    }
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        AppFixture app(dir.options(frenchPhone));
        app.start();
        ASSERT_TRUE(app.loadContent());
        EXPECT_EQ(app.state().toolboxStatements(), std::vector<std::string> { "I can learn" });
        app.state().addToolboxRelevancy("group " + std::to_string(start));
    }
    EXPECT_NE(dir.read("userdata_toolbox_en_.json").find("I can learn"), std::string::npos);
    EXPECT_NE(dir.read("userdata_toolbox_en_.json").find("group 3"), std::string::npos);
    EXPECT_NE(dir.read("userdata_toolbox_fr_.json").find("Je peux apprendre"), std::string::npos) << "never overwritten";
}

TEST(StoredValues, AHebrewToolboxKeepsTheChosenStatementAsWritten)
{
    HarnessOptions hebrew;
    hebrew.device = qztest::FakeDevice::android("he-IL");
    RoundFixture f(RoundFixture::levels({ { "num correct", "3" }, { "positive ratio", "1" }, { "end game", "toolbox" } }), hebrew);
    std::string statements = "id,set,topic,negative,negative f,positive,positive f\r\n";
    for (int i = 1; i <= 6; ++i)
        statements += std::to_string(i) + ",a,work,\"אני תמיד נכשל בכל דבר שאני מנסה " + std::to_string(i) + "\",f,\"אני יכול ללמוד מכל יום, ולצמוח קצת בכל פעם "
            + std::to_string(i) + ".\",f\r\n";
    f.app.server.setTable(qztest::ContentServer::kStatementsPath, statements);
    ASSERT_TRUE(f.startLevel(1));
    playAll(f);
    auto& h = f.app.h;
    ASSERT_TRUE(h.runUntil([&] { auto g = f.app.main->game.lock(); return g && g->isSelectionGame(); }, 300));
    h.advanceSeconds(3.5);
    qz::qzBlock* first = nullptr;
    for (auto& child : f.app.main->game.lock()->children())
        if (auto* card = child->as<qz::qzBlock>(); card && !first)
            first = card;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->txt, first->origTxt);
    const std::string written = first->origTxt;
    h.tap(qztest::Harness::centreOf(*first));
    h.advanceSeconds(0.7);
    EXPECT_EQ(f.app.state().toolboxStatements(), std::vector<std::string> { written });
}

} // namespace
