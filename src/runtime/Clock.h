#pragma once
// The two clocks: the runtime's millisecond timer (for measuring) and the wall clock with local
// time (for dates and reminders). Both are interfaces so tests can drive them by hand.
#include <cstdint>
#include <ctime>

namespace rt {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Milliseconds since the runtime started.
    virtual double nowMs() const = 0;
};

struct LocalTime {
    int year = 1970, month = 1, day = 1; // month 1..12
    int hour = 0, minute = 0, second = 0;
    int weekday = 4; // 0 = Sunday
};

class WallClock {
public:
    virtual ~WallClock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t epochMs() const = 0;
    virtual LocalTime localTime(int64_t epochMs) const = 0;
    // Epoch milliseconds of a local date and time (inverse of localTime).
    virtual int64_t epochMsOf(const LocalTime&) const = 0;
    LocalTime localNow() const { return localTime(epochMs()); }
};

class SystemMonotonicClock final : public MonotonicClock {
public:
    SystemMonotonicClock();
    double nowMs() const override;

private:
    int64_t m_startNs;
};

class SystemWallClock final : public WallClock {
public:
    int64_t epochMs() const override;
    LocalTime localTime(int64_t epochMs) const override;
    int64_t epochMsOf(const LocalTime&) const override;
};

// A clock for tests: both timers advance only when told. Local time is UTC.
class ManualClock final : public MonotonicClock, public WallClock {
public:
    explicit ManualClock(int64_t epochStartMs = 1766448000000) : m_epochStart(epochStartMs) { }
    void advanceMs(double ms) { m_ms += ms; }
    void setEpochMs(int64_t ms) { m_epochStart = ms - int64_t(m_ms); }
    double nowMs() const override { return m_ms; }
    int64_t epochMs() const override { return m_epochStart + int64_t(m_ms); }
    LocalTime localTime(int64_t epochMs) const override;
    int64_t epochMsOf(const LocalTime&) const override;

private:
    double m_ms = 0;
    int64_t m_epochStart;
};

} // namespace rt
