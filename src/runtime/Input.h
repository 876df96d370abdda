#pragma once
// The one input adapter: turns SDL finger and mouse events into the app's touch events on the
// display list, so tests inject exactly the same events through touchBegin/Move/End. It hit-tests
// from the top of the display list, bubbles events from the target up to the stage, sends Out and
// RollOut when a touch point leaves an object, recognises taps, and drags objects by one touch
// point inside a rectangle.
#include "DisplayObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

union SDL_Event;

namespace rt {

class MonotonicClock;
class Stage;

class InputAdapter {
public:
    explicit InputAdapter(Stage& stage, const MonotonicClock* clock = nullptr) : m_stage(stage), m_clock(clock) { }

    // A touch given without a time happened now by the clock (0 without a clock).
    static constexpr double kNow = -1;

    // Returns whether the event was a pointer event (the frame needs drawing).
    bool handleSdlEvent(const SDL_Event& event);

    // timeMs: when the touch happened, on the runtime's clock.
    void touchBegin(int touchId, Point stagePoint, double timeMs = kNow);
    void touchMove(int touchId, Point stagePoint, double timeMs = kNow);
    void touchEnd(int touchId, Point stagePoint, double timeMs = kNow);

    // SDL stamps its events with SDL_GetTicks(); this maps such a stamp to the runtime's clock.
    // Without it, SDL events count as happening now.
    std::function<double(uint32_t sdlTicks)> sdlTicksToClockMs;

    // Drags an object by a touch point: it keeps its offset to the point and stays inside the
    // bounds (in the parent's space) when given.
    void startDrag(const DisplayObjectPtr& object, int touchId, std::optional<Rect> bounds = std::nullopt);
    void stopDrag(const DisplayObject* object);
    bool isDragging(const DisplayObject* object) const;

    // Maximum distance in stage pixels between begin and end for a tap.
    double tapSlop = 20;

    // Touch points currently down (tests and the harness read this).
    bool isTouchDown(int touchId) const { return m_touches.count(touchId) != 0; }

private:
    // A weak reference that also works for the stage, which a shared pointer need not own.
    struct ObjectRef {
        DisplayObject* raw = nullptr;
        std::weak_ptr<DisplayObject> weak;
    };
    struct TouchState {
        Point start;
        Point last;
        double maxDistance = 0; // furthest the point went from where it began
        ObjectRef beganOn;
        ObjectRef over; // object under the point at the last event
    };
    struct Drag {
        std::weak_ptr<DisplayObject> object;
        int touchId;
        Point offset;
        bool offsetKnown = false;
        std::optional<Rect> bounds;
    };

    ObjectRef refTo(DisplayObject* object) const;
    DisplayObject* resolve(const ObjectRef& ref) const;
    DisplayObject* objectUnder(Point stagePoint);
    void dispatch(TouchType type, int touchId, Point stagePoint, DisplayObject* target);
    void updateOver(int touchId, Point stagePoint, DisplayObject* nowOver);
    void moveDrags(int touchId, Point stagePoint);
    // A touch that is down goes to `stagePoint`, and so do its drags; false for a touch that is not down.
    bool followTouch(int touchId, Point stagePoint);
    Point toStage(unsigned windowId, double x, double y) const;
    int touchIdOfFinger(int64_t fingerId, bool create);

    double timeOf(double timeMs) const;
    double sdlEventTime(uint32_t sdlTicks) const;

    Stage& m_stage;
    const MonotonicClock* m_clock;
    double m_eventTimeMs = 0; // of the touch being dispatched
    std::map<int, TouchState> m_touches;
    std::vector<Drag> m_drags;
    std::map<int64_t, int> m_fingerIds; // SDL finger id to touch id; the mouse is touch 0
    int m_nextFingerTouchId = 1;
};

} // namespace rt
