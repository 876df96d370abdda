// Research records reach a research endpoint that misbehaves as a phone's network does: it refuses
// connections, then answers 500, then takes requests and never answers, then comes back. The app
// is killed (SIGKILL) in the middle and started again. Every record arrives exactly once, in the
// order it was made. Time is the harness's: the pauses and the given-up sends are counted on it.
#include "AppFixture.h"
#include "SharedDirectory.h"
#include "UnsteadyEndpoint.h"

#include "engagement/qzOutbox.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

using qztest::AppFixture;
using qztest::UnsteadyEndpoint;
namespace fs = std::filesystem;

using qztest::SharedDirectory;

qztest::HarnessOptions sharing(const SharedDirectory& dir) { return dir.options(); }

void record(AppFixture& app, int blockNum)
{
    qz::BlockReport report;
    report.blockNum = blockNum;
    report.stateText = "record " + std::to_string(blockNum);
    report.statePositive = "true";
    report.gameType = "level";
    app.main->trackQZBlock(report);
}

TEST(OutboxDelivery, EveryRecordArrivesOnceInOrderThroughRefusalErrorsSilenceAndAKill)
{
    SharedDirectory dir;
    ASSERT_FALSE(dir.path.empty());
    UnsteadyEndpoint endpoint;

    // The first run makes three records while the endpoint refuses, and is killed.
    EXPECT_EXIT(
        {
            AppFixture app(sharing(dir));
            app.settings.researchUrl = endpoint.url();
            app.start();
            if (!app.loadContent())
                std::_Exit(3);
            for (int i = 1; i <= 3; ++i) {
                record(app, i);
                app.h.advanceSeconds(2);
            }
            if (app.main->outbox()->pendingHits(qz::qzOutbox::Channel::Research) != 3)
                std::_Exit(4);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(endpoint.records().empty());

    // The next start: the endpoint answers 500, then hangs, then comes back; three more records.
    ASSERT_TRUE(endpoint.listen(UnsteadyEndpoint::Mode::Fail500));
    {
        AppFixture app(sharing(dir));
        app.settings.researchUrl = endpoint.url();
        app.start();
        ASSERT_TRUE(app.loadContent());
        record(app, 4);
        ASSERT_TRUE(app.h.runUntil([&] { return endpoint.requests() >= 3; }, 6000)) << "sent again and again";
        EXPECT_TRUE(endpoint.records().empty());

        endpoint.setMode(UnsteadyEndpoint::Mode::Hang);
        record(app, 5);
        ASSERT_TRUE(app.h.runUntil([&] { return endpoint.hanging() >= 1; }, 6000));
        app.h.advanceSeconds(40); // the unanswered send is given up, on the harness's clock
        record(app, 6);

        endpoint.setMode(UnsteadyEndpoint::Mode::Answer);
        endpoint.release();
        ASSERT_TRUE(app.h.runUntil([&] { return endpoint.records().size() >= 6; }, 12000));
        // The endpoint has the last record a moment before the app hears its answer.
        EXPECT_TRUE(app.h.runUntil([&] { return app.main->outbox()->pendingHits() == 0; }, 600));
    }
    EXPECT_EQ(endpoint.records(), (std::vector<std::string> { "1", "2", "3", "4", "5", "6" }));

    // A third start has nothing left to send.
    const int requestsBefore = endpoint.requests();
    {
        AppFixture app(sharing(dir));
        app.settings.researchUrl = endpoint.url();
        app.start();
        ASSERT_TRUE(app.loadContent());
        app.h.advanceSeconds(5);
    }
    EXPECT_EQ(endpoint.requests(), requestsBefore);
    EXPECT_EQ(endpoint.records().size(), 6u);
}

} // namespace
