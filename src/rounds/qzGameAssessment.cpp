#include "qzGameAssessment.h"

#include "art/qzArrow.h"
#include "rounds/qzBlock.h"
#include "runtime/Input.h"
#include "runtime/Shape.h"
#include "runtime/TouchEvent.h"
#include "runtime/Tween.h"
#include "state/qzAppState.h"
#include "ui/qzButton.h"
#include "ui/qzScreenHost.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
constexpr double kMinArrowTarget = 48; // screen pixels
// A thrown card has left its lane once its centre is this far (design units) beyond either side
// of the layout's width.
constexpr double kLaneExitMargin = 20;
// A card sent away by the side buttons glides this far past the left edge (design units, beyond
// the button's own width) or past the right edge (screen pixels).
constexpr double kLeftGlideBeyond = 250;
constexpr double kRightGlideBeyond = 500;
} // namespace

void qzGameAssessment::addRects()
{
    realScale = main.realScale();
    ablock_y = H() / 2 - (ablock_h / 2) * s();
    auto lane = std::make_shared<rt::Shape>("lane");
    lane->rect(0, ablock_y, W(), ablock_h * s(), 0x000000, 0.25);
    addChild(lane);
    auto strip = std::make_shared<rt::Shape>("lane_top");
    strip->rect(0, ablock_y, W(), 20 * s(), 0x000000, 0.15);
    addChild(strip);
}

void qzGameAssessment::createButtons()
{
    auto makeButton = [this](const char* name, const char* key) {
        auto button = std::make_shared<qzButton>(main, main.getAppText(key));
        button->name = name;
        button->scaleX = button->scaleY = s();
        addChild(button);
        return button;
    };
    b_right = makeButton("b_right", "b right");
    b_center = makeButton("b_center", "b center");
    b_left = makeButton("b_left", "b left");
    b_right->x = W() - 50 * s() - b_right->width();
    b_center->x = W() / 2 - b_center->width() / 2;
    b_left->x = 50 * s();
    b_center->y = ablock_y - 180 * s();
    b_left->y = b_right->y = ablock_y - 90 * s();

    // The arrows grow with the stage like everything beside them, but never below a target a
    // finger can hit; on narrow stages they move out towards the edges to stay clear of the card.
    const double arrowScale = std::max(s(), kMinArrowTarget / art::kArrowWidth);
    const double half = art::kArrowWidth * arrowScale / 2;
    const double arrowInset = std::max(half, std::min(75 * s(), (W() - 400 * s()) / 2 - half));
    b_arrow_R = art::makeQzArrow(main.artLibrary());
    b_arrow_R->name = "b_arrow_R";
    b_arrow_R->x = W() - arrowInset;
    b_arrow_R->y = ablock_y + 180 * s();
    b_arrow_R->scaleX = b_arrow_R->scaleY = arrowScale;
    b_arrow_L = art::makeQzArrow(main.artLibrary());
    b_arrow_L->name = "b_arrow_L";
    b_arrow_L->x = W() - b_arrow_R->x;
    b_arrow_L->y = b_arrow_R->y;
    b_arrow_L->scaleX = -arrowScale;
    b_arrow_L->scaleY = arrowScale;
    addChild(b_arrow_R);
    addChild(b_arrow_L);

    for (rt::DisplayObject* control : { static_cast<rt::DisplayObject*>(b_right.get()), static_cast<rt::DisplayObject*>(b_center.get()),
             static_cast<rt::DisplayObject*>(b_left.get()), b_arrow_R.get(), b_arrow_L.get() }) {
        control->touchChildren = false;
        control->addTouchListener(rt::TouchType::Tap, [this, control](rt::TouchEvent&) { controlTap(*control); });
    }
}

void qzGameAssessment::createBlock()
{
    m_centerPending = false;
    qzGame::createBlock();
    // The lane is the throw rectangle: a card may glide far to either side.
    bounds = { -W() / 2, ablock_y, 2 * W(), ablock_h * s() };
    main.moveMenuButtonToTop();
}

void qzGameAssessment::mouseUpHandler(const rt::TouchEvent& touch)
{
    std::shared_ptr<qzBlock> card = mc;
    letGo(*card);
    startJudging();
    rt::Point v = releaseVelocity(*card, std::max(nowMs(), touch.timeMs));
    blockVelocity = reportedThrowVelocity(v);
    newtouch = true;
    const double overhang = std::max(0.0, card->cardWidth() - bounds.width);
    // The card stays on its lane: the vertical limits always hold the lane's top, which on
    // screens narrower than the design would otherwise lie below them.
    const double top = std::min(50 * s() + 150, card->y), bottom = std::max(H() / 2 * s(), card->y);
    fly(card, { v.x, 20, -W() / 2 - 2 * overhang, 3 * W() / 2 + 2 * overhang }, { v.y, 2500, top, bottom }, false);
}

void qzGameAssessment::enterFrameHandlerThrow()
{
    std::shared_ptr<qzBlock> card = mc;
    if (!card || m_holding || !newtouch)
        return;
    const double cx = card->x + card->cardWidth() / 2;
    if (cx < -kLaneExitMargin * s())
        onAssessmentBlockThrow("left");
    else if (cx > (qzScreenHost::kDesignWidth + kLaneExitMargin) * s())
        onAssessmentBlockThrow("right");
}

void qzGameAssessment::controlTap(rt::DisplayObject& control)
{
    std::shared_ptr<qzBlock> card = mc;
    if (!gameOn || !card || !card->parent() || m_centerPending)
        return;
    if (m_holding) {
        main.runtime().input.stopDrag(card.get());
        m_holding = false;
    }
    scheduler().cancel(m_sampler);
    m_sampler = 0;
    if (&control == b_left.get() || &control == b_arrow_L.get()) {
        newtouch = true;
        glide(card, -control.width() - kLeftGlideBeyond * s(), card->y, 0.7);
        card->motion->ease(rt::Ease::QuadOut);
    } else if (&control == b_right.get() || &control == b_arrow_R.get()) {
        newtouch = true;
        glide(card, W() + kRightGlideBeyond, card->y, 0.7);
        card->motion->ease(rt::Ease::QuadOut);
    } else {
        m_centerPending = true;
        stopMotion(*card);
        std::weak_ptr<qzBlock> weak = card;
        scheduler().tween(card, 0.3).to(rt::TweenProp::Alpha, 0).onComplete([this, weak] {
            if (auto c = weak.lock(); c && c == mc)
                onAssessmentBlockThrow("center");
        });
    }
    startJudging();
}

void qzGameAssessment::onAssessmentBlockThrow(const std::string& side)
{
    std::shared_ptr<qzBlock> card = mc;
    judged(card);
    newtouch = false;
    scheduler().killTweensOf(card.get());
    onAssessmentBlock(card, side);
    trackBlock("assessment");
    remove(card);
    createBlock();
}

void qzGameAssessment::onAssessmentBlock(const std::shared_ptr<qzBlock>& card, const std::string& side)
{
    if (!gameOn)
        return;
    countCorrectCard(*card, "approach", 0.7, "Assessment");

    const qzAppState& state = main.appState();
    int change = 0;
    if (state.CURRENT_TOPIC == state.CURRENT_ASSESSMENT_TOPIC) {
        int towardsRight = side == "right" ? 1 : side == "left" ? -1 : 0;
        change = card->isPositive ? towardsRight : -towardsRight;
        assessment_score += change;
    }
    trackAssessmentFactor = change;
    checkLevelWin();
}

} // namespace qz
