#include "qzGameSelectMood.h"

#include "art/qzEmojiRow.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TouchEvent.h"
#include "state/qzAppState.h"
#include "ui/qzScreenHost.h"

namespace qz {

namespace {

constexpr double kSwollen = 1.2; // a face under the finger, or chosen

} // namespace

void qzGameSelectMood::prepare()
{
    gameGoal = 1;
    realScale = main.realScale();
    addLevelColourBackground();
    createMessage("tip mood");

    emojis = art::makeQzEmojiRow(main.artLibrary());
    emojis->name = "emojis";
    emojis->scaleX = emojis->scaleY = s();
    emojis->x = W() / 2;
    emojis->y = H() / 2;
    addChild(emojis);
    for (int k = 1; k <= art::kEmojiFaces; ++k) {
        rt::DisplayObject* face = emojis->part("e" + std::to_string(k));
        if (!face)
            continue;
        auto target = face->shared_from_this();
        face->scaleX = face->scaleY = 0.5;
        // One raster for every size it bounces or swells through: the one of the size it goes
        // to, so at rest it shows the pixels of a face rasterised at that size.
        face->rasterScale = 1;
        face->alpha = 0;
        scheduler().tween(target, 0.2 + 0.2 * k).delay(0.5).scale(1).to(rt::TweenProp::Alpha, 1).ease(rt::Ease::BounceOut);
        // Touch feedback; a face still arriving finishes its arrival in the feedback's time.
        face->addTouchListener(rt::TouchType::Begin, [this, target](rt::TouchEvent&) {
            scheduler().killTweensOf(target.get());
            scheduler().tween(target, 0.5).scale(kSwollen).to(rt::TweenProp::Alpha, 1);
            target->rasterScale = kSwollen;
        });
        for (auto type : { rt::TouchType::End, rt::TouchType::RollOut })
            face->addTouchListener(type, [this, target](rt::TouchEvent&) {
                scheduler().tween(target, 0.5).scale(1);
                target->rasterScale = 1;
            });
        face->addTouchListener(rt::TouchType::Tap, [this, k](rt::TouchEvent&) { choose(k); });
    }
    main.stage().prepareArt(*emojis);
    gameStartTime = nowMs();
    scheduler().delayedCall(weakSelf(), 0.8, [this] { main.playSound("bell", 0.6); });
    main.moveMenuButtonToTop();
}

void qzGameSelectMood::choose(int mood)
{
    if (m_chosen)
        return;
    m_chosen = true;
    main.playSound("drop", 0.5);
    for (int j = 1; j <= art::kEmojiFaces; ++j) {
        rt::DisplayObject* face = emojis->part("e" + std::to_string(j));
        if (!face)
            continue;
        auto target = face->shared_from_this();
        scheduler().killTweensOf(face);
        if (j == mood) {
            scheduler().tween(target, 0.5).scale(kSwollen);
            target->rasterScale = kSwollen;
            continue;
        }
        face->touchable = false;
        scheduler().tween(target, 0.1 + 0.2 * j).delay(0.2).to(rt::TweenProp::Alpha, 0);
    }
    scheduler().delayedCall(weakSelf(), 1.2, [this, mood] { main.onMoodSelect(this, mood); });
}

} // namespace qz
