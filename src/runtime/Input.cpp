/*
 * Feeds mouse and finger input through one path: handleSdlEvent works out the touch id, stage
 * position and time, then calls touchBegin, touchMove or touchEnd, which hit-test and dispatch. A
 * touch has an entry in m_touches from its begin to its end, and moves or ends without one are
 * ignored. Drags are moved before the hit test, so the target is found with dragged objects
 * already in their new place. Handlers run in the middle of these methods and may change both the
 * display list and m_touches, so targets are held by shared pointers and map entries are not used
 * across a dispatch.
 */
#include "Input.h"

#include "Clock.h"
#include "Stage.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The objects an event travels through, from the target up to the root, each held alive for the
// whole dispatch so a handler may remove its own object or any of its ancestors.
struct Chain {
    std::vector<DisplayObject*> objects;
    std::vector<DisplayObjectPtr> protectors;

    explicit Chain(DisplayObject* target)
    {
        // The route is fixed before the first handler runs, so reparenting an object during the
        // dispatch does not change who receives the event.
        for (DisplayObject* o = target; o; o = o->parent()) {
            objects.push_back(o);
            // An object that no shared pointer owns, as the stage may be, gives null here and
            // stays in the route without a protector.
            if (auto strong = o->weak_from_this().lock())
                protectors.push_back(std::move(strong));
        }
    }
};

} // namespace

InputAdapter::ObjectRef InputAdapter::refTo(DisplayObject* object) const
{
    if (!object)
        return {};
    return { object, object->weak_from_this() };
}

DisplayObject* InputAdapter::resolve(const ObjectRef& ref) const
{
    if (!ref.raw)
        return nullptr;
    // The stage is recognised by address, because its weak pointer may be empty and would then
    // count as expired. For other objects the raw pointer is handed out only while the weak one is
    // still alive.
    if (ref.raw == &m_stage)
        return ref.raw;
    return ref.weak.expired() ? nullptr : ref.raw;
}

DisplayObject* InputAdapter::objectUnder(Point stagePoint)
{
    DisplayObject* hit = m_stage.hitTest(stagePoint);
    // Falling back to the stage means the result is never null, which touchMove and touchEnd rely
    // on when they dereference it.
    return hit ? hit : &m_stage;
}

void InputAdapter::dispatch(TouchType type, int touchId, Point stagePoint, DisplayObject* target)
{
    if (!target)
        return;
    Chain chain(target);
    TouchEvent event;
    event.type = type;
    event.touchId = touchId;
    event.stagePoint = stagePoint;
    event.timeMs = m_eventTimeMs;
    event.target = target;
    const bool bubbles = type != TouchType::RollOut;
    // One event object goes up the whole chain, so a stop requested at one level is seen here
    // before the next parent is reached.
    for (DisplayObject* o : chain.objects) {
        o->dispatchTouchHere(event);
        if (!bubbles || event.propagationStopped)
            break;
    }
}

void InputAdapter::updateOver(int touchId, Point stagePoint, DisplayObject* nowOver)
{
    auto it = m_touches.find(touchId);
    if (it == m_touches.end())
        return;
    DisplayObject* left = resolve(it->second.over);
    if (left == nowOver)
        return;
    // Stored before any handler runs: a handler may erase this entry and invalidate the iterator,
    // and a nested event for the same touch must compare against the new object. If the old object
    // is gone, the new one is still recorded but nothing is sent.
    it->second.over = refTo(nowOver);
    if (!left)
        return;
    // Out handlers may remove either object; RollOut still goes to what the point left.
    DisplayObjectPtr keepNowOver = nowOver ? nowOver->weak_from_this().lock() : nullptr;
    // Captured before Out is dispatched, so RollOut follows the ancestors as they were even if an
    // Out handler takes the object off the display list.
    Chain leftChain(left);
    dispatch(TouchType::Out, touchId, stagePoint, left);
    // RollOut climbs until it meets an ancestor that also holds the new object. Going from button
    // A to button B in the same panel, A gets RollOut and the panel does not.
    for (DisplayObject* o : leftChain.objects) {
        if (nowOver && o->contains(nowOver))
            break;
        TouchEvent event;
        event.type = TouchType::RollOut;
        event.touchId = touchId;
        event.stagePoint = stagePoint;
        event.timeMs = m_eventTimeMs;
        event.target = o;
        o->dispatchTouchHere(event);
    }
}

double InputAdapter::timeOf(double timeMs) const
{
    if (timeMs != kNow)
        return timeMs;
    return m_clock ? m_clock->nowMs() : 0;
}

double InputAdapter::sdlEventTime(uint32_t sdlTicks) const
{
    return sdlTicksToClockMs ? sdlTicksToClockMs(sdlTicks) : timeOf(kNow);
}

void InputAdapter::touchBegin(int touchId, Point stagePoint, double timeMs)
{
    // Kept in a member so that the Out, RollOut and Move events raised by one input carry the same
    // time.
    m_eventTimeMs = timeOf(timeMs);
    // A begin without an end for the same point (a lost event): the old gesture is over.
    std::erase_if(m_drags, [&](const Drag& d) { return d.touchId == touchId; });
    DisplayObject* target = objectUnder(stagePoint);
    TouchState state;
    state.start = state.last = stagePoint;
    state.beganOn = state.over = refTo(target);
    // Stored before the dispatch so that a Begin handler calling startDrag finds the touch and its
    // position. A repeated begin overwrites the old entry without sending End for it.
    m_touches[touchId] = state;
    dispatch(TouchType::Begin, touchId, stagePoint, target);
}

bool InputAdapter::followTouch(int touchId, Point stagePoint)
{
    auto it = m_touches.find(touchId);
    if (it == m_touches.end())
        return false;
    it->second.last = stagePoint;
    // The maximum is kept, not the current distance, so a point that goes 50 pixels away and
    // returns to its start no longer counts as a tap with the default slop of 20.
    it->second.maxDistance = std::max(it->second.maxDistance, distance(it->second.start, stagePoint));
    moveDrags(touchId, stagePoint);
    return true;
}

void InputAdapter::touchMove(int touchId, Point stagePoint, double timeMs)
{
    m_eventTimeMs = timeOf(timeMs);
    if (!followTouch(touchId, stagePoint))
        return;
    DisplayObject* target = objectUnder(stagePoint);
    // Out and RollOut handlers run before Move is dispatched and may remove the target, so it is
    // held until then.
    DisplayObjectPtr keep = target->weak_from_this().lock();
    updateOver(touchId, stagePoint, target);
    dispatch(TouchType::Move, touchId, stagePoint, target);
}

void InputAdapter::touchEnd(int touchId, Point stagePoint, double timeMs)
{
    m_eventTimeMs = timeOf(timeMs);
    if (!followTouch(touchId, stagePoint))
        return;
    // Removed after followTouch has applied the last position but before handlers run, so Out and
    // End handlers find the drag by this touch already over.
    std::erase_if(m_drags, [&](const Drag& d) { return d.touchId == touchId; });

    DisplayObject* target = objectUnder(stagePoint);
    DisplayObjectPtr keep = target->weak_from_this().lock();
    updateOver(touchId, stagePoint, target);

    // Handlers may begin new touches or end this one again, so the state is taken out first.
    auto it = m_touches.find(touchId);
    // Looked up afresh because the handlers run by updateOver may have ended this touch
    // themselves.
    if (it == m_touches.end())
        return;
    TouchState state = it->second;
    m_touches.erase(it);

    // Decided before End is dispatched, since End handlers may destroy the object the touch began
    // on. If it is already gone, resolve gives null, which never equals the target, so there is no
    // tap.
    bool isTap = resolve(state.beganOn) == target && state.maxDistance <= tapSlop;
    dispatch(TouchType::End, touchId, stagePoint, target);
    if (isTap)
        dispatch(TouchType::Tap, touchId, stagePoint, target);
}

void InputAdapter::startDrag(const DisplayObjectPtr& object, int touchId, std::optional<Rect> bounds)
{
    if (!object)
        return;
    // An object has at most one drag: starting another replaces the first, even when a different
    // touch holds it.
    stopDrag(object.get());
    Drag drag;
    drag.object = object;
    drag.touchId = touchId;
    drag.bounds = bounds;
    if (auto it = m_touches.find(touchId); it != m_touches.end()) {
        DisplayObject* parent = object->parent();
        Point p = parent ? parent->globalToLocal(it->second.last) : it->second.last;
        // Measured in the parent's space, where x and y live. An object at x 100 grabbed at 130
        // gets offset -30, so moving the point to 150 puts it at 120. If the touch is not down
        // yet, moveDrags fills this in at its first move.
        drag.offset = { object->x - p.x, object->y - p.y };
        drag.offsetKnown = true;
    }
    m_drags.push_back(std::move(drag));
}

void InputAdapter::stopDrag(const DisplayObject* object)
{
    std::erase_if(m_drags, [&](const Drag& d) { return d.object.expired() || d.object.lock().get() == object; });
}

bool InputAdapter::isDragging(const DisplayObject* object) const
{
    return std::any_of(m_drags.begin(), m_drags.end(), [&](const Drag& d) { return !d.object.expired() && d.object.lock().get() == object; });
}

void InputAdapter::moveDrags(int touchId, Point stagePoint)
{
    // Clearing dead objects first is what lets the loop below use the result of lock() without a
    // null check.
    std::erase_if(m_drags, [](const Drag& d) { return d.object.expired(); });
    for (Drag& d : m_drags) {
        if (d.touchId != touchId)
            continue;
        DisplayObjectPtr object = d.object.lock();
        DisplayObject* parent = object->parent();
        Point p = parent ? parent->globalToLocal(stagePoint) : stagePoint;
        if (!d.offsetKnown) {
            // Dragging began before the touch point was known: it grabs the object where it is.
            d.offset = { object->x - p.x, object->y - p.y };
            d.offsetKnown = true;
        }
        double nx = p.x + d.offset.x;
        double ny = p.y + d.offset.y;
        if (d.bounds) {
            // The limits apply to the object's x and y, not to its extent, so its far side may
            // reach past the bounds. std::clamp needs its upper limit to be no less than the lower
            // one; the max pins the object to the near edge when the bounds are inverted.
            nx = std::clamp(nx, d.bounds->x, std::max(d.bounds->x, d.bounds->right()));
            ny = std::clamp(ny, d.bounds->y, std::max(d.bounds->y, d.bounds->bottom()));
        }
        object->x = nx;
        object->y = ny;
    }
}

Point InputAdapter::toStage(unsigned windowId, double x, double y) const
{
    // Mouse coordinates are in window points, the stage in device pixels; they differ on high-DPI
    // screens.
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // In a window 540 points wide with a stage 1080 wide, x 100 becomes 200. An unknown window
        // or a zero size leaves the coordinates unscaled and avoids dividing by zero.
        if (w > 0 && h > 0)
            return { x * m_stage.stageWidth() / w, y * m_stage.stageHeight() / h };
    }
    return { x, y };
}

int InputAdapter::touchIdOfFinger(int64_t fingerId, bool create)
{
    auto it = m_fingerIds.find(fingerId);
    if (it != m_fingerIds.end())
        return it->second;
    if (!create)
        return -1;
    // Ids count up and are not reused, so a finger that is lifted and pressed again gets a new
    // one. A second down without an up in between finds the old id, which lets touchBegin clear
    // the drags left from the lost gesture.
    int id = m_nextFingerTouchId++;
    m_fingerIds[fingerId] = id;
    return id;
}

bool InputAdapter::handleSdlEvent(const SDL_Event& event)
{
    constexpr int kMouseTouchId = 0;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Mouse events synthesised from touches: the finger events are handled already.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return false;
        Point p = toStage(event.button.windowID, event.button.x, event.button.y);
        double t = sdlEventTime(event.button.timestamp);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            touchBegin(kMouseTouchId, p, t);
        else
            touchEnd(kMouseTouchId, p, t);
        return true;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK))
            return false;
        // touchMove would ignore such a motion anyway; checking here makes the result false, so a
        // drag whose press never arrived does not ask for a redraw.
        if (!isTouchDown(kMouseTouchId))
            return false;
        touchMove(kMouseTouchId, toStage(event.motion.windowID, event.motion.x, event.motion.y), sdlEventTime(event.motion.timestamp));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger events synthesised from the mouse: the mouse events are handled already.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
            return false;
        // SDL gives finger positions as fractions of the window, so 0.5 on a stage 1080 wide is
        // 540.
        Point p { double(event.tfinger.x) * m_stage.stageWidth(), double(event.tfinger.y) * m_stage.stageHeight() };
        int64_t finger = event.tfinger.fingerId;
        double t = sdlEventTime(event.tfinger.timestamp);
        if (event.type == SDL_FINGERDOWN) {
            touchBegin(touchIdOfFinger(finger, true), p, t);
        } else if (event.type == SDL_FINGERMOTION) {
            int id = touchIdOfFinger(finger, false);
            if (id < 0)
                return false;
            touchMove(id, p, t);
        } else {
            int id = touchIdOfFinger(finger, false);
            if (id < 0)
                return false;
            // The id has been read already, so the mapping can go before the End and Tap handlers
            // run.
            m_fingerIds.erase(finger);
            touchEnd(id, p, t);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace rt
