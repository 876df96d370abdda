// Reminders and the rating prompt, the app posing as a phone: the 28 daily reminders of every
// content load, the focus reminder, the test reminder of the debug entry, the reminder switch and
// the rating service's settings.
#include "MenuFixture.h"

#include "engagement/qzReminders.h"
#include "runtime/Clock.h"
#include "runtime/DebugConsole.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/bMenuItem.h"
#include "ui/qzUtils.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using qztest::FakeDevice;
using qztest::MenuFixture;

// Holds the app's clock at a known moment, loads the content and checks the notifications and
// rating settings that reach the harness's device services. The notification service keeps two
// views: scheduled is the history of all requests, pending is what is still in force after
// replacing and cancelling by id. Ids 1 to 28 are the daily reminders and 101 is the focus
// reminder; the debug entry's test reminder takes id 1. Tests that compare exact times must let
// the content load without running frames, since frames move the clock.
constexpr int64_t kTenMarch091530 = 1773134130000; // 2026-03-10 09:15:30, local time being UTC here
// 64 bits wide because the products need it: 28 days are 2,419,200,000 ms, more than a 32-bit int
// holds.
constexpr int64_t kHourMs = 3600 * 1000;

qztest::HarnessOptions phone(FakeDevice device, int64_t epochMs = kTenMarch091530)
{
    qztest::HarnessOptions o;
    o.device = std::move(device);
    o.epochStartMs = epochMs;
    return o;
}

// The demo texts "push msg 1" to "push msg 6" of the English rows.
std::set<std::string> dailyMessages(qz::qzMain& main)
{
    // A set, since a reminder may carry any of the six texts and the tests only ask whether its
    // message is among them.
    std::set<std::string> out;
    for (int v = 1; v <= 6; ++v)
        out.insert(main.getAppText("push msg " + std::to_string(v), true));
    return out;
}

std::vector<rt::LocalNotification> withIds(const std::vector<rt::LocalNotification>& all, int from, int to)
{
    std::vector<rt::LocalNotification> out;
    // Both ends belong to the range, so 101 to 101 picks the focus reminder alone. The order of
    // the input is kept.
    for (const auto& n : all)
        if (n.id >= from && n.id <= to)
            out.push_back(n);
    return out;
}

bool hasEvent(qztest::AppFixture& app, const std::string& label, const std::string& value)
{
    // All four fields have to match on the same hit, and the value is compared as text.
    for (auto& hit : app.hits("event"))
        if (hit["ec"] == "Push" && hit["ea"] == "Toggle" && hit["el"] == label && hit["ev"] == value)
            return true;
    return false;
}

// The tables arrive over loopback in real time; frames would move the manual clock on for as long
// as that takes, which a loaded machine stretches past a second. Polling without frames keeps the
// clock where the test set it, so the load happens at exactly that moment.
bool loadWithoutTimePassing(MenuFixture& f, size_t loads)
{
    // Measured on the real steady clock, as the app's own clock stands still here. The 60 s only
    // bound the wait when the load never completes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The count covers all loads since the app started, so after a reload the caller asks for 2,
    // not for 1 more.
    while (f.loads() < loads && std::chrono::steady_clock::now() < until) {
        f.h().http().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return f.loads() >= loads;
}

TEST(DailyReminders, ContentLoadedOnTenMarchAtQuarterPastNineSchedulesTwentyEightEveningsAndALoadAnHourLaterReplacesThem)
{
    for (FakeDevice device : { FakeDevice::android(), FakeDevice::ios() }) {
        const bool android = device.runtimeVersion().starts_with("AND");
        SCOPED_TRACE(android ? "Android" : "iOS");
        MenuFixture f(phone(device));
        f.round.app.start();
        ASSERT_TRUE(loadWithoutTimePassing(f, 1));
        const rt::WallClock& clock = f.h().runtime().wallClock;
        // All the times below are worked out from the constant, so they mean nothing if the clock
        // moved during the load.
        ASSERT_EQ(clock.epochMs(), kTenMarch091530) << "loaded at 09:15:30";
        // A reference to the growing history: after the second load the same name holds both sets.
        auto& scheduled = f.h().notifications().scheduled;
        ASSERT_EQ(scheduled.size(), 28u);
        const std::set<std::string> messages = dailyMessages(f.main());
        int64_t millis = -1;
        for (int k = 1; k <= 28; ++k) {
            SCOPED_TRACE("reminder " + std::to_string(k));
            const rt::LocalNotification& n = scheduled[size_t(k - 1)];
            EXPECT_EQ(n.id, k);
            EXPECT_EQ(n.title, "Thought Sorter");
            EXPECT_TRUE(messages.count(n.message)) << n.message;
            rt::LocalTime at = clock.localTime(n.fireAtEpochMs);
            // Only the date of this moment is used, k days after the load. For k = 22 that is 1
            // April, so the month is compared along with the day.
            rt::LocalTime day = clock.localTime(kTenMarch091530 + int64_t(k) * 24 * kHourMs);
            EXPECT_EQ(std::make_pair(at.month, at.day), std::make_pair(day.month, day.day));
            EXPECT_TRUE(at.hour == 18 || at.hour == 19) << at.hour;
            // The hour and minute are chosen anew, but the second is that of the load at 09:15:30.
            EXPECT_EQ(at.second, 30);
            // Taken from the first reminder, -1 meaning not seen yet; the others have to agree
            // with it.
            if (millis < 0)
                millis = n.fireAtEpochMs % 1000;
            EXPECT_EQ(n.fireAtEpochMs % 1000, millis) << "the milliseconds of the load";
            EXPECT_EQ(n.androidVibrate, android);
            EXPECT_EQ(n.androidChannel, android ? "qz" : "");
            EXPECT_EQ(n.iosSound, android ? "" : "guitar.caf");
        }
        EXPECT_EQ(clock.localTime(scheduled.front().fireAtEpochMs).day, 11);
        rt::LocalTime last = clock.localTime(scheduled.back().fireAtEpochMs);
        // 28 days after 10 March is 7 April.
        EXPECT_EQ(std::make_pair(last.month, last.day), std::make_pair(4, 7));
        std::set<int> minutes;
        for (const auto& n : scheduled)
            minutes.insert(clock.localTime(n.fireAtEpochMs).minute);
        EXPECT_GT(minutes.size(), 5u) << "minutes are drawn";

        // An hour later the content loads again: the same evenings, every reminder replaced.
        f.h().clock().setEpochMs(kTenMarch091530 + kHourMs);
        f.main().reloadAppData();
        ASSERT_TRUE(loadWithoutTimePassing(f, 2));
        // The history holds 28 from each load, while pending has 28 because the second set reused
        // the ids.
        ASSERT_EQ(scheduled.size(), 56u);
        auto pending = f.h().notifications().pending();
        ASSERT_EQ(pending.size(), 28u);
        for (int k = 1; k <= 28; ++k) {
            const rt::LocalNotification& now = pending[size_t(k - 1)];
            EXPECT_EQ(now.id, k);
            // Index 27 + k is the k-th of the second set: 28 for the first, 55 for the last.
            EXPECT_EQ(now.fireAtEpochMs, scheduled[size_t(27 + k)].fireAtEpochMs) << "the second set is in force";
            // Only the day has to agree with the first set; the time within the evening may be
            // drawn differently.
            EXPECT_EQ(clock.localTime(now.fireAtEpochMs).day, clock.localTime(scheduled[size_t(k - 1)].fireAtEpochMs).day);
        }
    }
}

TEST(DailyReminders, OnTheDesktopTheyReachTheLoggingServiceAndTheChannelIsAPhonesOnly)
{
    MenuFixture f(phone(FakeDevice::desktop()));
    f.round.app.start();
    ASSERT_TRUE(f.waitForLoads(1));
    // The desktop is asked for the same 28 reminders as a phone; it is only the channel that is
    // left out.
    EXPECT_EQ(f.h().notifications().scheduled.size(), 28u);
    EXPECT_TRUE(f.h().notifications().channels.empty());

    // Captures from here on, so just the two lines of the service used directly below are counted,
    // not those of the app's start.
    qztest::LogCapture log;
    rt::DesktopNotifications desktop;
    rt::LocalNotification n;
    n.id = 3;
    n.title = "Thought Sorter";
    n.message = "Two minutes of practice";
    n.fireAtEpochMs = kTenMarch091530 + 3 * 24 * kHourMs;
    desktop.schedule(n);
    // Id 101 was never scheduled with this service; the cancelling is logged all the same.
    desktop.cancel(101);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("#3 at 2026-03-13 09:15:30 UTC: Thought Sorter | Two minutes of practice"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("#101 cancelled"), std::string::npos) << log.lines[1];
}

TEST(FocusReminder, TheChosenStatementFollowedByTheFocusTextSixteenToTwentyThreeHoursAheadAndANewChoiceReplacesIt)
{
    MenuFixture f(phone(FakeDevice::android()));
    ASSERT_TRUE(f.showMap());
    auto& fake = f.h().notifications();
    const std::string focus = f.main().getAppText("push msg focus", true);
    for (const char* statement : { "I can learn", "I have friends", "I try again", "I am enough" }) {
        SCOPED_TRACE(statement);
        // Read just before the call with no frame in between, so the distance to the reminder
        // comes out in exact hours.
        const int64_t now = f.h().runtime().wallClock.epochMs();
        f.main().sendDailyCorrectStatementPush(statement);
        // One entry in every round shows that the new choice took the place of the last one under
        // the same id.
        auto focusReminders = withIds(fake.pending(), 101, 101);
        ASSERT_EQ(focusReminders.size(), 1u);
        const rt::LocalNotification& n = focusReminders[0];
        // The two texts are joined with nothing in between, so any space or punctuation has to be
        // part of the focus text.
        EXPECT_EQ(n.message, std::string(statement) + focus);
        EXPECT_EQ(n.title, "Thought Sorter");
        const int64_t ahead = n.fireAtEpochMs - now;
        EXPECT_EQ(ahead % kHourMs, 0) << "whole hours";
        EXPECT_GE(ahead / kHourMs, 16);
        EXPECT_LE(ahead / kHourMs, 23);
        f.h().advanceSeconds(0.5);
    }
    EXPECT_EQ(withIds(fake.pending(), 1, 28).size(), 28u) << "the daily reminders stay";
}

TEST(FocusReminder, ARightToLeftStatementAsItsCardShowedItReachesTheDeviceInReadingOrder)
{
    // Two lines as a card lays it out: the beginning on the first line, each line reversed.
    const std::string statement = "\xD7\x90\xD7\xA0\xD7\x99 \xD7\x9C\xD7\x95\xD7\x9E\xD7\x93 \xD7\x9B\xD7\x9C \xD7\x99\xD7\x95\xD7\x9D "
                                  "\xD7\xA2\xD7\x95\xD7\x93 \xD7\xA7\xD7\xA6\xD7\xAA \xD7\x93\xD7\x91\xD7\xA8\xD7\x99\xD7\x9D";
    const std::string card = qz::qzUtils::toRTL(statement, 12);
    // Makes sure that 12 characters really broke the statement; on a single line the joining of
    // lines would go untested.
    ASSERT_NE(card.find('\n'), std::string::npos);
    // Has to undo both steps of the card: turn each line round again and put a space where the
    // line was broken.
    EXPECT_EQ(qz::qzReminders::readingOrder(card), statement);
    // Text that is not right-to-left comes through both functions unchanged.
    EXPECT_EQ(qz::qzReminders::readingOrder(qz::qzUtils::toRTL("Hello")), "Hello");

    MenuFixture f(phone(FakeDevice::android("he-IL")));
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.state().isRTL);
    f.main().sendDailyCorrectStatementPush(card);
    auto focus = withIds(f.h().notifications().pending(), 101, 101);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].message, statement + f.main().getAppText("push msg focus", true));
}

TEST(TestReminder, TheDebugEntryShowsTheConsoleAndSchedulesReminderOneHalfAnHourAhead)
{
    MenuFixture f(phone(FakeDevice::android()));
    ASSERT_TRUE(f.showMap());
    f.main().menuButtons = { "b map", "b debug" };
    ASSERT_TRUE(f.openMenu());
    // Counted after the menu is open, so the one more found later comes from the tap.
    const size_t before = f.h().notifications().scheduled.size();
    ASSERT_TRUE(f.tapEntry("b debug"));
    // Read after the tap, during which the clock may have moved on; the check below therefore
    // allows 100 ms around 1,800,000.
    const int64_t now = f.h().runtime().wallClock.epochMs();
    ASSERT_EQ(f.h().notifications().scheduled.size(), before + 1);
    const rt::LocalNotification& test = f.h().notifications().scheduled.back();
    // The same id as the first daily reminder, which this one replaces on the device. That is why
    // the history is counted here and not what is pending.
    EXPECT_EQ(test.id, 1);
    EXPECT_TRUE(dailyMessages(f.main()).count(test.message)) << test.message;
    EXPECT_NEAR(double(test.fireAtEpochMs - now), 30 * 60 * 1000.0, 100) << "30 minutes from now, not from 1970";
    EXPECT_TRUE(f.main().debugConsole()->visible);
}

TEST(ReminderSwitch, TappedTwiceItReportsOffThenOnAndOffCancelsTheReminders)
{
    MenuFixture f(phone(FakeDevice::android()));
    ASSERT_TRUE(f.showMap());
    f.main().sendDailyCorrectStatementPush("I can learn");
    // The 28 daily reminders and the focus reminder.
    ASSERT_EQ(f.h().notifications().pending().size(), 29u);
    ASSERT_TRUE(f.openMenu());
    // Held across both taps, which is valid only while the menu stays open and keeps this entry.
    qz::bMenuItem& entry = *f.menu()->entry("b push on");
    EXPECT_EQ(entry.txt()->text(), "Reminders on");

    ASSERT_TRUE(f.tapEntry("b push on"));
    EXPECT_FALSE(f.state().PUSH_NOTIFICATIONS_ON);
    EXPECT_EQ(entry.txt()->text(), "Reminders off");
    EXPECT_TRUE(hasEvent(f.round.app, "Off", "0"));
    EXPECT_FALSE(hasEvent(f.round.app, "On", "1"));
    EXPECT_TRUE(f.h().notifications().pending().empty()) << "no reminder comes while they are off";
    // A statement chosen while the switch is off must not bring a reminder back.
    f.main().sendDailyCorrectStatementPush("I have friends");
    EXPECT_TRUE(f.h().notifications().pending().empty());

    f.h().advanceSeconds(0.3);
    ASSERT_TRUE(f.tapEntry("b push on"));
    EXPECT_TRUE(f.state().PUSH_NOTIFICATIONS_ON);
    EXPECT_EQ(entry.txt()->text(), "Reminders on");
    EXPECT_TRUE(hasEvent(f.round.app, "On", "1"));
    // Looks at the daily ids alone; whether the focus reminder returns is not asked.
    EXPECT_EQ(withIds(f.h().notifications().pending(), 1, 28).size(), 28u) << "the evenings are back";
    EXPECT_NE(f.menu(), nullptr) << "the switch stays in the menu";
}

TEST(RatingPrompt, IsSetUpFromTheContentAtEveryChoiceOfAMasterRowOnAPhoneOnly)
{
    struct Case {
        FakeDevice device;
        const char* store;
        size_t configs;
    } cases[] = {
        { FakeDevice::android(), "google", 1 },
        { FakeDevice::ios(), "apple", 1 },
        { FakeDevice::desktop(), "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.runtimeVersion());
        MenuFixture f(phone(c.device));
        f.round.app.start();
        ASSERT_TRUE(f.waitForLoads(1));
        auto& rating = f.h().rating();
        ASSERT_EQ(rating.configs.size(), c.configs);
        // Monitoring starts once for each set of settings, and not at all on the desktop.
        EXPECT_EQ(rating.monitoringStarts, int(c.configs));
        if (c.configs == 0)
            continue;
        const rt::RatingPromptConfig& config = rating.configs[0];
        EXPECT_EQ(config.daysUntilPrompt, 3);
        EXPECT_EQ(config.launchesUntilPrompt, 5);
        EXPECT_EQ(config.remindPeriodDays, 3);
        EXPECT_EQ(config.title, "Enjoying Thought Sorter?");
        EXPECT_EQ(config.message, "If the app helps you, please take a moment to rate it. Thank you!");
        EXPECT_EQ(config.laterLabel, "Later");
        EXPECT_EQ(config.cancelLabel, "No, thanks");
        EXPECT_EQ(config.rateLabel, "Rate now");
        // The row has 000000000, which is read as a number and so comes out as a single zero.
        EXPECT_EQ(config.storeId, "0");
        EXPECT_EQ(config.storeType, c.store);
        EXPECT_TRUE(config.automaticPrompting);
        EXPECT_FALSE(config.promptAgainForNewVersion);
        EXPECT_FALSE(config.onlyLatestVersion);
        f.main().reloadAppData();
        ASSERT_TRUE(loadWithoutTimePassing(f, 2));
        // The second load adds another set of settings: the service is set up again at each load,
        // not only at the first.
        EXPECT_EQ(rating.configs.size(), 2u);
    }
}

TEST(RatingPrompt, ThresholdsThatAreNotNumbersCountAsZero)
{
    MenuFixture f(phone(FakeDevice::android()));
    // Three ways of not being a number: a word, an empty cell, and digits followed by a letter.
    // The last must give 0 and not 12345. Replaced before the start, so that the first load
    // already brings them.
    f.replaceMasterText(",3,5,000000000,", ",soon,,12345x,");
    f.round.app.start();
    ASSERT_TRUE(f.waitForLoads(1));
    // Stops the test here when no settings arrived, before the first element is taken.
    ASSERT_FALSE(f.h().rating().configs.empty());
    const rt::RatingPromptConfig& config = f.h().rating().configs[0];
    EXPECT_EQ(config.daysUntilPrompt, 0);
    EXPECT_EQ(config.launchesUntilPrompt, 0);
    EXPECT_EQ(config.storeId, "0");
}

} // namespace
