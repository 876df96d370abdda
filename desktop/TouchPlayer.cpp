/*
 * Feeds samples to the input adapter as the clock reaches them. start sets the origin, and each
 * deliverDue call moves one cursor forward, so a sample goes in once and in list order.
 */
#include "TouchPlayer.h"

#include "runtime/Input.h"

namespace desktop {

void TouchPlayer::start(double firstFrameMs)
{
    m_originMs = firstFrameMs;
    m_started = true;
}

bool TouchPlayer::deliverDue(double nowMs, rt::InputAdapter& input)
{
    if (!m_started)
        return false;
    bool any = false;
    // Stops at the first sample not yet due, which relies on ascending t. With origin 1000, a t of
    // 16 goes in once nowMs reaches 1016.
    for (; m_next < m_samples.size() && m_originMs + m_samples[m_next].t <= nowMs; ++m_next) {
        const TouchSample& s = m_samples[m_next];
        const rt::Point point { s.x, s.y };
        const double timeMs = m_originMs + s.t;
        switch (s.kind) {
        case TouchKind::Down:
            input.touchBegin(kTouchId, point, timeMs);
            break;
        case TouchKind::Move:
            input.touchMove(kTouchId, point, timeMs);
            break;
        case TouchKind::Up:
            input.touchEnd(kTouchId, point, timeMs);
            break;
        }
        any = true;
    }
    return any;
}

} // namespace desktop
