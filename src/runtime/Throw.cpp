#include "Throw.h"

#include "DisplayObject.h"
#include "Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// The settling part is a cubic that leaves with the crossing speed and lands at rest; its furthest
// point from the limit is 4/27 of speed times length, which bounds the overshoot.
constexpr double kPeakOfSettle = 4.0 / 27.0;

double slopeOf(Ease ease, double u)
{
    constexpr double h = 1e-6;
    double a = std::max(0.0, u - h), b = std::min(1.0, u + h);
    return (applyEase(ease, b) - applyEase(ease, a)) / (b - a);
}

// The slope of an ease at its start: exact for the eases throws use, measured for the others.
double startSlope(Ease ease)
{
    switch (ease) {
    case Ease::Linear:
        return 1;
    case Ease::QuadOut:
        return 2;
    case Ease::QuintOut:
        return 5;
    default:
        return slopeOf(ease, 0);
    }
}

// The progress at which the ease first reaches the fraction (eases of throws rise steadily).
double progressReaching(Ease ease, double fraction)
{
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        (applyEase(ease, mid) < fraction ? lo : hi) = mid;
    }
    return hi;
}

// Length of a settle that starts with `speed` and may go at most `room` past where it lands.
double settleLength(double tolerance, double speed, double room)
{
    if (speed == 0)
        return tolerance;
    return std::min(tolerance, room / (kPeakOfSettle * std::abs(speed)));
}

} // namespace

ThrowMotion ThrowMotion::plan(double start, const ThrowParams& p)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double lo = p.min.value_or(-inf), hi = p.max.value_or(inf);
    assert(lo <= hi && "ThrowParams: min above max");
    const double tolerance = std::clamp(p.overshootTolerance, 0.0, 1.0);
    const double v = p.velocity;

    ThrowMotion m;
    m.m_start = start;
    m.m_ease = p.ease;
    double natural = p.resistance > 0 ? std::abs(v) / p.resistance : p.maxDuration;
    m.m_naturalDuration = std::clamp(natural, p.minDuration, std::max(p.minDuration, p.maxDuration));
    // The value leaves with exactly the release velocity: the ease's starting slope sets how far
    // that carries it (half of v times the duration for a quadratic ease-out, a fifth for a quintic).
    m.m_distance = v * m.m_naturalDuration / startSlope(p.ease);
    const double end = start + m.m_distance;
    const double landing = std::clamp(end, lo, hi);
    m.m_end = landing;
    if (landing == end) {
        m.m_crossAt = m.m_naturalDuration;
        return m;
    }

    double fractionToLimit = m.m_distance != 0 ? (landing - start) / m.m_distance : -1;
    if (fractionToLimit >= 0 && fractionToLimit < 1) {
        // Crosses the limit on the way: decelerate up to it, then overshoot and settle back.
        double u = progressReaching(p.ease, fractionToLimit);
        m.m_crossAt = u * m.m_naturalDuration;
        m.m_settleFrom = landing;
        m.m_settleVelocity = m.m_distance * slopeOf(p.ease, u) / m.m_naturalDuration;
        m.m_settle = settleLength(tolerance, m.m_settleVelocity, std::abs(end - landing));
        return m;
    }

    // Already beyond the limit: return onto it, first running on outwards if thrown that way.
    m.m_crossAt = 0;
    m.m_settleFrom = start;
    m.m_settleVelocity = v;
    bool outwards = (v > 0) == (start > landing);
    m.m_settle = outwards ? settleLength(tolerance, v, std::abs(m.m_distance)) : tolerance;
    return m;
}

double ThrowMotion::valueAt(double t) const
{
    if (t >= duration())
        return m_end;
    if (t <= 0)
        return m_start;
    if (t < m_crossAt)
        return m_start + m_distance * applyEase(m_ease, t / m_naturalDuration);
    double u = (t - m_crossAt) / m_settle;
    if (m_settleVelocity == 0)
        return m_settleFrom + (m_end - m_settleFrom) * applyEase(m_ease, u);
    // Cubic Hermite from (settleFrom, settleVelocity) to (end, at rest).
    double u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * m_settleFrom + (u3 - 2 * u2 + u) * m_settle * m_settleVelocity + (3 * u2 - 2 * u3) * m_end;
}

std::shared_ptr<Tween> startThrow(Scheduler& scheduler, const std::shared_ptr<DisplayObject>& target, TweenProp prop,
    const ThrowParams& params, std::function<void()> onComplete)
{
    double start = target ? readTweenProp(*target, prop) : 0;
    ThrowMotion motion = ThrowMotion::plan(start, params);
    auto tween = scheduler.tweenHandle(target, motion.duration());
    tween->ease(Ease::Linear).path(prop, [motion](double progress) {
        // Progress times duration need not land exactly on the duration at the end.
        return progress >= 1 ? motion.endValue() : motion.valueAt(progress * motion.duration());
    });
    if (onComplete)
        tween->onComplete(std::move(onComplete));
    return tween;
}

} // namespace rt
