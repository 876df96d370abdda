/*
 * Moves a display object along recorded property channels as time passes. The chained setup calls
 * fill the channels; the first step past the delay, or the first setProgress, captures the
 * starting values through begin. From then on both routes work out a progress from 0 to 1, ease it
 * and hand it to apply, which writes the properties. Killing, finishing and losing the target all
 * end in the same dead flag, after which neither route writes to the object.
 */
#include "Tween.h"

#include "DisplayObject.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {
constexpr double kTimeEpsilon = 1e-9; // sums of 1/60 s steps must land on round durations

// Exact at both ends: a + (b - a) * 1 can miss b by a rounding step, and a tween must end on its
// end value (0.3 to 0.9 would end at 0.8999999999999999).
double lerp(double a, double b, double t) { return t == 1 ? b : a + (b - a) * t; }
} // namespace

double readTweenProp(const DisplayObject& o, TweenProp prop)
{
    switch (prop) {
    case TweenProp::X: return o.x;
    case TweenProp::Y: return o.y;
    case TweenProp::ScaleX: return o.scaleX;
    case TweenProp::ScaleY: return o.scaleY;
    case TweenProp::Rotation: return o.rotation;
    case TweenProp::Alpha: return o.alpha;
    case TweenProp::Width: return o.width();
    case TweenProp::Height: return o.height();
    case TweenProp::Frame: return o.currentFrameNumber();
    }
    return 0;
}

void writeTweenProp(DisplayObject& o, TweenProp prop, double value)
{
    switch (prop) {
    case TweenProp::X: o.x = value; break;
    case TweenProp::Y: o.y = value; break;
    case TweenProp::ScaleX: o.scaleX = value; break;
    case TweenProp::ScaleY: o.scaleY = value; break;
    case TweenProp::Rotation: o.rotation = value; break;
    case TweenProp::Alpha: o.alpha = value; break;
    case TweenProp::Width: o.setWidth(value); break;
    case TweenProp::Height: o.setHeight(value); break;
    // Frames are whole numbers, so the value is rounded: halfway from frame 1 to frame 4 is 2.5,
    // which gives 3.
    case TweenProp::Frame: o.gotoFrameNumber(int(std::lround(value))); break;
    }
}

// m_key keeps the bare address for telling targets apart and outlives the target, so it must not
// be dereferenced. A negative duration becomes 0.
Tween::Tween(std::weak_ptr<DisplayObject> target, double duration)
    : m_target(std::move(target))
    , m_key(m_target.lock().get())
    , m_duration(std::max(0.0, duration))
{
}

Tween& Tween::to(TweenProp prop, double endValue)
{
    for (auto& c : m_channels)
        if (c.prop == prop) {
            c.end = endValue;
            return *this;
        }
    m_channels.push_back({ prop, 0, endValue, std::nullopt, {} });
    return *this;
}

// With no channel yet, the end is the value the property has at this call: at x = 50, from(X, 10)
// runs from 10 to 50. An existing channel keeps its end.
Tween& Tween::from(TweenProp prop, double startValue)
{
    for (auto& c : m_channels)
        if (c.prop == prop) {
            c.fromValue = startValue;
            return *this;
        }
    auto target = m_target.lock();
    m_channels.push_back({ prop, 0, target ? readTweenProp(*target, prop) : 0, startValue, {} });
    return *this;
}

Tween& Tween::path(TweenProp prop, std::function<double(double)> valueAt)
{
    for (auto& c : m_channels)
        if (c.prop == prop) {
            c.path = std::move(valueAt);
            return *this;
        }
    m_channels.push_back({ prop, 0, 0, std::nullopt, std::move(valueAt) });
    return *this;
}

Tween& Tween::colorTransformTo(const ColorTransform& end)
{
    m_colorEnd = end;
    return *this;
}

// Runs once, when movement starts rather than at setup, so a delayed tween leaves from wherever
// the object is by then.
void Tween::begin(DisplayObject& target)
{
    m_started = true;
    for (auto& c : m_channels) {
        c.start = c.fromValue ? *c.fromValue : readTweenProp(target, c.prop);
        if (c.fromValue)
            writeTweenProp(target, c.prop, c.start);
    }
    m_colorStart = target.colorTransform;
}

void Tween::apply(DisplayObject& target, double e)
{
    for (auto& c : m_channels)
        writeTweenProp(target, c.prop, c.path ? c.path(e) : lerp(c.start, c.end, e));
    if (m_colorEnd) {
        const ColorTransform& a = m_colorStart;
        const ColorTransform& b = *m_colorEnd;
        ColorTransform& t = target.colorTransform;
        t.redMultiplier = lerp(a.redMultiplier, b.redMultiplier, e);
        t.greenMultiplier = lerp(a.greenMultiplier, b.greenMultiplier, e);
        t.blueMultiplier = lerp(a.blueMultiplier, b.blueMultiplier, e);
        t.alphaMultiplier = lerp(a.alphaMultiplier, b.alphaMultiplier, e);
        t.redOffset = lerp(a.redOffset, b.redOffset, e);
        t.greenOffset = lerp(a.greenOffset, b.greenOffset, e);
        t.blueOffset = lerp(a.blueOffset, b.blueOffset, e);
        t.alphaOffset = lerp(a.alphaOffset, b.alphaOffset, e);
    }
}

// Leaves elapsed time, delay and repeats alone and runs no callbacks, so reaching 1 here does not
// finish the tween.
void Tween::setProgress(double progress)
{
    auto target = m_target.lock();
    if (!target || m_dead)
        return;
    if (!m_started)
        begin(*target);
    m_progress = std::clamp(progress, 0.0, 1.0);
    apply(*target, applyEase(m_ease, m_progress));
}

bool Tween::step(double dt)
{
    if (m_dead)
        return false;
    // This strong reference holds the target through the callbacks below, which may drop its other
    // owners.
    DisplayObjectPtr target = m_target.lock();
    if (!target) {
        m_dead = true;
        return false;
    }
    if (m_paused)
        return true;
    m_elapsed += dt;
    if (m_elapsed < m_delay - kTimeEpsilon)
        return true;
    if (!m_started) {
        begin(*target);
        if (m_onStart) {
            // A copy, so the running function survives if the callback replaces onStart.
            auto fn = m_onStart;
            fn();
            if (m_dead)
                return false;
        }
    }
    double t = std::max(0.0, m_elapsed - m_delay);
    double total = m_repeat < 0 ? std::numeric_limits<double>::infinity() : m_duration * (m_repeat + 1);
    bool finished = t >= total - kTimeEpsilon;
    long cycle = 0;
    double cycleProgress = 1;
    if (finished) {
        // The last cycle's index decides where a yoyo ends: with one repeat, cycle 1 is odd, so it
        // finishes at progress 0.
        cycle = m_repeat;
    } else if (m_duration > 0) {
        // With a duration of 0.5, t = 1.2 is cycle 2 at progress 0.4. A t a hair under 0.5 already
        // counts as cycle 1, and the clamp turns its slightly negative progress into 0.
        cycle = long(std::floor((t + kTimeEpsilon) / m_duration));
        cycleProgress = std::clamp((t - cycle * m_duration) / m_duration, 0.0, 1.0);
    }
    m_progress = (m_yoyo && cycle % 2 == 1) ? 1 - cycleProgress : cycleProgress;
    apply(*target, applyEase(m_ease, m_progress));
    if (m_onUpdate)
        m_onUpdate(); // the scheduler keeps this tween alive during the call
    if (finished && !m_dead) {
        // Set before the callback, so onComplete already sees a dead tween.
        m_dead = true;
        if (m_onComplete) {
            auto fn = std::move(m_onComplete);
            fn();
        }
    }
    return !m_dead;
}

} // namespace rt
