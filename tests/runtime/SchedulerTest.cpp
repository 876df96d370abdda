/*
 * Drives the scheduler with hand-made time steps and checks when delayed calls, tweens and frame
 * handlers run, stop and ask for more frames. Time moves only by what a test passes to tick(), so
 * no result depends on a clock. The callbacks write to local counters and strings captured by
 * reference, which the assertions read after the ticks. Work tied to an owner must end with it, so
 * several tests destroy the owner or kill its work and then go on ticking to catch a late run. The
 * last tests cover what a frame loop asks: whether a tick changed something and how long it may
 * sleep.
 */
#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

// Runs frames until the predicate holds; returns the 1-based frame number, or 0 when it never held.
template <class F> int frameWhen(rt::Scheduler& s, int maxFrames, F&& holds)
{
    // The predicate is asked after each tick, so one that holds from the start still costs a tick
    // and gives 1. Ticking stops at the first hit, which lets the caller go on from that very
    // frame.
    for (int frame = 1; frame <= maxFrames; ++frame) {
        s.tick(kFrame);
        if (holds())
            return frame;
    }
    return 0;
}

TEST(Scheduler, DelayedCallsRunOnTheFrameTheirTimeIsReached)
{
    struct Case {
        double seconds;
        int frame;
    };
    // Sums of 1/60 fall just short of round values (six frames make 0.09999999999999999 s).
    const Case cases[] = { { 0, 1 }, { 1.0 / 60, 1 }, { 0.05, 3 }, { 0.1, 6 }, { 0.5, 30 }, { 1, 60 }, { 0.11, 7 } };
    // A delay of 0 waits for the first tick. 0.11 s lies between six frames (0.1) and seven (about
    // 0.1167), so it runs on the seventh; 0.1 s has to run on the sixth although the summed time
    // is slightly less, where a plain comparison would be a frame late.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        rt::Scheduler s;
        int calls = 0;
        s.delayedCall(c.seconds, [&] { ++calls; });
        EXPECT_EQ(frameWhen(s, 100, [&] { return calls > 0; }), c.frame);
        // The predicate never holds, so this just lets another 100 frames pass; a call that
        // repeated would show in the count.
        frameWhen(s, 100, [] { return false; });
        EXPECT_EQ(calls, 1);
    }
}

TEST(Scheduler, CallsDueInTheSameTickRunInDueOrder)
{
    rt::Scheduler s;
    std::string order;
    s.delayedCall(0.3, [&] { order += 'c'; });
    s.delayedCall(0.1, [&] { order += 'a'; });
    s.delayedCall(0.2, [&] { order += 'b'; });
    s.delayedCall(0.2, [&] { order += 'B'; }); // same time: in the order they were made
    // One long tick makes all four calls due together, so the order comes from their times and not
    // from separate ticks.
    s.tick(0.5);
    EXPECT_EQ(order, "abBc");
}

TEST(Scheduler, CallsMadeDuringATickWaitForTheNextOne)
{
    rt::Scheduler s;
    std::vector<int> frames;
    int frame = 0;
    // Both callbacks read frame by reference when they run. The outer one runs in tick 1 and makes
    // a call with no delay, which records 2, not 1; the third tick shows that neither repeats.
    s.delayedCall(0, [&] {
        frames.push_back(frame);
        s.delayedCall(0, [&] { frames.push_back(frame); });
    });
    for (frame = 1; frame <= 3; ++frame)
        s.tick(kFrame);
    EXPECT_EQ(frames, (std::vector<int> { 1, 2 }));
}

TEST(Scheduler, CancelAndCancelFromInsideATick)
{
    rt::Scheduler s;
    int ran = 0;
    auto cancelled = s.delayedCall(0.1, [&] { ++ran; });
    s.cancel(cancelled);
    // Declared ahead of the callback that captures it, and filled in afterwards. Both calls fall
    // due at 0.2 in the same tick and the cancelling one was made first, so cancel() must also
    // stop a call that is already due.
    rt::Scheduler::Handle later = 0;
    s.delayedCall(0.2, [&] { s.cancel(later); });
    later = s.delayedCall(0.2, [&] { ++ran; });
    s.onFrame(std::make_shared<int>(), [&](double) { ++ran; }); // owner gone at once
    s.tick(1);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(s.hasActiveWork());
}

TEST(Scheduler, FrameHandlersRunEveryTickWhileTheirOwnerLives)
{
    rt::Scheduler s;
    auto owner = std::make_shared<int>(0);
    double total = 0;
    int count = 0;
    auto id = s.onFrame(owner, [&](double dt) {
        total += dt;
        ++count;
    });
    for (int i = 0; i < 10; ++i)
        s.tick(kFrame);
    EXPECT_EQ(count, 10);
    // Compared with a tolerance because adding 1/60 ten times rounds differently from one
    // multiplication.
    EXPECT_NEAR(total, 10 * kFrame, 1e-12);
    EXPECT_TRUE(s.hasActiveWork());
    s.cancel(id);
    EXPECT_FALSE(s.hasActiveWork()); // a cancelled handler is no work, even before the next tick
    s.tick(kFrame);
    EXPECT_EQ(count, 10);

    s.onFrame(owner, [&](double) { ++count; });
    // This was the only strong reference: had the scheduler kept one of its own, the handler would
    // go on counting.
    owner.reset();
    s.tick(kFrame);
    EXPECT_EQ(count, 10);
    EXPECT_FALSE(s.hasActiveWork());
}

TEST(Scheduler, CallsOfADestroyedOwnerAreDroppedUncalled)
{
    rt::Scheduler s;
    auto owner = rt::make<rt::DisplayObject>();
    auto keeper = rt::make<rt::DisplayObject>();
    std::string ran;
    // The callback captures a raw pointer, since a shared one would keep the owner alive and
    // defeat the test.
    s.delayedCall(owner, 0.1, [&, raw = owner.get()] { ran += raw->name; }); // would be a use after free
    s.delayedCall(keeper, 0.1, [&] { ran += "kept"; });
    s.onFrame(owner, [&, raw = owner.get()](double) { ran += raw->name; });
    s.tick(kFrame);
    // The handler ran once while its owner lived; that output is dropped so that only runs after
    // the reset count. The delayed calls are not due until the sixth frame.
    ran.clear();
    owner.reset();
    for (int i = 0; i < 10; ++i)
        s.tick(kFrame);
    EXPECT_EQ(ran, "kept");
}

TEST(Scheduler, KillAllOfDropsEverythingOfOneOwnerOnly)
{
    rt::Scheduler s;
    auto screen = rt::make<rt::DisplayObject>("screen");
    auto other = rt::make<rt::DisplayObject>("other");
    int screenWork = 0, otherWork = 0;
    s.tween(screen, 1).to(rt::TweenProp::X, 100).onComplete([&] { ++screenWork; });
    s.delayedCall(screen, 0.5, [&] { ++screenWork; });
    s.onFrame(screen, [&](double) { ++screenWork; });
    s.tween(other, 1).to(rt::TweenProp::X, 100).onComplete([&] { ++otherWork; });
    s.delayedCall(other, 0.5, [&] { ++otherWork; });
    s.delayedCall(0.5, [&] { ++otherWork; }); // no owner
    s.killAllOf(screen.get());
    // 90 frames are 1.5 s, past the calls at 0.5 and the end of the tweens at 1. The other work
    // then counts 3: its tween's completion, its own call and the call without an owner.
    for (int i = 0; i < 90; ++i)
        s.tick(kFrame);
    EXPECT_EQ(screenWork, 0);
    EXPECT_EQ(otherWork, 3);
    EXPECT_EQ(screen->x, 0);
    EXPECT_EQ(other->x, 100);
}

TEST(Scheduler, StopSubtreeStopsAScreenAndEverythingBelowItOnly)
{
    rt::Scheduler s;
    auto stage = rt::make<rt::DisplayObject>("stage");
    auto screen = rt::make<rt::DisplayObject>("screen");
    auto card = rt::make<rt::DisplayObject>("card");
    auto label = rt::make<rt::DisplayObject>("label");
    auto sibling = rt::make<rt::DisplayObject>("sibling");
    // The tree is stage over screen and sibling, screen over card, card over label. Work is placed
    // on the screen and on both levels below it, and also on its parent and its sibling, which
    // must be spared.
    stage->addChild(screen);
    stage->addChild(sibling);
    screen->addChild(card);
    card->addChild(label);
    int stopped = 0, kept = 0;
    s.tween(card, 1).to(rt::TweenProp::X, 100).onComplete([&] { ++stopped; });
    s.delayedCall(label, 0.5, [&] { ++stopped; });
    s.onFrame(screen, [&](double) { ++stopped; });
    card->addTouchListener(rt::TouchType::Tap, [&](rt::TouchEvent&) { ++stopped; });
    s.tween(sibling, 1).to(rt::TweenProp::X, 100).onComplete([&] { ++kept; });
    s.delayedCall(stage, 0.5, [&] { ++kept; });

    rt::stopSubtree(s, *screen);
    for (int i = 0; i < 90; ++i)
        s.tick(kFrame);
    // Sent straight to the card, so a listener that was still there would be counted in stopped.
    rt::TouchEvent tap;
    tap.type = rt::TouchType::Tap;
    card->dispatchTouchHere(tap);

    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(card->x, 0);
    EXPECT_FALSE(card->hasTouchListener(rt::TouchType::Tap));
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(sibling->x, 100);
}

TEST(Scheduler, KillAllOfFromACallbackDuringATick)
{
    rt::Scheduler s;
    auto screen = rt::make<rt::DisplayObject>();
    int calls = 0;
    s.onFrame(screen, [&](double) {
        ++calls;
        // This removes the handler that is running, and the next line still uses its captures, so
        // the function has to stay alive until it returns.
        s.killAllOf(screen.get());
        s.delayedCall(screen, 0, [&] { ++calls; }); // made after the kill: stays
    });
    s.delayedCall(screen, 0, [&] { ++calls; }); // due calls run before the frame handlers
    s.tween(screen, 1).to(rt::TweenProp::Y, 10);
    s.tick(kFrame);
    // The due call made it 1 and the handler 2. The call made inside the handler waits for the
    // next tick and makes it 3; the killed handler adds nothing more.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(s.isTweening(screen.get()));
    s.tick(kFrame);
    EXPECT_EQ(calls, 3);
    s.tick(kFrame);
    EXPECT_EQ(calls, 3);
}

TEST(Scheduler, TickReportsWhetherAnythingRan)
{
    rt::Scheduler s;
    EXPECT_FALSE(s.tick(kFrame));
    auto o = rt::make<rt::DisplayObject>();
    // A reference to the tween itself, so that it can be resumed below; it is not used after the
    // tween is killed.
    auto& paused = s.tween(o, 1).to(rt::TweenProp::X, 1).paused(true);
    EXPECT_FALSE(s.tick(kFrame)); // a paused tween changes nothing
    paused.paused(false);
    EXPECT_TRUE(s.tick(kFrame));
    // The running tween would make every tick report true and hide what the delayed call does.
    // Waiting does not count as running: 0.05 s is three frames, so the ticks give false, false,
    // true.
    s.killTweensOf(o.get());
    s.delayedCall(0.05, [] { });
    EXPECT_FALSE(s.tick(kFrame));
    EXPECT_FALSE(s.tick(kFrame));
    EXPECT_TRUE(s.tick(kFrame));
    EXPECT_FALSE(s.hasActiveWork());
}

// What a sleeping frame loop relies on: frames are needed exactly while something moves, and
// otherwise one tick after the earliest call's time runs that call on time.
TEST(Scheduler, SecondsUntilWorkTellsHowLongTicksMayWait)
{
    rt::Scheduler s;
    EXPECT_EQ(s.secondsUntilWork(), std::numeric_limits<double>::infinity());

    auto o = rt::make<rt::DisplayObject>();
    auto& paused = s.tween(o, 1).to(rt::TweenProp::X, 1).paused(true);
    int calls = 0;
    s.delayedCall(o, 2.5, [&] { ++calls; });
    s.delayedCall(4, [&] { ++calls; });
    EXPECT_DOUBLE_EQ(s.secondsUntilWork(), 2.5) << "a paused tween needs no frames";
    paused.paused(false);
    EXPECT_EQ(s.secondsUntilWork(), 0);
    // Ends only the tween. The delayed call of the same owner stays and runs at 2.5 s below.
    s.killTweensOf(o.get());

    s.tick(1.0); // a long sleep, then one tick by the time that passed
    EXPECT_DOUBLE_EQ(s.secondsUntilWork(), 1.5);
    // The clock reaches 2.5, which runs the first call; the other one, due at 4, is then again 1.5
    // s away.
    s.tick(s.secondsUntilWork());
    EXPECT_EQ(calls, 1) << "the call runs on the tick at its time";
    EXPECT_DOUBLE_EQ(s.secondsUntilWork(), 1.5);

    auto handlerOwner = std::make_shared<int>(0);
    s.onFrame(handlerOwner, [](double) { });
    EXPECT_EQ(s.secondsUntilWork(), 0) << "a frame handler wants every frame";
    handlerOwner.reset();
    o.reset();
    // No tick has passed since the owner went, so the question itself has to look at whether
    // owners still live.
    EXPECT_DOUBLE_EQ(s.secondsUntilWork(), 1.5) << "nor after its owner is gone";
    s.tick(1.5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.secondsUntilWork(), std::numeric_limits<double>::infinity());
}

// A handler that follows other motion (culling what scrolled out of view) says when it had nothing
// to do: it then keeps no loop awake and asks for no redraw, and runs again on the next tick that
// something else causes.
TEST(Scheduler, AnIdleFrameHandlerLetsTheLoopSleepAndRunsOnTheNextTick)
{
    rt::Scheduler s;
    auto owner = rt::make<rt::DisplayObject>();
    bool busy = true;
    int calls = 0;
    // The handler's return value says whether it did something; busy is captured by reference, so
    // the test switches the answer between ticks.
    s.onFrameWhenBusy(owner, [&](double) {
        ++calls;
        return busy;
    });
    EXPECT_EQ(s.secondsUntilWork(), 0) << "a new handler runs on the next tick";
    EXPECT_TRUE(s.tick(kFrame));
    EXPECT_EQ(s.secondsUntilWork(), 0) << "it was busy";

    busy = false;
    EXPECT_FALSE(s.tick(kFrame)) << "an idle handler asks for no redraw";
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.secondsUntilWork(), std::numeric_limits<double>::infinity());

    s.delayedCall(0.5, [] { });
    EXPECT_DOUBLE_EQ(s.secondsUntilWork(), 0.5);
    s.tick(0.5);
    EXPECT_EQ(calls, 3) << "the tick of the delayed call runs it again";

    s.tween(owner, 1).to(rt::TweenProp::X, 10);
    busy = true;
    EXPECT_TRUE(s.tick(kFrame));
    EXPECT_EQ(calls, 4);
    // With the tween gone, only the handler's last answer can account for the 0 that follows.
    s.killTweensOf(owner.get());
    EXPECT_EQ(s.secondsUntilWork(), 0) << "busy again, it wants the next frame";

    owner.reset();
    EXPECT_EQ(s.secondsUntilWork(), std::numeric_limits<double>::infinity());
}

} // namespace
