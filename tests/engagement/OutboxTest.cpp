// The outbox on its own: hits stored before they go, one at a time per channel in order, removed
// once answered, sent again after growing pauses, given up when unanswered, found again by the next
// start, and bounded by dropping the oldest.
#include "engagement/qzOutbox.h"

#include "runtime/Clock.h"
#include "runtime/Scheduler.h"
#include "runtime/Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using qz::qzOutbox;
using Channel = qzOutbox::Channel;
namespace fs = std::filesystem;

// Runs the outbox against an endpoint that keeps every send in a list with its answer callback, so
// a test answers, fails or ignores a send by index when it chooses. Time moves only when a test
// moves the manual clock, mostly through seconds(), which ticks the scheduler along with it.
// Stored hits live in a temporary directory: a second OutboxRun on the same directory plays the
// next start of the app. With answering set, every send succeeds at once, so a start empties the
// outbox.
struct Sent {
    Channel channel;
    std::string body;
    qzOutbox::Delivered delivered;
    bool cancelled = false;
};

// Storage, scheduler and clock of a run, and an endpoint that answers when the test says so.
struct OutboxRun {
    std::string dir;
    // Built from dir, so dir has to be declared before it: members are initialised in the order of
    // their declaration.
    rt::Storage storage;
    rt::Scheduler scheduler;
    rt::ManualClock clock;
    std::vector<Sent> sent;
    std::vector<std::string> log;
    bool answerAtOnce = false;
    // Declared last, so the run's own hold on the outbox is let go before the storage, scheduler,
    // clock and lists that the outbox was given or writes to through its callbacks.
    std::shared_ptr<qzOutbox> outbox;

    explicit OutboxRun(std::string directory, qzOutbox::Limits limits = {}, bool answering = false)
        : dir(std::move(directory))
        , storage(dir)
        , clock(1767603600000)
        , answerAtOnce(answering)
    {
        outbox = std::make_shared<qzOutbox>(
            storage, scheduler, clock,
            [this](Channel channel, const std::string& body, qzOutbox::Delivered delivered) -> qzOutbox::Cancel {
                sent.push_back({ channel, body, delivered });
                // The index is taken before any answer, because an answer can send the next hit
                // from within this call and make the list grow. An index stays right when the
                // vector moves its elements; a reference would not.
                const size_t at = sent.size() - 1;
                if (answerAtOnce)
                    delivered(true);
                return [this, at] { sent[at].cancelled = true; };
            },
            [this](const std::string& line) { log.push_back(line); }, limits);
        // Start sends what an earlier run left in the directory, so the answering mode has to be
        // set before this.
        outbox->start();
    }
    void seconds(double s)
    {
        // Quarter seconds add up exactly in a double, so no step is lost or added: 10.25 gives 41
        // steps. Other lengths are rounded up to the next quarter. The clock moves before the
        // tick, so what the tick runs sees the new time.
        for (double t = 0; t < s; t += 0.25) {
            clock.advanceMs(250);
            scheduler.tick(0.25);
        }
    }
    std::vector<std::string> bodies() const
    {
        std::vector<std::string> out;
        for (auto& s : sent)
            out.push_back(s.body);
        return out;
    }
};

struct TempDir {
    std::string path;
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "qz-outbox-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, hence the writable string. On
        // failure the path stays empty.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(Outbox, OneHitInFlightPerChannelInOrderEachRemovedOnceAnswered)
{
    TempDir dir;
    OutboxRun run(dir.path);
    run.outbox->add(Channel::Research, "a=1");
    run.outbox->add(Channel::Research, "a=2");
    run.outbox->add(Channel::Analytics, "v=1");
    ASSERT_EQ(run.bodies(), (std::vector<std::string> { "a=1", "v=1" })) << "one at a time per channel";
    EXPECT_TRUE(run.storage.exists(qzOutbox::hitFileName(Channel::Research, 0))) << "stored before it is sent";
    run.sent[0].delivered(true);
    EXPECT_FALSE(run.storage.exists(qzOutbox::hitFileName(Channel::Research, 0))) << "taken out before the next send";
    ASSERT_EQ(run.bodies(), (std::vector<std::string> { "a=1", "v=1", "a=2" }));
    run.sent[0].delivered(true); // a second answer to the same send changes nothing
    // Still waiting are a=2 and v=1. Had the second answer counted, a=2 would have been taken out
    // though nobody answered it.
    EXPECT_EQ(run.outbox->pendingHits(), 2u);
    run.sent[2].delivered(true);
    run.sent[1].delivered(true);
    EXPECT_EQ(run.outbox->pendingHits(), 0u);
    for (uint64_t n = 0; n < 2; ++n)
        EXPECT_FALSE(run.storage.exists(qzOutbox::hitFileName(Channel::Research, n)));
    // Equal numbers mean an empty channel. They stay at 2 after the two hits and do not go back to
    // 0.
    EXPECT_EQ(run.storage.readText(qzOutbox::indexFileName(Channel::Research)).value_or(""), R"({"first":2,"next":2})");
}

TEST(Outbox, AFailedSendIsRepeatedAfterPausesThatDoubleAndAnUnansweredOneIsGivenUp)
{
    TempDir dir;
    qzOutbox::Limits limits;
    limits.answerSeconds = 10;
    OutboxRun run(dir.path, limits);
    run.outbox->add(Channel::Research, "a=1");
    std::vector<double> sentAt;
    double now = 0;
    for (int failure = 0; failure < 5; ++failure) {
        ASSERT_EQ(run.sent.size(), size_t(failure + 1));
        sentAt.push_back(now);
        run.sent.back().delivered(false);
        // Steps on until the next send appears. The limit of 200 s keeps a send that never comes
        // from hanging the test; the size check in the next round then fails.
        while (run.sent.size() == size_t(failure + 1) && now < 200) {
            run.seconds(0.25);
            now += 0.25;
        }
    }
    // Pauses of 1, 2, 4 and 8 seconds.
    EXPECT_EQ(sentAt, (std::vector<double> { 0, 1, 3, 7, 15 }));
    // Now no answer at all: given up after 10 s, cancelled, and sent again 32 s later.
    const size_t before = run.sent.size();
    // One step beyond the 10 s limit. The fifth failure above was followed by a pause of 16 s and
    // the send now in flight, so giving this one up is the sixth failure and doubles the pause to
    // 32 s.
    run.seconds(10.25);
    EXPECT_TRUE(run.sent.back().cancelled);
    EXPECT_EQ(run.sent.size(), before);
    run.seconds(32);
    EXPECT_EQ(run.sent.size(), before + 1);
    run.sent.back().delivered(true);
    EXPECT_EQ(run.outbox->pendingHits(), 0u);
}

TEST(Outbox, TheNextStartSendsWhatWasLeftInOrderAndNothingAnsweredAgain)
{
    TempDir dir;
    {
        // The block ends the run with a=2 sent but unanswered, as when the app is closed. Such a
        // hit has to stay stored.
        OutboxRun first(dir.path);
        for (int i = 1; i <= 4; ++i)
            first.outbox->add(Channel::Research, "a=" + std::to_string(i));
        first.sent[0].delivered(true); // a=1 is taken; a=2 is in flight when the run ends
    }
    // The index was written when a=1 went; a=2..4 are found by looking past it. A file that is
    // no hit of ours is dropped.
    rt::Storage(dir.path).writeAtomic(qzOutbox::hitFileName(Channel::Analytics, 0), "not a hit");
    {
        OutboxRun second(dir.path, {}, true);
        EXPECT_EQ(second.bodies(), (std::vector<std::string> { "a=2", "a=3", "a=4" }));
        EXPECT_EQ(second.outbox->pendingHits(), 0u);
        bool told = false;
        for (auto& line : second.log)
            told = told || line.find("not a stored hit") != std::string::npos;
        EXPECT_TRUE(told);
        // Answered at once, so it must be gone from the storage when the third run starts.
        second.outbox->add(Channel::Research, "a=5");
    }
    OutboxRun third(dir.path, {}, true);
    EXPECT_TRUE(third.sent.empty());
    third.outbox->add(Channel::Research, "a=6");
    // Just a=6: neither a=5 nor an older hit is sent again.
    EXPECT_EQ(third.bodies(), std::vector<std::string> { "a=6" });
}

TEST(Outbox, AFullOutboxDropsTheOldestHitsAndSaysHowMany)
{
    struct Case {
        const char* name;
        size_t maxHits, maxBytes;
        std::vector<std::pair<Channel, std::string>> added;
        std::vector<std::string> left; // research then analytics, oldest first
        size_t dropped;
    };
    // By bytes: "aaaa" and "bbbb" make 8 of 10, "cccc" would make 12, so "aaaa" goes and 8 remain.
    // In the last case the limit of 2 holds for both channels together: r2 pushes out r1, then v2
    // pushes out v1.
    const Case cases[] = {
        { "by count", 3, 1000,
            { { Channel::Research, "r1" }, { Channel::Research, "r2" }, { Channel::Research, "r3" }, { Channel::Research, "r4" },
                { Channel::Research, "r5" } },
            { "r3", "r4", "r5" }, 2 },
        { "by bytes", 100, 10, { { Channel::Research, "aaaa" }, { Channel::Research, "bbbb" }, { Channel::Research, "cccc" } },
            { "bbbb", "cccc" }, 1 },
        { "the oldest of either channel", 2, 1000,
            { { Channel::Research, "r1" }, { Channel::Analytics, "v1" }, { Channel::Research, "r2" }, { Channel::Analytics, "v2" } },
            { "r2", "v2" }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        qzOutbox::Limits limits;
        limits.maxHits = c.maxHits;
        limits.maxBytes = c.maxBytes;
        std::vector<std::string> left;
        {
            OutboxRun run(dir.path, limits);
            for (auto& [channel, body] : c.added) {
                run.outbox->add(channel, body);
                // Moves the clock between adds, so hits of different channels differ in age and it
                // is clear which is the oldest.
                run.clock.advanceMs(5);
            }
            EXPECT_EQ(run.outbox->droppedHits(), c.dropped);
            // Nothing is answered in this run, so the first send is still open when its hit is
            // dropped, and it has to be called off.
            EXPECT_TRUE(run.sent.front().cancelled) << "the oldest was in flight";
            size_t told = 0;
            for (auto& line : run.log)
                if (line.find("dropped the 1 oldest hits") != std::string::npos)
                    ++told;
            EXPECT_EQ(told, c.dropped);
        }
        // What is left is what the next start sends.
        OutboxRun next(dir.path, limits, true);
        // Sorted by channel before comparing, as the expected list has research first; how the
        // sends of the two channels interleave is left open.
        std::vector<std::string> research, analytics;
        for (auto& s : next.sent)
            (s.channel == Channel::Research ? research : analytics).push_back(s.body);
        research.insert(research.end(), analytics.begin(), analytics.end());
        EXPECT_EQ(research, c.left);
    }
}

} // namespace
