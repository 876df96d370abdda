#include "qzMessage.h"

#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "ui/qzButton.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

namespace qz {

namespace {
// Backdrops this light (the grey of a result, the pale green of a tip) get the dark button face.
constexpr double kLightBackdropLuminance = 0.6;
} // namespace

qzMessage::qzMessage(qzScreenHost& main, std::string text, std::function<void()> cb, uint32_t color, const std::string& buttonLabel)
    : qzScreen(main, "message")
    , txt(std::move(text))
    , m_color(color)
    , callback(std::move(cb))
{
    const double W = main.stage().stageWidth();
    const double H = main.stage().stageHeight();
    const double s = main.realScale();

    // Covering the whole screen also keeps touches from reaching what lies beneath.
    auto backdrop = std::make_shared<rt::Shape>("bg");
    backdrop->rect(0, 0, W, H, m_color);
    addChild(backdrop);

    m_field = qzUtils::screenTextField(W, s);
    m_field->setText(txt);
    double textHeight = m_field->textHeight();
    m_field->setFieldHeight(textHeight + 50 * s);
    m_field->x = 50 * s;
    m_field->y = (H - textHeight) / 2;
    addChild(m_field);

    m_button = std::make_shared<qzButton>(main, buttonLabel);
    m_button->name = "button";
    // On the light grey of a result the white face would all but vanish.
    m_button->setDarkFace(qzUtils::luminance(m_color) > kLightBackdropLuminance);
    m_button->scaleX = m_button->scaleY = s;
    m_button->x = W / 2 - m_button->width() / 2;
    m_button->y = m_field->y + m_field->fieldHeight() + 100 * s;
    addChild(m_button);

    alpha = 0;
}

void qzMessage::onAddedToStage()
{
    scheduler().tween(self(), kFadeInSeconds).to(rt::TweenProp::Alpha, 1);
    m_button->removeAllTouchListeners();
    m_button->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { close(std::move(callback)); });
}

qzButton* qzMessage::addButton(const std::string& name, const std::string& label, std::function<void()> followUp)
{
    const double W = main.stage().stageWidth();
    const double s = main.realScale();
    m_secondButton = std::make_shared<qzButton>(main, label);
    m_secondButton->name = name;
    m_secondButton->scaleX = m_secondButton->scaleY = s;
    m_secondButton->x = W / 2 - m_secondButton->width() / 2;
    m_secondButton->y = m_button->y + m_button->height() + 40 * s;
    addChild(m_secondButton);
    m_secondButton->addTouchListener(rt::TouchType::Tap, [this, followUp = std::move(followUp)](rt::TouchEvent&) { close(followUp); });
    return m_secondButton.get();
}

void qzMessage::close(std::function<void()> followUp)
{
    if (m_closed)
        return;
    m_closed = true;
    callback = nullptr;
    // The follow-up belongs to the app, not to the dialog, which is gone by the time it runs.
    if (followUp)
        main.callLater(0.1, std::move(followUp));
    removeFromParent();
}

} // namespace qz
