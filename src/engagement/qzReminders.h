#pragma once
// The local reminders the app asks the device to show: four weeks of daily evening reminders, the
// focus reminder that repeats a statement the user has just chosen, and the debug console's test
// reminder. This builds them from the clock, the random source and the app texts; qzMain hands
// them to the notification service, where a reminder replaces any other of its id.
//
//   ids  1 to 28  the daily reminders, reminder k on the k-th day after scheduling, 18:00 to
//                 19:59 local time with the seconds and milliseconds of the moment of scheduling
//        101      the focus reminder, 16 to 23 whole hours ahead
//        1        also the test reminder, 30 minutes ahead
#include "runtime/PlatformServices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {
class Random;
class WallClock;
} // namespace rt

namespace qz {

class qzReminders {
public:
    static constexpr int kDailyCount = 28;
    static constexpr int kFocusId = 101;
    static constexpr int kTestId = 1;
    static constexpr int kEveningHour = 18;
    static constexpr int kEveningHours = 2;
    static constexpr int kFocusMinHours = 16;
    static constexpr int kFocusHourSpan = 8;
    static constexpr int kMessageVariants = 6;
    static constexpr int64_t kTestDelayMs = 30 * 60 * 1000;
    static constexpr const char* kAndroidChannel = "qz";
    static constexpr const char* kIosSound = "guitar.caf";

    // App texts as stored: the device lays out right-to-left text itself.
    using TextLookup = std::function<std::string(const std::string& key)>;

    qzReminders(const rt::WallClock& clock, rt::Random& random, TextLookup texts, bool android, bool ios);

    std::vector<rt::LocalNotification> daily() const;
    // `statement` is in reading order.
    rt::LocalNotification focus(const std::string& statement) const;
    rt::LocalNotification test() const;

    // A text that a right-to-left screen shows (lines in display order, qzUtils::toRTL's form)
    // back in reading order on one line: what a notification, which the device lays out itself,
    // must carry.
    static std::string readingOrder(const std::string& displayed);
    // "2026-03-11 18:42:30" in the clock's local time.
    static std::string localTimeText(const rt::WallClock& clock, int64_t epochMs);

private:
    rt::LocalNotification make(int id, const std::string& message, int64_t fireAtEpochMs) const;
    std::string variantMessage() const;

    const rt::WallClock& m_clock;
    rt::Random& m_random;
    TextLookup m_texts;
    bool m_android;
    bool m_ios;
};

} // namespace qz
