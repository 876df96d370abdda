/*
 * Draws the button's face and label and animates them under a touch. Label changes go through
 * setButton, which measures the text and redraws the background around it; the width remembered
 * there also serves recolouring and the touch area. Arriving on the stage fits the label again and
 * renews the touch listeners that start the press and release tweens.
 */
#include "qzButton.h"

#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "ui/qzScreenHost.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
constexpr uint32_t kFaceColor = 0xFFFFFF;
constexpr uint32_t kShadowColor = 0x000000;
constexpr uint32_t kLabelColor = 0x222222;
constexpr uint32_t kPressedTint = 0xEEEEEE;
constexpr uint32_t kDarkFaceColor = 0x2F2933;
constexpr uint32_t kDarkFaceLabelColor = 0xFFFFFF;
constexpr double kLabelSize = 30;
constexpr double kLabelIdleY = 11;
constexpr double kLabelPressedY = 18;
constexpr double kPressSeconds = 0.2;
} // namespace

qzButton::qzButton(qzScreenHost& main, std::string label)
    : rt::DisplayObject("button")
    , m_main(main)
    , txt_str(std::move(label))
    , m_faceColor(kFaceColor)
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
    // Gives a button without a label a face and a touch area too.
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
    m_bg->roundRect(0, 0, width, kHeight - 6, 22, m_faceColor, 1);
}

void qzButton::setDarkFace(bool dark)
{
    m_faceColor = dark ? kDarkFaceColor : kFaceColor;
    m_txt->setColor(dark ? kDarkFaceLabelColor : kLabelColor);
    // Redraws at the remembered width, so a fitted background keeps its size.
    drawBackground(m_bgWidth);
}

rt::Rect qzButton::touchTarget() const
{
    rt::Matrix m = globalMatrix();
    // The lengths of the matrix columns are the drawn scale, whatever the rotation. At scale 0.5 a
    // 150 by 74 face needs 48 / 0.5 = 96 units each way: the width stays 150, the height grows to
    // 96 and y starts at -11. A scale of 0 keeps the plain face.
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    rt::Rect face { 0, 0, m_bgWidth, kHeight };
    const double w = sx > 0 ? std::max(face.width, kMinTargetPixels / sx) : face.width;
    const double h = sy > 0 ? std::max(face.height, kMinTargetPixels / sy) : face.height;
    return { face.x - (w - face.width) / 2, face.y - (h - face.height) / 2, w, h };
}

bool qzButton::hitTestContent(rt::Point local) const { return touchTarget().contains(local); }

void qzButton::setButton(const std::string& label, bool recenter)
{
    if (!label.empty())
        txt_str = label;
    m_txt->setText(txt_str);
    double textWidth = m_txt->textWidth();
    // A text 100 wide gets a background of 150 and a field of 125 starting at 12.5, which centres
    // it.
    double bgWidth = textWidth + 50;
    drawBackground(bgWidth);
    m_txt->setFieldWidth(textWidth + 25);
    m_txt->x = (bgWidth - (textWidth + 25)) / 2;
    // The shift is measured from origW, not from the previous width, so recentre once per
    // placement. At scale 1 a background of 248.75 moves x left by 50.
    if (recenter)
        x -= (bgWidth - origW) / 2 * scaleX;
}

// Uses the width of the moment, so the label goes in first.
void qzButton::centerOnStage() { x = -width() / 2; }

void qzButton::onAddedToStage()
{
    if (!txt_str.empty())
        setButton(txt_str);
    // Only the button's own listeners: its owner's tap listener stays.
    dropOwnListeners();
    m_ownListeners.push_back(addTouchListener(rt::TouchType::Begin, [this](rt::TouchEvent&) { press(); }));
    // Sliding off the button also releases it; otherwise it would stay pressed when the finger
    // lifts elsewhere.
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
    // A quick tap releases before the press tween ends; without this both would pull at the same
    // properties.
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
