/*
 * Builds the shared message text field and starts fades as scheduler tweens. The fades set no
 * starting alpha, so fadeIn on an object already at 1 shows no change.
 */
#include "qzUtils.h"

#include "runtime/Scheduler.h"
#include "runtime/TextField.h"

namespace qz {

std::shared_ptr<rt::TextField> qzUtils::screenTextField(double stageWidth, double scale)
{
    auto field = std::make_shared<rt::TextField>();
    field->name = "txt";
    field->setFont(rt::TextField::kMessageFont);
    field->setSize(32 * scale);
    field->setColor(0x000000);
    field->setAlign(rt::TextAlign::Center);
    field->setMultiline(true);
    field->setWordWrap(true);
    // The margin grows with the scale: a stage 1280 wide at scale 2 leaves 1280 - 200 = 1080 for
    // the text, at font size 64.
    field->setFieldWidth(stageWidth - 100 * scale);
    return field;
}

void qzUtils::fadeOut(rt::Scheduler& scheduler, const rt::DisplayObjectPtr& object, double delay, double duration,
    std::function<void()> done)
{
    auto& t = scheduler.tween(object, duration).to(rt::TweenProp::Alpha, 0).delay(delay);
    if (done)
        t.onComplete(std::move(done));
}

void qzUtils::fadeIn(rt::Scheduler& scheduler, const rt::DisplayObjectPtr& object, double delay, double duration,
    std::function<void()> done)
{
    auto& t = scheduler.tween(object, duration).to(rt::TweenProp::Alpha, 1).delay(delay);
    if (done)
        t.onComplete(std::move(done));
}

} // namespace qz
