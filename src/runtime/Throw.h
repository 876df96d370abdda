#pragma once
// A throw with inertia: a property keeps the velocity it was let go with and slows down to a
// stop, and when it would stop beyond a limit it runs past the limit a little and settles back
// onto it.
//
// The natural duration is |velocity| / resistance, clamped to [minDuration, maxDuration]. Over it
// the value decelerates along the ease, leaving with exactly the velocity, and would stop at
// start + velocity * duration / (the ease's starting slope), which is / 2 for a quadratic and / 5
// for a quintic ease-out. When that lies beyond a limit, the value crosses the limit with the
// speed it has there, overshoots by at most what the natural motion would have
// gone past it, and lands back on the limit at rest within overshootTolerance seconds (at most 1).
// A value that starts outside a limit (and is not thrown far enough back in) returns onto it
// within the same time.
#include "Ease.h"
#include "Tween.h"

#include <functional>
#include <memory>
#include <optional>

namespace rt {

class Scheduler;
class DisplayObject;

struct ThrowParams {
    double velocity = 0; // units per second
    double resistance = 100; // units per second squared; sets the natural duration
    std::optional<double> min, max; // limits
    double minDuration = 0.2;
    double maxDuration = 3;
    double overshootTolerance = 1; // seconds to settle back onto a limit; at most 1
    Ease ease = Ease::QuadOut;
};

// The planned motion of one value, independent of any object.
class ThrowMotion {
public:
    static ThrowMotion plan(double start, const ThrowParams& params);

    double duration() const { return m_crossAt + m_settle; }
    double endValue() const { return m_end; }
    // Seconds after which the value is past the limit it ends on (the whole motion when it stays
    // inside).
    double limitCrossedAt() const { return m_crossAt; }
    double settleDuration() const { return m_settle; }
    double valueAt(double seconds) const;

private:
    double m_start = 0;
    double m_distance = 0; // of the decelerating part
    double m_naturalDuration = 0;
    double m_crossAt = 0; // end of the decelerating part
    double m_settle = 0; // length of the settling part
    double m_settleFrom = 0;
    double m_settleVelocity = 0;
    double m_end = 0;
    Ease m_ease = Ease::QuadOut;
};

// Throws a property of the target. The throw is a tween of the target: killTweensOf and killAllOf
// stop it, and so does kill() on the handle; onComplete runs when it lands.
std::shared_ptr<Tween> startThrow(Scheduler& scheduler, const std::shared_ptr<DisplayObject>& target, TweenProp prop,
    const ThrowParams& params, std::function<void()> onComplete = {});

} // namespace rt
