// Offline play with the last good content: a start that loads all three tables keeps them; a
// later start without network shows the failure and its retry, and a second button that plays the
// kept content. Records made offline wait in the outbox until the network is back.
#include "RoundFixture.h"
#include "SharedDirectory.h"
#include "UnsteadyEndpoint.h"

#include "state/qzKeptTables.h"
#include "ui/qzButton.h"
#include "runtime/TextField.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qztest::RoundFixture;
using qztest::UnsteadyEndpoint;
namespace fs = std::filesystem;

using qztest::SharedDirectory;

std::string buttonLabel(qztest::Harness& h, const char* path)
{
    auto* button = dynamic_cast<qz::qzButton*>(h.find(path));
    return button ? button->txt().text() : "<none>";
}

TEST(OfflinePlay, AStartWithoutNetworkPlaysTheKeptContentAndItsRecordsArriveLater)
{
    SharedDirectory dir;
    ASSERT_FALSE(dir.path.empty());
    {
        RoundFixture online(RoundFixture::levels(), dir.options());
        online.app.start();
        ASSERT_TRUE(online.app.loadContent());
        EXPECT_TRUE(qz::qzKeptTables::exists(online.app.h.storage(), "en"));
    }

    qztest::RefusingPort noNetwork;
    UnsteadyEndpoint research;
    RoundFixture f(RoundFixture::levels(), dir.options());
    f.app.settings.masterUrl = noNetwork.url("/master?gid=0&single=true&output=csv");
    f.app.settings.researchUrl = research.url();
    f.app.start();
    auto& h = f.app.h;
    ASSERT_TRUE(h.runUntil([&] { return h.find("main/message/b_offline") != nullptr; }, 600));
    EXPECT_NE(h.find("main/message/button"), nullptr) << "the retry stays";
    EXPECT_EQ(buttonLabel(h, "main/message/b_offline"), "Play offline") << "the kept master row has no \"b offline\"";

    // The retry still goes to the network, and fails again with the same two ways out.
    h.advanceSeconds(0.6);
    ASSERT_TRUE(h.tap("main/message/button"));
    ASSERT_TRUE(h.runUntil([&] { return h.find("main/message/b_offline") != nullptr; }, 600));
    h.advanceSeconds(0.6);
    ASSERT_TRUE(h.tap("main/message/b_offline"));
    ASSERT_TRUE(f.app.loadContent(120));
    ASSERT_TRUE(f.startLoadedLevel(1));
    const int goal = int(f.round()->gameGoal);
    std::shared_ptr<qz::qzGame> round = f.app.main->game.lock();
    while (round->gameOn && f.card()) {
        h.advanceSeconds(1.1);
        f.playCardCorrectly();
        h.advanceSeconds(0.5);
    }
    h.advanceSeconds(3);
    EXPECT_EQ(f.app.state().getLevelStars(1).stars, 3);
    EXPECT_EQ(f.app.main->outbox()->pendingHits(qz::qzOutbox::Channel::Research), size_t(goal)) << "waiting for the network";
    EXPECT_TRUE(research.records().empty());

    ASSERT_TRUE(research.listen(UnsteadyEndpoint::Mode::Answer));
    ASSERT_TRUE(h.runUntil([&] { return f.app.main->outbox()->pendingHits(qz::qzOutbox::Channel::Research) == 0; }, 6000));
    std::vector<std::string> expected;
    for (int i = 1; i <= goal; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(research.records(), expected);
}

} // namespace
