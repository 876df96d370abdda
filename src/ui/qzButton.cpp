#include "qzButton.h"

#include "app/qzMain.h"
#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"

namespace qz {

namespace {
constexpr uint32_t kFaceColor = 0xFFFFFF;
constexpr uint32_t kShadowColor = 0x000000;
constexpr uint32_t kLabelColor = 0x222222;
constexpr uint32_t kPressedTint = 0xEEEEEE;
constexpr double kLabelSize = 30;
constexpr double kLabelIdleY = 11;
constexpr double kLabelPressedY = 18;
constexpr double kPressSeconds = 0.2;
} // namespace

qzButton::qzButton(qzMain& main, std::string label)
    : rt::DisplayObject("button")
    , m_main(main)
    , txt_str(std::move(label))
{
    touchChildren = false;
    m_bg = std::make_shared<rt::Shape>("bg");
    m_txt = std::make_shared<rt::TextField>();
    m_txt->name = "txt";
    m_txt->setFont(rt::TextField::kMessageFont);
    m_txt->setSize(kLabelSize);
    m_txt->setColor(kLabelColor);
    m_txt->setAlign(rt::TextAlign::Center);
    m_txt->y = kLabelIdleY;
    addChild(m_bg);
    addChild(m_txt);
    drawBackground(origW);
    if (!txt_str.empty())
        setButton(txt_str);
}

void qzButton::drawBackground(double width)
{
    m_bgWidth = width;
    m_bg->clear();
    // A soft drop shadow under a white face: the pressed look moves the face down onto it.
    m_bg->roundRect(0, 6, width, kHeight - 6, 22, kShadowColor, 0.18);
    m_bg->roundRect(0, 0, width, kHeight - 6, 22, kFaceColor, 1);
}

void qzButton::setButton(const std::string& label, bool recenter)
{
    if (!label.empty())
        txt_str = label;
    m_txt->setText(txt_str);
    double textWidth = m_txt->textWidth();
    double bgWidth = textWidth + 50;
    drawBackground(bgWidth);
    m_txt->setFieldWidth(textWidth + 25);
    m_txt->x = (bgWidth - (textWidth + 25)) / 2;
    if (recenter)
        x -= (bgWidth - origW) / 2 * scaleX;
}

void qzButton::centerOnStage() { x = -width() / 2; }

void qzButton::onAddedToStage()
{
    if (!txt_str.empty())
        setButton(txt_str);
    // Only the button's own listeners: its owner's tap listener stays.
    dropOwnListeners();
    m_ownListeners.push_back(addTouchListener(rt::TouchType::Begin, [this](rt::TouchEvent&) { press(); }));
    for (auto type : { rt::TouchType::End, rt::TouchType::Out, rt::TouchType::RollOut })
        m_ownListeners.push_back(addTouchListener(type, [this](rt::TouchEvent&) { release(); }));
}

void qzButton::dropOwnListeners()
{
    for (int id : m_ownListeners)
        removeTouchListener(id);
    m_ownListeners.clear();
}

void qzButton::press()
{
    auto& s = m_main.scheduler();
    s.killTweensOf(m_bg.get());
    s.killTweensOf(m_txt.get());
    s.tween(m_bg, kPressSeconds).tint(kPressedTint, 1).to(rt::TweenProp::Y, 5);
    s.tween(m_txt, kPressSeconds).to(rt::TweenProp::Y, kLabelPressedY);
    m_main.playSound("touch", 0.2);
}

void qzButton::release()
{
    auto& s = m_main.scheduler();
    s.killTweensOf(m_bg.get());
    s.killTweensOf(m_txt.get());
    s.tween(m_bg, kPressSeconds).colorTransformTo(rt::ColorTransform {}).to(rt::TweenProp::Y, 0);
    s.tween(m_txt, kPressSeconds).to(rt::TweenProp::Y, kLabelIdleY);
}

} // namespace qz
