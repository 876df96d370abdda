/*
 * Fills a library clip with a text and one button, then waits on the stage for a tap. The tap
 * slides the page up by one stage height while it fades, and only when that tween completes is the
 * host asked to remove the page, so the movement is seen to its end.
 */
#include "qzOnboard.h"

#include "art/qzOnboardArt.h"
#include "runtime/Clip.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/qzButton.h"
#include "ui/qzScreenHost.h"

namespace qz {

qzOnboard::qzOnboard(qzScreenHost& m)
    : qzScreen(m, "onboard")
    , m_clip(art::makeQzOnboard(m.artLibrary()))
{
    m_clip->name = "page";
    addChild(m_clip);
    if (rt::TextField* field = text()) {
        if (m.hasAppState() && m.appState().isRTL)
            field->setAlign(rt::TextAlign::Right);
        field->setHtmlText(m.getAppText("tf_0_sp"));
    }
    m_button = std::make_shared<qzButton>(m, m.getAppText("b ok"));
    m_button->name = "button";
    m_button->centerOnStage();
    if (rt::DisplayObject* slot = m_clip->part("b_next"))
        slot->addChild(m_button);
}

rt::DisplayObject* qzOnboard::bg() const { return m_clip->part("bg"); }

rt::TextField* qzOnboard::text() const { return m_clip->partAs<rt::TextField>("tf_0_sp"); }

void qzOnboard::onAddedToStage()
{
    m_button->centerOnStage();
    m_button->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { eBoardClick(); });
}

void qzOnboard::eBoardClick()
{
    // A second tap during the 0.6 seconds would start another tween and report the removal twice.
    if (m_leaving)
        return;
    m_leaving = true;
    double H = main.runtime().stage.stageHeight();
    scheduler().tween(self(), 0.6).to(rt::TweenProp::Y, -H).to(rt::TweenProp::Alpha, 0).ease(rt::Ease::ExpoIn).onComplete([this] {
        main.removeOnboard();
    });
}

} // namespace qz
