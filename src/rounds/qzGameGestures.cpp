// The gestures of a round: grabbing a card, dragging it, letting it fly with inertia, bringing back
// a card that came to rest half off the screen, judging where it went, and the tap of the
// selection rounds.
#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"
#include "runtime/Clock.h"
#include "runtime/Input.h"
#include "runtime/Shape.h"
#include "runtime/Throw.h"
#include "runtime/TouchEvent.h"
#include "runtime/Tween.h"
#include "state/qzAppState.h"
#include "ui/qzScreenHost.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
constexpr double kFeedbackSeconds = 0.3;
} // namespace

void qzGame::stopMotion(qzBlock& card)
{
    if (card.motion)
        card.motion->kill();
    card.motion.reset();
}

void qzGame::judged(const std::shared_ptr<qzBlock>& card)
{
    stopJudging();
    stopMotion(*card);
    // A card may be judged while a finger holds it again.
    if (m_holding) {
        main.runtime().input.stopDrag(card.get());
        scheduler().cancel(m_sampler);
        m_sampler = 0;
        m_holding = false;
    }
}

// --- Touch begin and the drag sampler ------------------------------------------------------

void qzGame::mouseDownHandler(const std::shared_ptr<qzBlock>& card, const rt::TouchEvent& touch)
{
    // Response times come from the touch's own time, not from the frame that delivered it.
    if (blockTouches == 0)
        firstResponseTime = (touch.timeMs - createBlockTime) / 1000.0;
    blockTouches += 1;
    // A card still fading in keeps fading in; otherwise whatever moves it stops under the finger.
    if (card->alpha >= 1)
        stopMotion(*card);
    const double now = nowMs();
    card->x1 = card->x2 = card->x;
    card->y1 = card->y2 = card->y;
    card->t1 = card->t2 = now;

    rt::InputAdapter& input = main.runtime().input;
    if (isSelectionGame()) {
        // The cards of the selection rounds are chosen by a tap and do not move.
    } else if (isAssessmentLevel()) {
        horizBounds = { -W() / 2, card->y, 2 * W(), 0 };
        input.startDrag(card, touch.touchId, horizBounds);
    } else {
        input.startDrag(card, touch.touchId);
    }

    if (!isAssessmentLevel() && kind() != Kind::Blocks) {
        const auto& bg = card->bg();
        scheduler().killTweensOf(bg.get());
        double h = card->cardHeight();
        scheduler().tween(bg, kFeedbackSeconds).tint(qzBlock::kHeldColor, 1).to(rt::TweenProp::ScaleY, 1.1).to(rt::TweenProp::Y, -0.05 * h).ease(rt::Ease::ExpoOut);
    }

    mc = card;
    m_holding = true;
    // Once a card has been let go, it is judged while it is held again too.
    if (m_judgeArmed)
        startJudging();
    scheduler().cancel(m_sampler);
    m_sampler = scheduler().onFrame(weakSelf(), [this](double) { enterFrameHandler(); });
}

void qzGame::enterFrameHandler()
{
    if (!mc)
        return;
    mc->x2 = mc->x1;
    mc->y2 = mc->y1;
    mc->t2 = mc->t1;
    mc->x1 = mc->x;
    mc->y1 = mc->y;
    mc->t1 = nowMs();
}

// --- Release and flight --------------------------------------------------------------------

rt::Point qzGame::releaseVelocity(const qzBlock& card, double now) const
{
    double dt = (now - card.t2) / 1000.0;
    if (dt <= 0)
        return { 0, 0 };
    return { (card.x - card.x2) / dt, (card.y - card.y2) / dt };
}

void qzGame::endTouchFeedback(const std::shared_ptr<qzBlock>& card)
{
    if (isAssessmentLevel() || kind() == Kind::Blocks)
        return;
    const auto& bg = card->bg();
    scheduler().killTweensOf(bg.get());
    scheduler().tween(bg, kFeedbackSeconds).colorTransformTo(rt::ColorTransform {}).to(rt::TweenProp::ScaleY, 1).to(rt::TweenProp::Y, 0).ease(rt::Ease::ExpoOut);
}

void qzGame::letGo(qzBlock& card)
{
    m_holding = false;
    main.runtime().input.stopDrag(&card);
    scheduler().cancel(m_sampler);
    m_sampler = 0;
}

void qzGame::mouseUpHandler(const rt::TouchEvent& touch)
{
    std::shared_ptr<qzBlock> card = mc;
    letGo(*card);
    // The cards of the selection rounds never move: a release only ends the pressed look.
    if (isSelectionGame()) {
        endTouchFeedback(card);
        return;
    }
    startJudging();

    // The touch may be stamped later than the frame that delivered it; the samples keep frame times.
    rt::Point v = releaseVelocity(*card, std::max(nowMs(), touch.timeMs));
    blockVelocity = reportedThrowVelocity(v);
    endTouchFeedback(card);
    newtouch = true;

    // Within the screen, except that a card may leave by its own side; a card wider than the throw
    // rectangle may hang over its left edge by the difference.
    const double w = card->cardWidth();
    const double overhang = std::max(0.0, w - bounds.width);
    double top = 50 * s(), bottom = H() - 150 * s();
    if (card->isPositive)
        bottom += 300 * s();
    else
        top -= 300 * s();
    fly(card, { v.x, 600, 20 * s() - overhang, W() - w / 2 }, { v.y, 300, top, bottom }, true);
}

void qzGame::fly(const std::shared_ptr<qzBlock>& card, AxisFlight horizontal, AxisFlight vertical, bool stuckCheck)
{
    auto plan = [](double start, const AxisFlight& axis) {
        rt::ThrowParams p;
        p.velocity = axis.velocity;
        p.resistance = axis.resistance;
        p.min = std::min(axis.min, axis.max);
        p.max = std::max(axis.min, axis.max);
        p.minDuration = 0.3;
        p.maxDuration = 10;
        p.overshootTolerance = 1;
        p.ease = rt::Ease::QuintOut;
        return rt::ThrowMotion::plan(start, p);
    };
    rt::ThrowMotion mx = plan(card->x, horizontal);
    rt::ThrowMotion my = plan(card->y, vertical);
    // Both axes fly together; the flight is over when the longer one has come to rest.
    const double duration = std::max(mx.duration(), my.duration());
    stopMotion(*card);
    card->motion = scheduler().tweenHandle(card, duration);
    rt::Tween& tween = card->motion->ease(rt::Ease::Linear);
    tween.path(rt::TweenProp::X, [mx, duration](double p) { return mx.valueAt(p * duration); });
    tween.path(rt::TweenProp::Y, [my, duration](double p) { return my.valueAt(p * duration); });
    if (stuckCheck) {
        std::weak_ptr<qzBlock> weak = card;
        tween.onComplete([this, weak] {
            if (auto c = weak.lock())
                checkStuck(c);
        });
    }
}

void qzGame::glide(const std::shared_ptr<qzBlock>& card, double x, double y, double seconds)
{
    stopMotion(*card);
    card->motion = scheduler().tweenHandle(card, seconds);
    card->motion->to(rt::TweenProp::X, x).to(rt::TweenProp::Y, y).ease(rt::Ease::ExpoOut);
}

void qzGame::checkStuck(const std::shared_ptr<qzBlock>& card)
{
    stopMotion(*card);
    const double w = card->cardWidth();
    const double centre = W() / 2 - w / 2;
    if (card->y < 0)
        glide(card, centre, 50 * s(), 1);
    else if (card->y > H() - 50 * s())
        glide(card, centre, H() - 50 * s(), 1);
    else if (card->x > W() - w / 2 || card->x < -w / 2)
        glide(card, centre, card->y, 1);
}

// --- Judgement -----------------------------------------------------------------------------

void qzGame::startJudging()
{
    m_judgeArmed = true;
    if (m_judge)
        return;
    m_judge = scheduler().onFrame(weakSelf(), [this](double) {
        enterFrameHandlerThrow();
        // A card at rest and not held cannot cross a line: the judgement pauses until it is
        // touched or moved again, so a resting round lets the frame loop sleep.
        if (m_judge && mc && !m_holding && !(mc->motion && !mc->motion->isDead())) {
            scheduler().cancel(m_judge);
            m_judge = 0;
        }
    });
}

void qzGame::stopJudging()
{
    scheduler().cancel(m_judge);
    m_judge = 0;
    m_judgeArmed = false;
}

void qzGame::enterFrameHandlerThrow()
{
    std::shared_ptr<qzBlock> card = mc;
    if (!card)
        return;
    const bool aboveRejectLine = card->y < -kThrowOvershoot * s() + kRejectLineInset;
    const bool belowApproachLine = card->y > H() + kThrowOvershoot * s() - card->cardHeight() - kApproachLineInset;

    if (!card->isPositive && aboveRejectLine) {
        judged(card);
        onCorrectReject();
        trackBlock();
        remove(card);
        createBlock();
    } else if (card->isPositive && aboveRejectLine && newtouch) {
        newtouch = false;
        blockErrors += 1;
    } else if (card->isPositive && belowApproachLine) {
        judged(card);
        if (kind() == Kind::Memory) {
            onSelectApproach(card);
            return;
        }
        onCorrectApproach(card);
        trackBlock();
        remove(card);
        createBlock();
    } else if (!card->isPositive && belowApproachLine && newtouch) {
        newtouch = false;
        blockErrors += 1;
    }
}

// --- Tap (selection rounds) ----------------------------------------------------------------

void qzGame::tapHandler(const std::shared_ptr<qzBlock>& card)
{
    uint32_t colour = (card->isCorrectPositive || kind() == Kind::Toolbox) ? qzBlock::kCorrectColor : qzBlock::kWrongColor;
    scheduler().tween(card->bg(), 0.3).tint(colour, 1);
    std::weak_ptr<qzBlock> weak = card;
    scheduler().delayedCall(weakSelf(), 0.6, [this, weak] {
        if (auto c = weak.lock())
            onSelectApproach(c);
    });
    scheduler().delayedCall(weakSelf(), 1.0, [this, weak] {
        if (auto c = weak.lock())
            remove(c);
    });
}

} // namespace qz
