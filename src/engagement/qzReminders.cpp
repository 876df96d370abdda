#include "qzReminders.h"

#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qz {

qzReminders::qzReminders(const rt::WallClock& clock, rt::Random& random, TextLookup texts, bool android, bool ios)
    : m_clock(clock)
    , m_random(random)
    , m_texts(std::move(texts))
    , m_android(android)
    , m_ios(ios)
{
}

rt::LocalNotification qzReminders::make(int id, const std::string& message, int64_t fireAtEpochMs) const
{
    rt::LocalNotification n;
    n.id = id;
    n.title = m_texts("App Name");
    n.message = message;
    n.fireAtEpochMs = fireAtEpochMs;
    if (m_ios)
        n.iosSound = kIosSound;
    if (m_android) {
        n.androidVibrate = true;
        n.androidChannel = kAndroidChannel;
    }
    return n;
}

std::string qzReminders::variantMessage() const
{
    // 1 to 6 with equal chances; a draw of exactly 0 must not name a variant 0 that has no text.
    int variant = std::min(kMessageVariants, 1 + int(m_random.next() * kMessageVariants));
    return m_texts("push msg " + std::to_string(variant));
}

std::vector<rt::LocalNotification> qzReminders::daily() const
{
    std::vector<rt::LocalNotification> out;
    const int64_t now = m_clock.epochMs();
    const rt::LocalTime today = m_clock.localTime(now);
    // The milliseconds of now stay, as the seconds do.
    const int64_t millis = ((now % 1000) + 1000) % 1000;
    for (int i = 0; i < kDailyCount; ++i) {
        std::string message = variantMessage();
        rt::LocalTime at = today;
        at.hour = kEveningHour + int(m_random.next() * kEveningHours);
        at.minute = int(m_random.next() * 60);
        // Calendar days: the local clock turns the 32nd of a month into the next month's day, and
        // keeps the evening hour across a change of summer time.
        at.day += i + 1;
        out.push_back(make(i + 1, message, m_clock.epochMsOf(at) + millis));
    }
    return out;
}

rt::LocalNotification qzReminders::focus(const std::string& statement) const
{
    const int hours = int(std::floor(m_random.next() * kFocusHourSpan + kFocusMinHours));
    return make(kFocusId, statement + m_texts("push msg focus"), m_clock.epochMs() + int64_t(hours) * 3600 * 1000);
}

rt::LocalNotification qzReminders::test() const
{
    std::string message = variantMessage();
    return make(kTestId, message, m_clock.epochMs() + kTestDelayMs);
}

std::string qzReminders::readingOrder(const std::string& displayed)
{
    // toRTL reverses the text and lays it out in lines of which the first holds the text's
    // beginning: each line reversed again, in order, gives the text back.
    std::string out;
    size_t start = 0;
    while (start <= displayed.size()) {
        size_t end = displayed.find('\n', start);
        if (end == std::string::npos)
            end = displayed.size();
        std::u32string line = rt::decodeUtf8(std::string_view(displayed).substr(start, end - start));
        std::reverse(line.begin(), line.end());
        if (!out.empty() && !line.empty())
            out += ' ';
        out += rt::encodeUtf8(line);
        start = end + 1;
    }
    return out;
}

std::string qzReminders::localTimeText(const rt::WallClock& clock, int64_t epochMs)
{
    rt::LocalTime t = clock.localTime(epochMs);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

} // namespace qz
