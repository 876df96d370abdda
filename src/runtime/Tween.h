#pragma once
// A property tween of one display object. Built through Scheduler::tween and configured with
// chained calls; it holds only a weak reference to its target and is dropped, without calling any
// callback, when the target is gone.
#include "ColorTransform.h"
#include "Ease.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

class DisplayObject;

enum class TweenProp { X, Y, ScaleX, ScaleY, Rotation, Alpha, Width, Height, Frame };

class Tween {
public:
    Tween(std::weak_ptr<DisplayObject> target, double duration);

    Tween& to(TweenProp prop, double endValue);
    Tween& scale(double endValue) { return to(TweenProp::ScaleX, endValue).to(TweenProp::ScaleY, endValue); }
    // Ends on a tint of the colour at the amount (0 none, 1 flat colour).
    Tween& tint(uint32_t color, double amount) { return colorTransformTo(ColorTransform::tint(color, amount)); }
    Tween& colorTransformTo(const ColorTransform& end);
    // A property that follows a curve instead of a straight line: the function maps the eased
    // progress (0..1) to the value. Throws with inertia are built on this.
    Tween& path(TweenProp prop, std::function<double(double progress)> valueAt);
    // Starts from the given values instead of the current ones (the object jumps there at start).
    Tween& from(TweenProp prop, double startValue);
    Tween& ease(Ease e) { m_ease = e; return *this; }
    Tween& delay(double seconds) { m_delay = seconds; return *this; }
    Tween& repeat(int count) { m_repeat = count; return *this; } // extra cycles; -1 repeats forever
    Tween& yoyo(bool backAndForth = true) { m_yoyo = backAndForth; return *this; }
    Tween& onStart(std::function<void()> fn) { m_onStart = std::move(fn); return *this; }
    Tween& onUpdate(std::function<void()> fn) { m_onUpdate = std::move(fn); return *this; }
    Tween& onComplete(std::function<void()> fn) { m_onComplete = std::move(fn); return *this; }
    // A paused tween does not advance with time; setProgress drives it.
    Tween& paused(bool p) { m_paused = p; return *this; }

    // Progress of one cycle from 0 to 1; applies the values at once.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    void kill() { m_dead = true; }
    bool isDead() const { return m_dead; }
    bool isPaused() const { return m_paused; }
    double duration() const { return m_duration; }
    DisplayObject* targetIfAlive() const { return m_target.lock().get(); }
    const void* targetKey() const { return m_key; }

    // Advances by dt seconds; returns false once the tween has finished or its target is gone.
    bool step(double dt);

private:
    struct Channel {
        TweenProp prop;
        double start = 0;
        double end = 0;
        std::optional<double> fromValue;
        std::function<double(double)> path;
    };
    void begin(DisplayObject& target);
    void apply(DisplayObject& target, double eased);

    std::weak_ptr<DisplayObject> m_target;
    const void* m_key;
    double m_duration;
    double m_delay = 0;
    double m_elapsed = 0;
    double m_progress = 0;
    int m_repeat = 0;
    bool m_yoyo = false;
    bool m_paused = false;
    bool m_started = false;
    bool m_dead = false;
    Ease m_ease = Ease::QuadOut;
    std::vector<Channel> m_channels;
    std::optional<ColorTransform> m_colorEnd;
    ColorTransform m_colorStart;
    std::function<void()> m_onStart, m_onUpdate, m_onComplete;
};

double readTweenProp(const DisplayObject& o, TweenProp prop);
void writeTweenProp(DisplayObject& o, TweenProp prop, double value);

} // namespace rt
