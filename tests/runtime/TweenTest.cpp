/*
 * Checks the easing curves by themselves, then the tweens that a Scheduler runs on display
 * objects. The tween tests build a tween through chained calls, advance time in fixed 1/60 second
 * ticks with runFrames(), and read the object's properties and callback counters at chosen frames.
 * Values are applied during ticks or by setProgress(), so a test has to do one of these before it
 * looks at the object. The later tests kill tweens, destroy targets and start new tweens, some
 * from inside callbacks while the scheduler is ticking.
 */
#include "runtime/DisplayObject.h"
#include "runtime/Ease.h"
#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rt::Ease;
using rt::TweenProp;

// 1/60 has no exact binary form, so a sum of ticks can be off by rounding; the tests still expect
// 60 of them to complete a one second tween.
constexpr double kFrame = 1.0 / 60;

void runFrames(rt::Scheduler& s, int frames)
{
    for (int i = 0; i < frames; ++i)
        s.tick(kFrame);
}

struct EaseCase {
    Ease ease;
    const char* name;
    double t;
    double expected;
};

// Values of the standard easing curves at chosen points, worked out by hand.
const EaseCase kEaseCases[] = {
    { Ease::Linear, "linear", 0.3, 0.3 },
    { Ease::QuadIn, "quadIn", 0.5, 0.25 },
    { Ease::QuadOut, "quadOut", 0.5, 0.75 },
    { Ease::QuadInOut, "quadInOut", 0.25, 0.125 },
    { Ease::QuadInOut, "quadInOut", 0.75, 0.875 },
    { Ease::QuintIn, "quintIn", 0.5, 0.03125 },
    { Ease::QuintOut, "quintOut", 0.5, 0.96875 },
    { Ease::QuintInOut, "quintInOut", 0.25, 0.015625 },
    { Ease::SineIn, "sineIn", 0.5, 1 - std::sqrt(0.5) },
    { Ease::SineOut, "sineOut", 0.5, std::sqrt(0.5) },
    { Ease::SineInOut, "sineInOut", 0.25, (1 - std::sqrt(0.5)) / 2 },
    { Ease::ExpoIn, "expoIn", 0.5, 0.03125 },
    { Ease::ExpoOut, "expoOut", 0.5, 0.96875 },
    { Ease::ExpoInOut, "expoInOut", 0.25, 0.015625 },
    { Ease::ExpoInOut, "expoInOut", 0.75, 0.984375 },
    { Ease::StrongIn, "strongIn", 0.5, 0.03125 },
    { Ease::StrongOut, "strongOut", 0.5, 0.96875 },
    { Ease::StrongInOut, "strongInOut", 0.75, 1 - 0.015625 },
    { Ease::BounceOut, "bounceOut", 0.2, 0.3025 },
    { Ease::BounceOut, "bounceOut", 0.5, 0.765625 },
    { Ease::BounceOut, "bounceOut", 0.9, 0.988125 },
    { Ease::BounceIn, "bounceIn", 0.5, 0.234375 },
    { Ease::BounceInOut, "bounceInOut", 0.25, 0.1171875 },
    { Ease::BounceInOut, "bounceInOut", 0.75, 1 - 0.1171875 },
};

TEST(Ease, ValuesAtChosenPoints)
{
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::easeName(c.ease), c.name); // the table must follow the enum's order
        EXPECT_NEAR(rt::applyEase(c.ease, c.t), c.expected, 1e-12) << "t = " << c.t;
    }
}

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndIsContinuous)
{
    // Walks the enum by number, so it relies on BounceInOut being the last value; an ease added
    // after it would not be covered.
    for (int e = 0; e <= int(Ease::BounceInOut); ++e) {
        auto ease = Ease(e);
        SCOPED_TRACE(std::string(rt::easeName(ease)));
        // Both ends are compared exactly, which matters for expo: its plain formula 2^(10(t - 1))
        // gives about 0.001 at 0, not 0.
        EXPECT_EQ(rt::applyEase(ease, 0), 0);
        EXPECT_EQ(rt::applyEase(ease, 1), 1);
        EXPECT_EQ(rt::applyEase(ease, -0.5), 0);
        EXPECT_EQ(rt::applyEase(ease, 1.5), 1);
        // No jumps: small steps of progress move the value only a little (expo's start and
        // end are the steepest at about 0.007 per step here).
        double previous = 0;
        for (int i = 1; i <= 1000; ++i) {
            double v = rt::applyEase(ease, i / 1000.0);
            EXPECT_LT(std::abs(v - previous), 0.02) << "at " << i / 1000.0;
            previous = v;
        }
    }
}

// Each test gets a fresh scheduler and object. Members are destroyed in reverse order, so the
// fixture lets go of the object before the scheduler goes.
struct TweenFixture : ::testing::Test {
    rt::Scheduler scheduler;
    std::shared_ptr<rt::DisplayObject> object = rt::make<rt::DisplayObject>("o");
};

TEST_F(TweenFixture, MovesAlongItsEaseAndCompletesOnce)
{
    int starts = 0, completes = 0;
    scheduler.tween(object, 1).to(TweenProp::X, 100).ease(Ease::QuadOut).onStart([&] { ++starts; }).onComplete([&] { ++completes; });
    runFrames(scheduler, 30);
    // QuadOut at half time is 0.75, hence 75 and not 50.
    EXPECT_NEAR(object->x, 75, 1e-9);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 0);
    runFrames(scheduler, 30);
    EXPECT_DOUBLE_EQ(object->x, 100);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(scheduler.isTweening(object.get()));
    // Runs on past the end to show that a finished tween fires neither callback again.
    runFrames(scheduler, 30);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, EndsExactlyOnItsEndValues)
{
    object->x = 0.3;
    object->alpha = 0.1;
    scheduler.tween(object, 0.5).to(TweenProp::X, 0.9).to(TweenProp::Alpha, 0.7).ease(Ease::SineInOut);
    runFrames(scheduler, 30);
    // Compared without tolerance: start + (end - start) can miss the end by a rounding error, so
    // the final value has to be exact.
    EXPECT_EQ(object->x, 0.9);
    EXPECT_EQ(object->alpha, 0.7);
}

TEST_F(TweenFixture, DelayHoldsTheStartAndReadsStartValuesLate)
{
    int starts = 0;
    scheduler.tween(object, 0.5).to(TweenProp::X, 100).ease(Ease::Linear).delay(0.5).onStart([&] { ++starts; });
    runFrames(scheduler, 15);
    EXPECT_EQ(starts, 0);
    object->x = 50; // moved by something else during the delay: the tween starts from here
    // These 15 frames use up the rest of the delay, so the tween has started but made no progress
    // and x is still 50.
    runFrames(scheduler, 15);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(object->x, 50, 1e-9);
    runFrames(scheduler, 15);
    // Halfway from 50 to 100. Had the start been read when the tween was made, this would be 50.
    EXPECT_NEAR(object->x, 75, 1e-9);
    runFrames(scheduler, 15);
    EXPECT_DOUBLE_EQ(object->x, 100);
}

TEST_F(TweenFixture, RepeatAndYoyo)
{
    struct Case {
        const char* name;
        int repeat;
        bool yoyo;
        int frames;
        double expectedX;
        bool alive;
    };
    // A repeat of n gives n + 1 passes of 60 frames, and -1 never ends. With yoyo every second
    // pass runs backwards: frame 6075 is 15 frames into pass 102, a backward one, so x is 100 - 25
    // = 75.
    const Case cases[] = {
        { "second cycle", 2, false, 90, 50, true },
        { "end of repeats", 2, false, 180, 100, false },
        { "yoyo on the way back", 1, true, 75, 75, true },
        { "yoyo ends at the start", 1, true, 120, 0, false },
        { "yoyo even cycle count ends at the end", 2, true, 180, 100, false },
        { "forever", -1, false, 6015, 25, true },
        { "forever yoyo", -1, true, 6075, 75, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Scheduler s;
        auto o = rt::make<rt::DisplayObject>();
        int completes = 0, starts = 0;
        s.tween(o, 1).to(TweenProp::X, 100).ease(Ease::Linear).repeat(c.repeat).yoyo(c.yoyo).onStart([&] { ++starts; }).onComplete([&] { ++completes; });
        runFrames(s, c.frames);
        EXPECT_NEAR(o->x, c.expectedX, 1e-6);
        EXPECT_EQ(s.isTweening(o.get()), c.alive);
        EXPECT_EQ(completes, c.alive ? 0 : 1);
        // The start callback belongs to the whole tween, not to each pass.
        EXPECT_EQ(starts, 1);
    }
}

TEST_F(TweenFixture, PausedTweenFollowsProgressOnly)
{
    // The reference is used again after many ticks, which relies on the scheduler keeping the
    // tween in place while it is alive.
    auto& t = scheduler.tween(object, 1).to(TweenProp::Alpha, 0).to(TweenProp::Y, 200).ease(Ease::QuadOut).paused(true);
    runFrames(scheduler, 120);
    EXPECT_EQ(object->alpha, 1);
    // QuadOut turns 0.5 into 0.75, so alpha goes from 1 to 0.25 and y from 0 to 150.
    t.setProgress(0.5);
    EXPECT_NEAR(object->alpha, 0.25, 1e-12);
    EXPECT_NEAR(object->y, 150, 1e-9);
    runFrames(scheduler, 120);
    EXPECT_NEAR(object->y, 150, 1e-9);
    t.setProgress(2); // clamped
    EXPECT_DOUBLE_EQ(object->y, 200);
    t.setProgress(0);
    EXPECT_DOUBLE_EQ(object->y, 0);
    // Reaching full progress by hand did not finish the tween; it is still there and could be set
    // back to 0.
    EXPECT_TRUE(scheduler.isTweening(object.get()));
}

TEST_F(TweenFixture, TintMidwayAndAtTheEnd)
{
    object->colorTransform = rt::ColorTransform::tint(0x0000FF, 0.5); // starts half blue
    scheduler.tween(object, 1).tint(0xFF0000, 1).ease(Ease::Linear);
    runFrames(scheduler, 30);
    // A reference to the live transform, so the midway checks must come before the next frames
    // run.
    const auto& mid = object->colorTransform;
    // The multiplier goes from 0.5 to 0 and the blue offset from 127.5 to 0, while the red offset
    // rises from 0 to 255; halfway gives 0.25, 63.75 and 127.5.
    EXPECT_NEAR(mid.redMultiplier, 0.25, 1e-9);
    EXPECT_NEAR(mid.blueMultiplier, 0.25, 1e-9);
    EXPECT_NEAR(mid.redOffset, 127.5, 1e-9);
    EXPECT_NEAR(mid.blueOffset, 63.75, 1e-9);
    EXPECT_NEAR(mid.greenOffset, 0, 1e-9);
    // Red is 200 * 0.25 + 127.5 = 177.5, rounded to 178, and blue is 50 + 63.75 = 113.75, rounded
    // to 114.
    EXPECT_EQ(mid.apply({ 200, 200, 200, 255 }), (rt::Rgba { 178, 50, 114, 255 }));
    runFrames(scheduler, 30);
    EXPECT_EQ(object->colorTransform, rt::ColorTransform::flatColor(0xFF0000));
    EXPECT_EQ(object->colorTransform.apply({ 12, 34, 56, 128 }), (rt::Rgba { 255, 0, 0, 128 }));
}

TEST_F(TweenFixture, FromJumpsToTheStartValueAndEndsAtTheCurrentOne)
{
    object->alpha = 0.8;
    scheduler.tween(object, 1).from(TweenProp::Alpha, 0).ease(Ease::Linear);
    scheduler.tick(0); // the start happens on the first tick
    EXPECT_EQ(object->alpha, 0);
    runFrames(scheduler, 30);
    EXPECT_NEAR(object->alpha, 0.4, 1e-9);
    runFrames(scheduler, 30);
    EXPECT_DOUBLE_EQ(object->alpha, 0.8);
}

TEST_F(TweenFixture, WidthAndFrameProperties)
{
    struct FramedObject : rt::DisplayObject {
        int frame = 1;
        int currentFrameNumber() const override { return frame; }
        void gotoFrameNumber(int f) override { frame = f; }
    };
    auto shape = rt::make<rt::Shape>();
    shape->rect(0, 0, 50, 10, 0xFFFFFF);
    auto framed = rt::make<FramedObject>();
    scheduler.tween(shape, 1).to(TweenProp::Width, 150).ease(Ease::Linear);
    scheduler.tween(framed, 1).to(TweenProp::Frame, 11).ease(Ease::Linear);
    runFrames(scheduler, 30);
    EXPECT_NEAR(shape->width(), 100, 1e-9);
    // Halfway from 1 to 11. A value that rounding leaves just under 6 must not be cut down to
    // frame 5.
    EXPECT_EQ(framed->frame, 6);
    runFrames(scheduler, 30);
    // Width is tweened through the scale: 150 over the drawn 50 is 3.
    EXPECT_NEAR(shape->scaleX, 3, 1e-9);
    EXPECT_EQ(framed->frame, 11);
}

TEST_F(TweenFixture, KilledOrOrphanedTweensNeverCallBack)
{
    bool called = false;
    auto doomed = rt::make<rt::DisplayObject>();
    // The 0.1 second delay lasts 6 frames, so the target goes after 3, before this tween could
    // have called onUpdate.
    scheduler.tween(doomed, 0.5).to(TweenProp::X, 10).onUpdate([&] { called = true; }).onComplete([&] { called = true; }).delay(0.1);
    scheduler.tween(object, 0.5).to(TweenProp::X, 10).onComplete([&] { called = true; });
    runFrames(scheduler, 3);
    doomed.reset();
    scheduler.killTweensOf(object.get());
    double xAtKill = object->x;
    runFrames(scheduler, 60);
    EXPECT_FALSE(called);
    EXPECT_EQ(object->x, xAtKill);
    EXPECT_EQ(scheduler.tweenCount(), 0u);
}

TEST_F(TweenFixture, CompletionMayDestroyItsTargetAndStartNewTweens)
{
    auto parent = rt::make<rt::DisplayObject>("parent");
    std::weak_ptr<rt::DisplayObject> weakChild;
    {
        auto child = rt::make<rt::DisplayObject>("child");
        weakChild = child;
        parent->addChild(child);
        // Captures a raw pointer because a shared one would keep the child alive. Once this block
        // ends the parent is its only owner.
        scheduler.tween(child, 0.1).to(TweenProp::X, 10).onComplete([&, raw = child.get()] {
            raw->removeFromParent(); // drops the last owner while the tween runs
            scheduler.tween(parent, 0.1).to(TweenProp::Y, 20).ease(Ease::Linear);
        });
    }
    runFrames(scheduler, 6);
    EXPECT_TRUE(weakChild.expired());
    EXPECT_EQ(parent->numChildren(), 0u);
    EXPECT_TRUE(scheduler.isTweening(parent.get()));
    runFrames(scheduler, 3);
    // Halfway after 3 of 6 frames, so the tween added during a tick did not also advance in that
    // tick.
    EXPECT_NEAR(parent->y, 10, 1e-6);
    runFrames(scheduler, 3);
    EXPECT_DOUBLE_EQ(parent->y, 20);
}

TEST_F(TweenFixture, KillingItselfFromStartOrUpdateStopsAtOnce)
{
    int updates = 0, completes = 0;
    auto& t = scheduler.tween(object, 1).to(TweenProp::X, 100);
    t.onUpdate([&] {
        if (++updates == 3)
            scheduler.killTweensOf(object.get());
    }).onComplete([&] { ++completes; });
    auto other = rt::make<rt::DisplayObject>();
    // The start callback runs before the first value is written, so a kill from there leaves x at
    // 0.
    scheduler.tween(other, 1).to(TweenProp::X, 100).onStart([&] { scheduler.killAllOf(other.get()); }).onComplete([&] { ++completes; });
    // 90 frames outlast both one second tweens, so a completion that was still due would show.
    runFrames(scheduler, 90);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(other->x, 0);
}

} // namespace
