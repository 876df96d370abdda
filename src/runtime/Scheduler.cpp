/*
 * Runs tweens, delayed calls and per-frame handlers from one tick(), which advances a private
 * clock by dt and goes through the three kinds in that order. Each kind has a main list and an
 * m_new list: additions made during a tick go to the latter, so the loops never see their lists
 * grow, and the end of the tick merges them. Cancelling and killing only mark entries dead, which
 * keeps them legal inside callbacks; tick() erases the dead after its loops.
 */
#include "Scheduler.h"

#include "DisplayObject.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace rt {

namespace {
// Slack for rounding in the summed clock: ten ticks of 0.1 from 0 give 0.9999999999999999, yet a
// call due at 1.0 still runs on the tenth.
constexpr double kTimeEpsilon = 1e-9;

template <class V> void appendAndClear(V& into, V& from)
{
    if (from.empty())
        return;
    for (auto& e : from)
        into.push_back(std::move(e));
    // The moved-from entries must go, or the next merge would append them again as empty shells.
    from.clear();
}
} // namespace

// List and caller share the tween, so a handle stays valid after tick() has dropped the dead tween
// from its list.
std::shared_ptr<Tween> Scheduler::tweenHandle(const std::shared_ptr<DisplayObject>& target, double duration)
{
    auto t = std::make_shared<Tween>(target, duration);
    (m_ticking ? m_newTweens : m_tweens).push_back(t);
    return t;
}

// No handle is returned here, so the reference may dangle once the tween is dead and a tick() has
// erased it.
Tween& Scheduler::tween(const std::shared_ptr<DisplayObject>& target, double duration)
{
    return *tweenHandle(target, duration);
}

void Scheduler::killTweensOf(const DisplayObject* target)
{
    for (auto* list : { &m_tweens, &m_newTweens })
        for (auto& t : *list)
            if (t->targetKey() == target)
                t->kill();
}

bool Scheduler::isTweening(const DisplayObject* target) const
{
    for (auto* list : { &m_tweens, &m_newTweens })
        for (auto& t : *list)
            if (t->targetKey() == target && !t->isDead())
                return true;
    return false;
}

// The due time counts from m_time, which inside a tick already includes dt: in a tick from 1.0 to
// 1.5, a delay of 0.25 is due at 1.75.
Scheduler::Handle Scheduler::delayedCall(double seconds, std::function<void()> fn)
{
    Handle id = m_nextId++;
    (m_ticking ? m_newCalls : m_calls).push_back({ id, false, {}, nullptr, m_time + seconds, std::move(fn) });
    return id;
}

// The call is dropped unrun if the owner is gone when it falls due. The raw address is kept only
// to be compared in killWhere().
Scheduler::Handle Scheduler::delayedCall(const std::weak_ptr<const void>& owner, double seconds, std::function<void()> fn)
{
    Handle id = m_nextId++;
    (m_ticking ? m_newCalls : m_calls).push_back({ id, true, owner, owner.lock().get(), m_time + seconds, std::move(fn) });
    return id;
}

// Always reporting true makes the handler count as busy, so every tick that runs it returns true.
Scheduler::Handle Scheduler::onFrame(const std::weak_ptr<const void>& owner, std::function<void(double)> fn)
{
    return onFrameWhenBusy(owner, [fn = std::move(fn)](double dt) {
        fn(dt);
        return true;
    });
}

Scheduler::Handle Scheduler::onFrameWhenBusy(const std::weak_ptr<const void>& owner, std::function<bool(double)> fn)
{
    Handle id = m_nextId++;
    (m_ticking ? m_newFrames : m_frames).push_back({ id, owner, owner.lock().get(), std::move(fn) });
    return id;
}

// Calls and frame handlers draw ids from the same counter, so a handle matches at most one entry
// across these lists.
void Scheduler::cancel(Handle handle)
{
    for (auto* list : { &m_calls, &m_newCalls })
        for (auto& c : *list)
            if (c.id == handle)
                c.dead = true;
    for (auto* list : { &m_frames, &m_newFrames })
        for (auto& f : *list)
            if (f.id == handle)
                f.dead = true;
}

template <class IsOwner> void Scheduler::killWhere(const IsOwner& isOwner)
{
    for (auto* list : { &m_tweens, &m_newTweens })
        for (auto& t : *list)
            if (isOwner(t->targetKey()))
                t->kill();
    for (auto* list : { &m_calls, &m_newCalls })
        for (auto& c : *list)
            if (c.hasOwner && isOwner(c.ownerKey))
                c.dead = true;
    for (auto* list : { &m_frames, &m_newFrames })
        for (auto& f : *list)
            if (isOwner(f.ownerKey))
                f.dead = true;
}

void Scheduler::killAllOf(const void* owner)
{
    killWhere([owner](const void* key) { return key == owner; });
}

// The subtree's addresses are gathered first, so the scheduler's lists are scanned once rather
// than once per object.
void Scheduler::killAllInSubtree(const DisplayObject& root)
{
    std::unordered_set<const void*> owners;
    std::vector<const DisplayObject*> pending { &root };
    while (!pending.empty()) {
        const DisplayObject* o = pending.back();
        pending.pop_back();
        owners.insert(o);
        for (auto& child : o->children())
            pending.push_back(child.get());
    }
    killWhere([&owners](const void* key) { return owners.count(key) != 0; });
}

bool Scheduler::tick(double dt)
{
    // Calls made between ticks were appended in the order they were made, not by due time.
    auto byDue = [](auto& a, auto& b) { return a.due < b.due; };
    // A stable sort lets calls with equal due times run in the order they were made.
    if (!std::is_sorted(m_calls.begin(), m_calls.end(), byDue))
        std::stable_sort(m_calls.begin(), m_calls.end(), byDue);
    m_ticking = true;
    m_time += dt;
    bool ran = false;

    for (size_t i = 0; i < m_tweens.size(); ++i) {
        // Hold the tween: a callback may clear the list's entry through killAllOf.
        std::shared_ptr<Tween> t = m_tweens[i];
        if (!t->isDead()) {
            // A paused tween changes nothing on its own, so it does not ask for a redraw.
            ran = ran || !t->isPaused();
            t->step(dt);
        }
    }

    // Calls become due in the order of their due time; calls made by a call wait a tick.
    for (size_t i = 0; i < m_calls.size(); ++i) {
        Timed& c = m_calls[i];
        if (c.dead || c.due > m_time + kTimeEpsilon)
            continue;
        // Marked before it runs, so the call is no longer pending when its own function asks
        // pendingCallCount() or secondsUntilWork().
        c.dead = true;
        if (c.hasOwner && c.owner.expired())
            continue;
        // Keeps the owner alive until the function returns, even if the function releases the last
        // other reference to it.
        auto keep = c.hasOwner ? c.owner.lock() : nullptr;
        auto fn = std::move(c.fn);
        ran = true;
        fn(); // may append to m_newCalls only, so the reference into m_calls stays valid
    }

    for (size_t i = 0; i < m_frames.size(); ++i) {
        FrameHandler& f = m_frames[i];
        if (f.dead)
            continue;
        // A frame handler always needs a live owner: one registered with an empty weak_ptr is
        // dropped at its first tick without running.
        auto keep = f.owner.lock();
        if (!keep) {
            f.dead = true;
            continue;
        }
        // The handler may add frame handlers, which go to m_newFrames, so f stays valid.
        f.idle = !f.fn(dt);
        // An idle handler is still called on each tick; idleness only affects the result here and
        // secondsUntilWork().
        ran = ran || !f.idle;
    }

    m_ticking = false;
    std::erase_if(m_tweens, [](auto& t) { return t->isDead(); });
    std::erase_if(m_calls, [](auto& c) { return c.dead; });
    std::erase_if(m_frames, [](auto& f) { return f.dead; });
    appendAndClear(m_tweens, m_newTweens);
    // Has to be read before the merge below empties m_newCalls.
    bool newCalls = !m_newCalls.empty();
    appendAndClear(m_calls, m_newCalls);
    appendAndClear(m_frames, m_newFrames);
    if (newCalls) // sorting only on change keeps steady frames free of allocations
        std::stable_sort(m_calls.begin(), m_calls.end(), byDue);
    return ran;
}

// Broader than secondsUntilWork(): paused tweens and idle frame handlers count as work here too.
bool Scheduler::hasActiveWork() const
{
    if (tweenCount() > 0 || pendingCallCount() > 0)
        return true;
    for (auto* list : { &m_frames, &m_newFrames })
        for (auto& f : *list)
            if (!f.dead && !f.owner.expired())
                return true;
    return false;
}

// Gives 0 while a tween runs or a handler is busy, otherwise the wait for the earliest call, or
// infinity without one. At m_time 2.0, calls due at 2.5 and 3.0 give 0.5.
double Scheduler::secondsUntilWork() const
{
    for (auto* list : { &m_tweens, &m_newTweens })
        for (auto& t : *list)
            if (!t->isDead() && !t->isPaused())
                return 0;
    for (auto* list : { &m_frames, &m_newFrames })
        for (auto& f : *list)
            if (!f.dead && !f.idle && !f.owner.expired())
                return 0;
    double earliest = std::numeric_limits<double>::infinity();
    for (auto* list : { &m_calls, &m_newCalls })
        for (auto& c : *list)
            if (!c.dead && !(c.hasOwner && c.owner.expired()))
                earliest = std::min(earliest, c.due - m_time);
    // A call already overdue would give a negative wait, so it is clamped to 0.
    return std::max(0.0, earliest);
}

size_t Scheduler::tweenCount() const
{
    size_t n = 0;
    for (auto* list : { &m_tweens, &m_newTweens })
        for (auto& t : *list)
            n += !t->isDead();
    return n;
}

// A call whose owner has expired still counts until it falls due, since only then does tick()
// discard it.
size_t Scheduler::pendingCallCount() const
{
    size_t n = 0;
    for (auto* list : { &m_calls, &m_newCalls })
        for (auto& c : *list)
            n += !c.dead;
    return n;
}

namespace {

void dropTouchListeners(DisplayObject& object)
{
    object.removeAllTouchListeners();
    for (auto& child : object.children())
        dropTouchListeners(*child);
}

} // namespace

// The objects stay in the tree; only work already scheduled and listeners already added are
// removed.
void stopSubtree(Scheduler& scheduler, DisplayObject& root)
{
    scheduler.killAllInSubtree(root);
    dropTouchListeners(root);
}

} // namespace rt
