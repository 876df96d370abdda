/*
 * Reads the system's timers and converts between epoch milliseconds and calendar fields. Both wall
 * clocks share fromTm() and toTm(); the system one converts in the process's time zone, the manual
 * one in UTC, so its results do not depend on the machine's settings.
 */
#include "Clock.h"

#include <chrono>

namespace rt {

namespace {

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

LocalTime fromTm(const std::tm& t)
{
    // std::tm counts years from 1900 and months from 0: 125 and 11 become 2025 and 12.
    return { t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday };
}

std::tm toTm(const LocalTime& l)
{
    std::tm t {};
    t.tm_year = l.year - 1900;
    t.tm_mon = l.month - 1;
    t.tm_mday = l.day;
    t.tm_hour = l.hour;
    t.tm_min = l.minute;
    t.tm_sec = l.second;
    // Negative lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    return t;
}

} // namespace

SystemMonotonicClock::SystemMonotonicClock() : m_startNs(steadyNs()) { }

double SystemMonotonicClock::nowMs() const { return double(steadyNs() - m_startNs) / 1e6; }

int64_t SystemWallClock::epochMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

LocalTime SystemWallClock::localTime(int64_t ms) const
{
    // LocalTime has no field for milliseconds, so a round trip through epochMsOf() comes back to
    // the whole second.
    std::time_t s = std::time_t(ms / 1000);
    std::tm t {};
    localtime_r(&s, &t);
    return fromTm(t);
}

int64_t SystemWallClock::epochMsOf(const LocalTime& l) const
{
    std::tm t = toTm(l);
    return int64_t(std::mktime(&t)) * 1000;
}

LocalTime ManualClock::localTime(int64_t ms) const
{
    std::time_t s = std::time_t(ms / 1000);
    std::tm t {};
    gmtime_r(&s, &t);
    return fromTm(t);
}

int64_t ManualClock::epochMsOf(const LocalTime& l) const
{
    std::tm t = toTm(l);
    t.tm_isdst = 0;
    return int64_t(timegm(&t)) * 1000;
}

} // namespace rt
