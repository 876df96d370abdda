#include "qzTutorial.h"

#include "app/qzMain.h"
#include "art/qzTutorial.h"
#include "runtime/Clip.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "ui/qzButton.h"

namespace qz {

namespace {
const char* const kButtonLabels[] = { "tut b next", "tut b next2", "b ok", "b tip clear", "tut b next3" };
} // namespace

qzTutorial::qzTutorial(qzMain& m)
    : qzScreen(m, "tutorial")
    , m_clip(art::makeQzTutorial(m.artLibrary()))
{
    m_clip->name = "pages";
    addChild(m_clip);
    m_button = std::make_shared<qzButton>(m);
    m_button->name = "button";
    if (rt::DisplayObject* slot = m_clip->part("b_next"))
        slot->addChild(m_button);
}

int qzTutorial::page() const { return m_clip->currentFrame(); }

rt::DisplayObject* qzTutorial::bg() const { return m_clip->part("bg"); }

void qzTutorial::onAddedToStage()
{
    if (m_closing)
        return;
    m_clip->gotoFrame(1);
    fillPage(1);
    m_button->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { next(); });
}

void qzTutorial::fillPage(int page)
{
    for (const std::string& name : art::tutorialTextFields(page))
        if (auto* field = m_clip->partAs<rt::TextField>(name))
            field->setText(main.getAppText(name));
    m_button->setButton(main.getAppText(kButtonLabels[page - 1]));
    m_button->centerOnStage();
}

void qzTutorial::next()
{
    if (m_closing)
        return;
    int page = this->page();
    if (page >= art::kTutorialPages) {
        close();
        return;
    }
    m_clip->gotoFrame(page + 1);
    fillPage(page + 1);
}

void qzTutorial::close()
{
    m_closing = true;
    double H = main.runtime().stage.stageHeight();
    scheduler().tween(self(), 0.6).to(rt::TweenProp::Y, y - H).to(rt::TweenProp::Alpha, 0).ease(rt::Ease::ExpoIn).onComplete([this] {
        main.removeTutorial();
    });
}

} // namespace qz
