/*
 * Composes three still or moving scenes on a stage and advances them by a fixed step. The
 * ScreenScene constructor sets the font directory, derives the scale s from the width and calls
 * the one builder for the kind. Loading hands its tweens to the scheduler, which step() ticks; the
 * block round returns its card, which step() places by hand. The message has neither, so nothing
 * here moves it.
 */
#include "ScreenScenes.h"

#include "runtime/Shape.h"
#include "runtime/SvgImage.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"

#include <cmath>

namespace bench {

namespace {

// Sizes are written for a stage 640 wide and multiplied by s = W / 640. At 1080 wide s is 1.6875,
// so a 32 unit font becomes 54 pixels.
constexpr double kDesignWidth = 640;

// Makes a centred, wrapped field with a margin of 50 * s on each side; the caller sets y and adds
// it to the stage.
std::shared_ptr<rt::TextField> screenText(double W, double s, const std::string& text)
{
    auto field = rt::make<rt::TextField>();
    field->setFont(rt::TextField::kMessageFont);
    field->setSize(32 * s);
    field->setColor(0x000000);
    field->setAlign(rt::TextAlign::Center);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setFieldWidth(W - 100 * s);
    field->setText(text);
    // Measured last, because the height depends on the font, the size, the wrap width and the
    // text.
    field->setFieldHeight(field->textHeight() + 50 * s);
    field->x = 50 * s;
    return field;
}

void buildLoading(rt::Stage& stage, rt::Scheduler& scheduler, double W, double H, double s)
{
    auto bg = rt::make<rt::Shape>("bg");
    bg->rect(0, 0, W, H, 0x389968);
    stage.addChild(bg);
    // Ten newlines leave nine blank lines between the two parts, a gap for the rings at
    // mid-height.
    auto text = screenText(W, s, "FETCHING DATA..." + std::string(10, '\n') + "Please make sure you are connected to the internet");
    text->y = (H - text->textHeight()) / 2 + 100 * s;
    stage.addChild(text);
    for (int i = 0; i < 8; ++i) {
        auto ring = rt::make<rt::Shape>("qzLoadingCirc");
        for (int k = 0; k < 8; ++k) {
            // Eight circles 45 degrees apart, on a radius of 110 * s around the ring's own origin,
            // so the ring turns and scales about its centre.
            double a = k * M_PI / 4;
            ring->circle(std::cos(a) * 110 * s, std::sin(a) * 110 * s, 16 * s, 0x1F6B45, 1);
        }
        ring->x = W / 2;
        ring->y = H / 2;
        ring->scaleX = ring->scaleY = 0.1;
        ring->rotation = 45;
        stage.addChild(ring);
        // From 45 to 405 degrees is one full turn. The end scale and tint strength are i / 8: ring
        // 0 shrinks to nothing untinted, ring 7 grows to 0.875 and goes 87.5 % towards white. The
        // delays, 0 to 0.07, set the rings slightly apart.
        scheduler.tween(ring, 1).delay(0.01 * i).scale(i / 8.0).to(rt::TweenProp::Rotation, 405).tint(0xFFFFFF, i / 8.0).repeat(-1).yoyo(true);
    }
}

void buildMessage(rt::Stage& stage, double W, double H, double s)
{
    auto bg = rt::make<rt::Shape>("bg");
    bg->rect(0, 0, W, H, 0xD0E076);
    stage.addChild(bg);
    auto text = screenText(W, s, "Well done! You have finished today's levels. Come back tomorrow for the next ones.");
    text->y = (H - text->textHeight()) / 2;
    stage.addChild(text);

    auto button = rt::make<rt::DisplayObject>("button");
    auto face = rt::make<rt::Shape>("bg");
    auto label = rt::make<rt::TextField>();
    label->setFont(rt::TextField::kMessageFont);
    // The button is laid out in unscaled units and scaled as a whole by s further down, so its
    // sizes must not be multiplied by s here.
    label->setSize(30);
    label->setColor(0x222222);
    label->setAlign(rt::TextAlign::Center);
    label->setText("OK");
    double width = label->textWidth() + 50;
    // The shadow covers y 6 to 74 and the face 0 to 68, so 6 units of shadow show below the face.
    face->roundRect(0, 6, width, 74 - 6, 22, 0x000000, 0.18);
    face->roundRect(0, 0, width, 74 - 6, 22, 0xFFFFFF, 1);
    // With x at 12.5 this leaves 12.5 on both sides of the field: 12.5 + (text + 25) + 12.5 is the
    // face's text + 50.
    label->setFieldWidth(label->textWidth() + 25);
    label->x = 12.5;
    label->y = 11;
    button->addChild(face);
    button->addChild(label);
    button->scaleX = button->scaleY = s;
    button->x = W / 2 - width * s / 2;
    // The field is already 50 * s taller than its text, so the visible gap is 150 * s, about 253
    // pixels at 1080 wide.
    button->y = text->y + text->fieldHeight() + 100 * s;
    stage.addChild(button);
}

std::shared_ptr<rt::DisplayObject> buildBlockRound(rt::Stage& stage, double W, double H, double s, const std::string& assetsDir)
{
    auto bg = rt::make<rt::Shape>("bg");
    bg->rect(0, 0, W, H + 400, 0xF05822);
    bg->colorTransform = rt::ColorTransform::tint(0x009A68, 0.4); // the paused tint tween at 40 %
    stage.addChild(bg);

    const int goal = 8;
    const double q = W / goal;
    for (int n = 1; n <= 3; ++n) {
        auto square = rt::make<rt::Shape>("correct_rect");
        // The squares fade as n grows: 0.4375, 0.375, 0.3125. The max would keep the alpha from
        // going negative if n passed goal.
        square->rect(0, 0, q, q, 0x000000, std::max(0.0, 0.5 - 0.5 * n / goal));
        square->x = q * (n - 1);
        square->y = H - q;
        stage.addChild(square);
    }

    const char* icons[] = { "icon_accept", "icon_reject" };
    const double iconY[] = { 4 * H / 5, H / 5 };
    for (int i = 0; i < 2; ++i) {
        auto holder = rt::make<rt::DisplayObject>(icons[i]);
        auto image = rt::make<rt::SvgImage>(assetsDir + "/art/" + icons[i] + ".svg", 170, 230);
        // Half the image size back, so the holder's origin is the icon's centre and its scale and
        // position apply there.
        image->x = -170 / 2.0;
        image->y = -230 / 2.0;
        holder->addChild(image);
        holder->scaleX = holder->scaleY = 0.6 * s;
        holder->x = W / 2;
        holder->y = iconY[i];
        stage.addChild(holder);
    }

    auto card = rt::make<rt::DisplayObject>("block");
    const double w = W - 40 * s;
    auto field = rt::make<rt::TextField>();
    field->setFont(rt::TextField::kStatementFont);
    field->setSize(32 * s);
    field->setAlign(rt::TextAlign::Center);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setColor(0x000000);
    field->setFieldWidth(w - 10);
    field->setText("I can learn from my mistakes\nand try again tomorrow");
    field->x = 5;
    field->y = 5;
    field->setFieldHeight(field->textHeight() + 10);
    auto face = rt::make<rt::Shape>("bg");
    // Built after the text, whose wrapped height sets the card's height, but added before it so
    // that the text is drawn on top.
    face->rect(0, 0, w, field->textHeight() + 20 * s, 0xFFFFFF);
    card->addChild(face);
    card->addChild(field);
    // A resting place only: the first step() overwrites both coordinates.
    card->x = W / 2 - w / 2;
    card->y = H / 2 - 50 * s;
    stage.addChild(card);
    return card;
}

} // namespace

const char* screenName(ScreenKind kind)
{
    switch (kind) {
    case ScreenKind::Loading: return "loading";
    case ScreenKind::Message: return "message";
    case ScreenKind::BlockRound: return "block_round";
    }
    return "?";
}

ScreenScene::ScreenScene(ScreenKind kind, int width, int height, const std::string& assetsDir)
    : stage(rt::make<rt::Stage>(width, height))
{
    // Must come before the builders, which measure text while laying out.
    rt::FontLibrary::setAssetsDirectory(assetsDir);
    double W = width, H = height, s = W / kDesignWidth;
    switch (kind) {
    case ScreenKind::Loading: buildLoading(*stage, scheduler, W, H, s); break;
    case ScreenKind::Message: buildMessage(*stage, W, H, s); break;
    case ScreenKind::BlockRound: m_card = buildBlockRound(*stage, W, H, s, assetsDir); break;
    }
}

void ScreenScene::step()
{
    scheduler.tick(1.0 / 60.0);
    if (m_card) {
        // A throw towards the top edge: up and a little sideways, at fractional positions.
        ++m_frame;
        // Runs 1/60 to 59/60, then 0, so the card jumps back to its start once every 60 steps. At
        // 1080x1920, step 30 gives t = 0.5, x = 40.25 and y = 480.
        double t = (m_frame % 60) / 60.0;
        double H = stage->stageHeight(), W = stage->stageWidth();
        m_card->x = W * 0.02 + 37.3 * t;
        m_card->y = H * 0.45 - H * 0.4 * t;
    }
}

} // namespace bench
