/*
 * Checks how a thrown value slows down, overshoots a limit and comes to rest, first as pure motion
 * and then as a running tween. The motion tests plan a ThrowMotion from a start value and the
 * settings built by params(), then mostly judge the whole curve through sample() instead of a few
 * points. The last two tests start a throw on a Scheduler and tick it frame by frame, comparing
 * the target with an equal plan or stopping the throw midway. No state passes from one test to the
 * next.
 */
#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"
#include "runtime/Throw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using rt::ThrowMotion;
using rt::ThrowParams;

constexpr double kFrame = 1.0 / 60;

struct Sampled {
    double lowest, highest;
    bool monotonic;
};

// Samples the motion densely: extremes, and whether it only ever moves one way.
Sampled sample(const ThrowMotion& m)
{
    Sampled s { m.valueAt(0), m.valueAt(0), true };
    double previous = m.valueAt(0), direction = 0;
    for (int i = 1; i <= 4000; ++i) {
        double v = m.valueAt(m.duration() * i / 4000);
        s.lowest = std::min(s.lowest, v);
        s.highest = std::max(s.highest, v);
        double step = v - previous;
        // Equal neighbours are skipped and leave the remembered direction alone, so a motion that
        // rests for a while still counts as monotonic.
        if (step != 0) {
            if (direction != 0 && (step > 0) != (direction > 0))
                s.monotonic = false;
            direction = step;
        }
        previous = v;
    }
    return s;
}

ThrowParams params(double velocity, std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt)
{
    ThrowParams p;
    p.velocity = velocity;
    // With this resistance a free throw lasts |velocity| / 100 seconds, which keeps the expected
    // numbers below easy to work out.
    p.resistance = 100;
    p.min = min;
    p.max = max;
    return p;
}

TEST(Throw, FreeThrowDeceleratesFromItsVelocityToTheNaturalEnd)
{
    struct Case {
        const char* name;
        double velocity;
        double duration;
    };
    // Durations are |velocity| / 100 held between 0.2 and 3 seconds: 1000 would give 10 and is cut
    // to 3, 10 would give 0.1 and is raised to 0.2.
    const Case cases[] = {
        { "natural duration", 150, 1.5 },
        { "clamped to the longest", 1000, 3 },
        { "clamped to the shortest", 10, 0.2 },
        { "backwards", -150, 1.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowMotion m = ThrowMotion::plan(40, params(c.velocity));
        EXPECT_NEAR(m.duration(), c.duration, 1e-12);
        // Speed falls evenly to zero, so the distance is the mean speed times the time: 150 * 1.5
        // / 2 = 112.5, ending at 152.5.
        EXPECT_NEAR(m.endValue(), 40 + c.velocity * c.duration / 2, 1e-9);
        EXPECT_EQ(m.valueAt(m.duration()), m.endValue());
        EXPECT_EQ(m.valueAt(m.duration() + 5), m.endValue());
        // Leaves with the velocity it was thrown with, in its direction, and slows to a stop.
        double dt = 1e-4;
        EXPECT_NEAR((m.valueAt(dt) - m.valueAt(0)) / dt, c.velocity, std::abs(c.velocity) * 1e-3);
        double late = m.duration() * 0.99;
        // At 99% of the time about 1% of the speed is left, so 2% leaves room for the finite step.
        EXPECT_LT(std::abs((m.valueAt(late + dt) - m.valueAt(late)) / dt), std::abs(c.velocity) * 0.02);
        EXPECT_TRUE(sample(m).monotonic);
    }
}

TEST(Throw, ZeroVelocityStaysPut)
{
    ThrowMotion inside = ThrowMotion::plan(50, params(0, 0, 100));
    EXPECT_EQ(inside.endValue(), 50);
    auto s = sample(inside);
    EXPECT_EQ(s.lowest, 50);
    EXPECT_EQ(s.highest, 50);
    EXPECT_LE(inside.duration(), 0.2);
}

TEST(Throw, PastALimitItOvershootsBoundedlyAndSettlesOnTheLimit)
{
    struct Case {
        const char* name;
        double start, velocity;
        std::optional<double> min, max;
        double tolerance;
        double limit;
    };
    // Every throw here has speed 300 and so a natural duration of 3 seconds and a reach of 450.
    // From 0 that ends at 450, past the 200 limit and only just past 440.
    const Case cases[] = {
        { "over the top", 0, 300, 0, 200, 1, 200 },
        { "under the bottom", 0, -300, -200, 50, 1, -200 },
        { "short settle", 0, 300, std::nullopt, 200, 0.3, 200 },
        { "tolerance above a second counts as one", 0, 300, std::nullopt, 200, 5, 200 },
        { "just past the limit", 0, 300, std::nullopt, 440, 1, 440 },
        { "starting on the limit", 200, 300, std::nullopt, 200, 1, 200 },
        { "thrown across the whole range", 250, -300, 0, 200, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowParams p = params(c.velocity, c.min, c.max);
        p.overshootTolerance = c.tolerance;
        ThrowMotion m = ThrowMotion::plan(c.start, p);
        // The factor 1.5 is half of the 3 second natural duration.
        double naturalEnd = c.start + c.velocity * 1.5;
        EXPECT_EQ(m.endValue(), c.limit);
        EXPECT_EQ(m.valueAt(m.duration()), c.limit);
        // The tolerance caps the time spent settling, and a value above 1 second is treated as 1.
        EXPECT_LE(m.settleDuration(), std::min(c.tolerance, 1.0) + 1e-12);
        EXPECT_GT(m.settleDuration(), 0);
        EXPECT_LT(m.limitCrossedAt(), 3); // before the natural motion would have stopped
        EXPECT_NEAR(m.valueAt(m.limitCrossedAt()), c.limit, 1e-6);
        auto s = sample(m);
        double overshoot = c.velocity > 0 ? s.highest - c.limit : c.limit - s.lowest;
        EXPECT_GT(overshoot, 0);
        EXPECT_LE(overshoot, std::abs(naturalEnd - c.limit) + 1e-9); // never beyond the natural end
        // Lands at rest.
        double dt = 1e-5;
        // The distance left one tiny step before the end, divided by that step, is the landing
        // speed; it must be under one unit per second.
        EXPECT_LT(std::abs(m.valueAt(m.duration() - dt) - c.limit) / dt, 1.0);
    }
}

TEST(Throw, StartingOutsideALimitReturnsOntoIt)
{
    struct Case {
        const char* name;
        double start, velocity;
        double tolerance;
        bool runsOnFirst;
    };
    // All start 60 beyond the maximum of 200. The weak throw back lasts the shortest 0.2 seconds
    // and would stop at 260 - 20 * 0.2 / 2 = 258, still outside, so it has to be brought back.
    const Case cases[] = {
        { "at rest", 260, 0, 1, false },
        { "at rest, quick", 260, 0, 0.25, false },
        { "thrown further out", 260, 120, 1, true },
        { "thrown back in too weakly", 260, -20, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowParams p = params(c.velocity, 0, 200);
        p.overshootTolerance = c.tolerance;
        ThrowMotion m = ThrowMotion::plan(c.start, p);
        EXPECT_EQ(m.endValue(), 200);
        EXPECT_EQ(m.valueAt(m.duration()), 200);
        EXPECT_LE(m.duration(), c.tolerance + 1e-12);
        auto s = sample(m);
        EXPECT_GE(s.lowest, 200 - 1e-9); // does not fall into the range past the limit
        EXPECT_EQ(s.highest > c.start + 1e-9, c.runsOnFirst);
        // Only the outward throw may pass its start: 120 lasts 1.2 seconds and reaches at most 260
        // + 72 = 332. A throw inwards adds nothing to the bound.
        EXPECT_LE(s.highest, c.start + std::max(0.0, c.velocity) * 1.2 / 2 + 1e-9); // not beyond its natural end
    }
    // Thrown back in hard enough, it simply comes in and stops inside.
    ThrowMotion in = ThrowMotion::plan(260, params(-200, 0, 200));
    // Speed 200 lasts 2 seconds and covers 200, so the throw stops at 60, within both limits, and
    // needs no settling.
    EXPECT_NEAR(in.endValue(), 260 - 200 * 2 / 2.0, 1e-9);
    EXPECT_TRUE(sample(in).monotonic);
}

TEST(Throw, RunsAsATweenOfItsTarget)
{
    rt::Scheduler scheduler;
    auto card = rt::make<rt::DisplayObject>("card");
    card->y = 100;
    int completes = 0;
    // Left free, this throw would run 3 seconds down to 100 - 900 = -800, so it is sure to cross
    // the minimum.
    ThrowParams p = params(-600, -150);
    auto handle = rt::startThrow(scheduler, card, rt::TweenProp::Y, p, [&] { ++completes; });
    ThrowMotion plan = ThrowMotion::plan(100, p);
    int frames = 0;
    double lowest = card->y;
    // The frame cap ends the loop even if the completion callback never comes.
    while (completes == 0 && frames < 1000) {
        scheduler.tick(kFrame);
        ++frames;
        lowest = std::min(lowest, card->y);
        if (frames == 6) {
            EXPECT_NEAR(card->y, plan.valueAt(6 * kFrame), 1e-6);
        }
    }
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(card->y, -150);
    EXPECT_LT(lowest, -150);
    // A duration ending between two ticks completes on the later one. The small subtraction keeps
    // a rounding error from adding a frame to a duration of whole frames.
    EXPECT_EQ(frames, int(std::ceil(plan.duration() * 60 - 1e-6)));
    EXPECT_TRUE(handle->isDead());
}

TEST(Throw, StopsWhenKilledOrWhenItsTargetGoes)
{
    enum class Stop { Handle, KillTweensOf, KillAllOf, TargetDestroyed };
    for (Stop stop : { Stop::Handle, Stop::KillTweensOf, Stop::KillAllOf, Stop::TargetDestroyed }) {
        SCOPED_TRACE(int(stop));
        rt::Scheduler scheduler;
        auto o = rt::make<rt::DisplayObject>();
        std::weak_ptr<rt::DisplayObject> weak = o;
        bool completed = false;
        auto handle = rt::startThrow(scheduler, o, rt::TweenProp::X, params(500), [&] { completed = true; });
        for (int i = 0; i < 10; ++i)
            scheduler.tick(kFrame);
        double x = o->x;
        EXPECT_GT(x, 0);
        switch (stop) {
        case Stop::Handle: handle->kill(); break;
        case Stop::KillTweensOf: scheduler.killTweensOf(o.get()); break;
        case Stop::KillAllOf: scheduler.killAllOf(o.get()); break;
        case Stop::TargetDestroyed: o.reset(); break;
        }
        // 300 ticks are 5 seconds, longer than the 3 second throw, so one that had not been
        // stopped would have completed by now.
        for (int i = 0; i < 300; ++i)
            scheduler.tick(kFrame);
        EXPECT_FALSE(completed);
        EXPECT_EQ(scheduler.tweenCount(), 0u);
        // In the TargetDestroyed case there is no object left to compare; the others must stay
        // where the stop found them.
        if (auto alive = weak.lock()) {
            EXPECT_EQ(alive->x, x);
        }
    }
}

} // namespace
