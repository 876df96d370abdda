#pragma once
// The app's own touch events. One input adapter turns SDL finger and mouse events into these,
// and tests inject the same events.
#include "Geometry.h"

#include <functional>

namespace rt {

class DisplayObject;

enum class TouchType {
    Begin, // a touch point went down on the object
    Move, // a touch point that is over the object moved
    End, // a touch point went up over the object
    Out, // a touch point left the object or one of its children (bubbles)
    RollOut, // a touch point left the object and all of its children (does not bubble)
    Tap, // begin and end on the same object within a small distance
};

struct TouchEvent {
    TouchType type = TouchType::Begin;
    int touchId = 0;
    Point stagePoint;
    // When the touch happened, in milliseconds of the runtime's clock. Response times are measured
    // from it rather than from the frame that delivers the event, which may come up to a frame later.
    double timeMs = 0;
    DisplayObject* target = nullptr; // deepest object under the touch point
    DisplayObject* currentTarget = nullptr; // object whose listener runs
    bool propagationStopped = false;

    // The touch point in the coordinate space of the current target.
    Point localPoint() const;
    void stopPropagation() { propagationStopped = true; }
};

using TouchHandler = std::function<void(TouchEvent&)>;

} // namespace rt
