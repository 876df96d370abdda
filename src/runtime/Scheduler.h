#pragma once
// The one scheduler of the runtime, ticked by the frame loop with the frame's dt. It steps tweens,
// delayed calls and per-frame handlers, in that order. Everything it holds refers to its owner
// weakly: when the owner is destroyed the entry is dropped without being called. Entries added or
// removed while a tick runs are handled safely (added ones start on the next tick).
#include "Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class DisplayObject;

class Scheduler {
public:
    using Handle = uint64_t;

    // Advances everything by dt seconds. Returns whether anything ran (the frame needs drawing).
    bool tick(double dt);
    double time() const { return m_time; }

    Tween& tween(const std::shared_ptr<DisplayObject>& target, double duration);
    std::shared_ptr<Tween> tweenHandle(const std::shared_ptr<DisplayObject>& target, double duration);
    void killTweensOf(const DisplayObject* target);
    bool isTweening(const DisplayObject* target) const;

    // A call after `seconds`. With an owner, the call is dropped when the owner is gone.
    Handle delayedCall(double seconds, std::function<void()> fn);
    Handle delayedCall(const std::weak_ptr<const void>& owner, double seconds, std::function<void()> fn);
    // A handler called on every tick with dt, for as long as its owner lives.
    Handle onFrame(const std::weak_ptr<const void>& owner, std::function<void(double dt)> fn);
    // A handler that answers whether it had anything to do. One that answered false keeps no frame
    // loop awake and asks for no redraw: it runs again on the next tick that something else causes
    // (a tween, a delayed call, a touch). For work that follows other motion, such as hiding what
    // scrolled out of view.
    Handle onFrameWhenBusy(const std::weak_ptr<const void>& owner, std::function<bool(double dt)> fn);
    void cancel(Handle handle);

    // Drops every tween, delayed call and frame handler of the owner at once.
    void killAllOf(const void* owner);
    // The same for an object and every object below it, in one pass over the scheduler's lists.
    void killAllInSubtree(const DisplayObject& root);

    bool hasActiveWork() const; // running tweens, pending calls or frame handlers
    // How long ticks can wait without anything being late: 0 while a tween runs (not paused) or a
    // frame handler lives that has not said it is idle, else the time until the earliest delayed
    // call, else infinity. A loop
    // that sleeps this long and then ticks by the time that passed misses nothing.
    double secondsUntilWork() const;
    size_t tweenCount() const;
    size_t pendingCallCount() const;

private:
    template <class IsOwner> void killWhere(const IsOwner& isOwner);

    struct Timed {
        Handle id;
        bool hasOwner;
        std::weak_ptr<const void> owner;
        const void* ownerKey;
        double due; // scheduler time
        std::function<void()> fn;
        bool dead = false;
    };
    struct FrameHandler {
        Handle id;
        std::weak_ptr<const void> owner;
        const void* ownerKey;
        std::function<bool(double)> fn; // whether it did anything
        bool dead = false;
        bool idle = false; // its last call had nothing to do
    };

    double m_time = 0;
    Handle m_nextId = 1;
    bool m_ticking = false;
    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::vector<std::shared_ptr<Tween>> m_newTweens;
    std::vector<Timed> m_calls;
    std::vector<Timed> m_newCalls;
    std::vector<FrameHandler> m_frames;
    std::vector<FrameHandler> m_newFrames;
};

// Everything of an object and of everything below it stops at once: tweens, delayed calls and frame
// handlers owned by them, and their touch listeners. Screens do this when they leave the stage.
void stopSubtree(Scheduler& scheduler, DisplayObject& root);

} // namespace rt
