#include "qzGameWaves.h"

#include "art/qzBubble.h"
#include "art/qzWaves.h"
#include "content/CellNumber.h"
#include "rounds/qzBlock.h"
#include "runtime/Clip.h"
#include "runtime/Device.h"
#include "runtime/Shape.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/TouchEvent.h"
#include "state/qzAppState.h"
#include "ui/qzButton.h"
#include "ui/RoundResult.h"
#include "ui/qzScreenHost.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

constexpr const char* kLayers[] = { "w1", "w2", "w3" };

} // namespace

double qzGameWaves::cycleSeconds(const std::string& wavesTime)
{
    double seconds = cellNumber(wavesTime);
    if (!std::isfinite(seconds) || seconds <= 0)
        return kDefaultCycleSeconds;
    return std::max(seconds, kShortestCycleSeconds);
}

double qzGameWaves::lengthSeconds(const std::string& oneStar)
{
    double seconds = cellNumber(oneStar);
    // The round gives way one second before the limit, so that the fade-out ends on it.
    if (!std::isfinite(seconds) || seconds < 1)
        return std::nan("");
    return seconds - 1;
}

// --- Preparation ---------------------------------------------------------------------------

void qzGameWaves::prepare()
{
    gameGoal = 1;
    realScale = main.realScale();
    addLevelColourBackground();

    createWaves();
    createStatement();
    createSkipButton();
    scheduleEnd();

    gameStartTime = nowMs();
    scheduler().delayedCall(weakSelf(), 0.8, [this] { waveSound(); });
    main.moveMenuButtonToTop();
}

namespace {

void placeWaves(rt::DisplayObject& waves, double W, double H, double s)
{
    waves.x = W / 2;
    waves.y = H;
    waves.scaleX = waves.scaleY = s;
}

} // namespace

void qzGameWaves::prepareArt(qzScreenHost& host)
{
    auto art = art::makeQzWaves(host.artLibrary());
    const rt::Stage& stage = host.stage();
    placeWaves(*art, stage.stageWidth(), stage.stageHeight(), host.realScale());
    stage.prepareArt(*art);
}

void qzGameWaves::createWaves()
{
    waves = art::makeQzWaves(main.artLibrary());
    waves->name = "waves";
    placeWaves(*waves, W(), H(), s());
    waves->alpha = 0;
    addChild(waves);
    scheduler().tween(waves, 1).to(rt::TweenProp::Alpha, 1);
    waves->addTouchListener(rt::TouchType::Move, [this](rt::TouchEvent& touch) { bubble(touch); });

    const double cycle = cycleSeconds(main.getAppText("waves time", true));
    playWaves(cycle);
    // Between the sounds of the back layer's turns, so the first minute never falls silent.
    for (double at : { cycle / 2, 3 * cycle / 2 })
        scheduler().delayedCall(weakSelf(), at, [this] { waveSound(); });
}

void qzGameWaves::playWaves(double cycle)
{
    for (const char* name : kLayers)
        if (auto* layer = waves->partAs<rt::Clip>(name))
            layer->play(scheduler(), rt::ClipPlayback { .fps = layer->totalFrames() / cycle, .loop = true });
    // A wave is heard each time the back layer starts its cycle again.
    auto* w1 = waves->partAs<rt::Clip>("w1");
    if (!w1)
        return;
    m_lastW1Frame = w1->currentFrame();
    scheduler().onFrame(weakSelf(), [this](double) {
        auto* layer = waves ? waves->partAs<rt::Clip>("w1") : nullptr;
        if (!layer || !layer->isPlaying())
            return;
        int frame = layer->currentFrame();
        if (frame < m_lastW1Frame)
            waveSound();
        m_lastW1Frame = frame;
    });
}

void qzGameWaves::createStatement()
{
    std::string text = main.getThought(true);
    if (!gameOn)
        return;
    auto card = std::make_shared<qzBlock>(main, text, true, this);
    // Nothing to grab: a finger over the statement reaches what lies beneath.
    card->touchable = false;
    resetBlockPosition(card);
    addChild(card);
    mc = card;
    lastBlock = card;
    blocks.push_back(card);
}

void qzGameWaves::createSkipButton()
{
    bSkip = std::make_shared<qzButton>(main, main.getAppText("waves skip", true));
    bSkip->name = "bSkip";
    bSkip->scaleX = bSkip->scaleY = s();
    addChild(bSkip);
    bSkip->x = W() / 2 - bSkip->width() / 2;
    bSkip->y = H() - bSkip->height() - 52 * s();
    // Only the label shows over the water; the faint face still takes the touches.
    bSkip->bg().alpha = 0.01;
    bSkip->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { skip(); });
}

void qzGameWaves::scheduleEnd()
{
    double end = lengthSeconds(levelData("1 star"));
    if (std::isnan(end)) {
        main.logC("waves: level " + std::to_string(main.appState().CURRENT_LEVEL) + " has no usable \"1 star\" (\"" + levelData("1 star")
            + "\"); the round lasts " + std::to_string(int(kDefaultLengthSeconds)) + " s. Give the level's length in seconds there.");
        end = kDefaultLengthSeconds - 1;
    }
    scheduler().delayedCall(weakSelf(), end, [this] { finish(""); });
}

// --- While the waves roll ------------------------------------------------------------------

void qzGameWaves::waveSound()
{
    if (!gameOn || m_ending)
        return;
    main.playSound("wave", 0.5 + 0.5 * main.runtime().random.next());
}

void qzGameWaves::bubble(const rt::TouchEvent& touch)
{
    if (waiting || m_ending || !gameOn)
        return;
    auto drop = art::makeQzBubble(main.artLibrary());
    drop->name = "bubble";
    rt::Point at = globalToLocal(touch.stagePoint);
    drop->x = at.x;
    drop->y = at.y;
    drop->scaleX = drop->scaleY = s();
    addChild(drop);
    std::weak_ptr<rt::Clip> weak = drop;
    scheduler()
        .tween(drop, 0.5)
        .scale(main.runtime().random.next() * 10 * s())
        .to(rt::TweenProp::Alpha, 0)
        .onComplete([weak] {
            if (auto d = weak.lock(); d && d->parent())
                d->removeFromParent();
        });
    main.playSound("bubble", 0.1 + 0.3 * main.runtime().random.next());

    // One bubble per pause, however often the finger reports that it moved.
    waiting = true;
    scheduler().delayedCall(weakSelf(), 0.05 + 0.15 * main.runtime().random.next(), [this] { waiting = false; });
}

// --- The end -------------------------------------------------------------------------------

void qzGameWaves::skip()
{
    if (m_ending || m_left)
        return;
    is_skipped = true;
    finish("skip");
}

void qzGameWaves::finish(const std::string& reason)
{
    // Once per round: the first of the skip and the scheduled end.
    if (m_ending || m_left || !gameOn)
        return;
    m_ending = true;
    trackBlock("waves", reason);

    bSkip->visible = false;
    bSkip->touchable = false;
    for (const char* name : kLayers)
        if (auto* layer = waves->partAs<rt::Clip>(name))
            layer->stop();
    // Fading water takes no more touches, and no bubbles rise over the result view that follows.
    waves->touchable = false;
    auto fadeOut = [this](const std::shared_ptr<rt::DisplayObject>& object) {
        if (!object)
            return;
        scheduler().killTweensOf(object.get());
        scheduler().tween(object, kFadeSeconds).to(rt::TweenProp::Alpha, 0);
    };
    fadeOut(waves);
    fadeOut(mc);
    scheduler().delayedCall(weakSelf(), kFadeSeconds, [this] { handOver(); });
}

void qzGameWaves::handOver()
{
    if (!gameOn || m_left)
        return;
    gameOn = false;
    main.endGame(*this, RoundResult { .seconds = 0, .skipped = is_skipped });
}

void qzGameWaves::onRemovedFromStage()
{
    qzGame::onRemovedFromStage();
    m_left = true;
    gameOn = false;
    if (bSkip)
        bSkip->touchable = false;
    // The waves and bubbles still sounding would otherwise go on over the map.
    main.runtime().sound.stopAll();
}

} // namespace qz
