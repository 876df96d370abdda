// How the map moves: scrolling itself to a level, following a finger, gliding on after a flick,
// and hiding the segments that are out of view so a frame walks only what can be seen.
#include "map/qzMap.h"
#include "map/qzMapRules.h"
#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/Input.h"
#include "runtime/Throw.h"
#include "runtime/TouchEvent.h"
#include "runtime/Tween.h"
#include "ui/qzScreenHost.h"

#include <algorithm>

namespace qz {

namespace {

constexpr double kLimitMargin = 100; // times s: how far map y may go below 0, and a throw beyond H
constexpr double kResistance = 1500; // map units per second squared
constexpr double kGlideMinSeconds = 0.3;
constexpr double kGlideMaxSeconds = 10;
constexpr double kOvershootSeconds = 1;
// What a segment draws may reach a little beyond its slot (the stars' arc, the crown).
constexpr double kCullMargin = 40;

} // namespace

// --- Limits ----------------------------------------------------------------------------------

rt::Rect qzMap::dragLimits() const
{
    const double top = -kLimitMargin * m_s;
    return { 0, top, 0, m_height - top };
}

// A glide comes to rest where the column of slots still covers the stage: with the first slot's
// bottom at the stage's bottom at one end, the last slot's top at the stage's top at the other.
// (The drag itself may go further, to the drag limits; the map springs back on release.)
double qzMap::throwMin() const
{
    double slotsBottom = -1e300;
    for (int level : m_shownLevels)
        slotsBottom = std::max(slotsBottom, m_levels[size_t(level)].segment->y + ySpacing);
    if (m_shownLevels.empty())
        return -kLimitMargin * m_s;
    return m_stageHeight - slotsBottom * m_s;
}

double qzMap::throwMax() const
{
    double slotsTop = 1e300;
    for (int level : m_shownLevels)
        slotsTop = std::min(slotsTop, m_levels[size_t(level)].segment->y);
    if (m_shownLevels.empty())
        return m_height + kLimitMargin * m_s;
    // A column shorter than the stage rests with its first slot at the bottom.
    return std::max(throwMin(), -slotsTop * m_s);
}

bool qzMap::isGliding() const { return m_glide && !m_glide->isDead(); }

// --- Scrolling to a level --------------------------------------------------------------------

double qzMap::scrollTargetFor(int level) const
{
    const rt::Clip* seg = segment(level);
    if (!seg)
        return y;
    // The slot a quarter of its height above the middle of the screen, the dot a little below it.
    return -(seg->y * m_s) + m_stageHeight / 2 - double(ySpacing) * m_s / 4;
}

void qzMap::scrollToSegment(int level)
{
    if (!segment(level))
        return;
    stopGlide();
    const double target = scrollTargetFor(level);
    inPositionTween = true;
    m_scroll = scheduler().tweenHandle(self(), scrollSeconds(target - y, m_s));
    m_scroll->to(rt::TweenProp::Y, target).ease(rt::Ease::SineInOut).onComplete([this] {
        inPositionTween = false;
        m_scroll.reset();
    });
}

void qzMap::stopGlide()
{
    if (m_scroll)
        m_scroll->kill();
    if (m_glide)
        m_glide->kill();
    m_scroll.reset();
    m_glide.reset();
}

// --- Dragging and the throw ------------------------------------------------------------------

void qzMap::onTouchBegin(rt::TouchEvent& event)
{
    stopGlide();
    inPositionTween = false;
    const double now = main.runtime().clock.nowMs();
    m_y1 = m_y2 = y;
    m_t1 = m_t2 = now;
    m_dragTouch = event.touchId;
    // The map follows the finger from where it is, even when a scroll to the last level or a glide
    // left it beyond the drag limits: the limits never make it jump under the finger.
    rt::Rect limits = dragLimits();
    const double top = std::min(limits.y, y);
    const double bottom = std::max(limits.bottom(), y);
    main.runtime().input.startDrag(self(), event.touchId, rt::Rect { 0, top, 0, bottom - top });
    scheduler().cancel(m_sampler);
    m_sampler = scheduler().onFrame(weakSelf(), [this](double) { sampleDrag(); });
}

void qzMap::onTouchEnd(rt::TouchEvent& event)
{
    // The touch may be stamped later than the frame that delivered it; the samples keep frame times.
    if (event.touchId == m_dragTouch)
        release(std::max(main.runtime().clock.nowMs(), event.timeMs));
}

void qzMap::sampleDrag()
{
    if (m_dragTouch < 0)
        return;
    // A touch that ended over something above the map (the menu button) still lets it go.
    if (!main.runtime().input.isTouchDown(m_dragTouch)) {
        release(main.runtime().clock.nowMs());
        return;
    }
    if (inPositionTween)
        return;
    m_y2 = m_y1;
    m_t2 = m_t1;
    m_y1 = y;
    m_t1 = main.runtime().clock.nowMs();
}

void qzMap::release(double nowMs)
{
    main.runtime().input.stopDrag(this);
    scheduler().cancel(m_sampler);
    m_sampler = 0;
    m_dragTouch = -1;

    const double seconds = (nowMs - m_t2) / 1000.0;
    rt::ThrowParams glide;
    // The map leaves the finger at the finger's own speed; the resistance is in map units, so a
    // flick carries the column equally far on every screen size.
    glide.velocity = seconds > 0 ? (y - m_y2) / seconds : 0;
    glide.resistance = kResistance * m_s;
    glide.min = throwMin();
    glide.max = throwMax();
    glide.minDuration = kGlideMinSeconds;
    glide.maxDuration = kGlideMaxSeconds;
    glide.overshootTolerance = kOvershootSeconds;
    glide.ease = rt::Ease::QuintOut;
    m_glide = rt::startThrow(scheduler(), self(), rt::TweenProp::Y, glide, [this] { m_glide.reset(); });
}

// --- Culling ---------------------------------------------------------------------------------

bool qzMap::cullSegments()
{
    if (y == m_culledAtY)
        return false;
    m_culledAtY = y;
    // The stage's rows in map units.
    const double top = (0 - y) / m_s - kCullMargin;
    const double bottom = (m_stageHeight - y) / m_s + kCullMargin;
    bool changed = false;
    // The nearest segment out of view on either side: the next to come in when the map moves.
    std::shared_ptr<rt::Clip> above, below;
    for (int level : m_shownLevels) {
        const std::shared_ptr<rt::Clip>& seg = m_levels[size_t(level)].segment;
        const bool inView = seg->y + ySpacing >= top && seg->y <= bottom;
        changed = changed || seg->visible != inView;
        seg->visible = inView;
        if (!inView && seg->y < top && (!above || seg->y > above->y))
            above = seg;
        if (!inView && seg->y > bottom && (!below || seg->y < below->y))
            below = seg;
    }
    // Their name and number are rendered ahead, in drawn frames with time to spare, so the
    // frame a segment comes into view finds them made.
    // Their art goes to the workers once, when they become the next.
    std::vector<std::weak_ptr<const rt::DisplayObject>> next;
    for (const auto& seg : { above, below }) {
        if (!seg)
            continue;
        next.push_back(seg);
        if (seg.get() != m_nextAbove && seg.get() != m_nextBelow)
            main.stage().prepareArt(*seg);
    }
    m_nextAbove = above.get();
    m_nextBelow = below.get();
    main.stage().prepareTexts(std::move(next));
    return changed;
}

} // namespace qz
