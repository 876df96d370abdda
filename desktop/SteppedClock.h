#pragma once
// The clock of a headless run: both the runtime's millisecond timer and the wall clock advance only
// when the frame loop steps them, by exactly one 60th of a second a frame as the test harness
// does, so a headless run does the same at every speed of the machine and, with a fixed seed and
// a replay, the same every time.
#include "runtime/Clock.h"

namespace desktop {

class SteppedClock final : public rt::MonotonicClock, public rt::WallClock {
public:
    // The wall clock starts at `epochStartMs` and turns it into local time by `localTimeRules`.
    SteppedClock(int64_t epochStartMs, const rt::WallClock& localTimeRules)
        : m_epochStartMs(epochStartMs)
        , m_rules(localTimeRules)
    {
    }

    void advanceMs(double ms) { m_ms += ms; }

    double nowMs() const override { return m_ms; }
    int64_t epochMs() const override { return m_epochStartMs + int64_t(m_ms); }
    rt::LocalTime localTime(int64_t epochMs) const override { return m_rules.localTime(epochMs); }
    int64_t epochMsOf(const rt::LocalTime& time) const override { return m_rules.epochMsOf(time); }

private:
    double m_ms = 0;
    int64_t m_epochStartMs;
    const rt::WallClock& m_rules;
};

} // namespace desktop
