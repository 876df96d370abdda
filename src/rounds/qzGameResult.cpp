// The result view of a won round: the stars for its speed, the crown, the stars message, and then
// the OK button or the question whether the level's theme felt relevant.
#include "art/qzGameOverStarsCrown.h"
#include "art/qzRelevancyRow.h"
#include "content/CellNumber.h"
#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/TouchEvent.h"
#include "state/qzAppState.h"
#include "ui/RoundResult.h"
#include "ui/qzButton.h"
#include "ui/qzScreenHost.h"

namespace qz {

namespace {

// Goes on searching after the inserted value, so a value that itself contains the marker is not
// expanded again. The marker must not be empty, since an empty one matches at every position.
void replaceAll(std::string& text, const std::string& marker, const std::string& value)
{
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
}

} // namespace

// Builds the view, starts its timed tweens and leaves one way onward, the relevancy question or
// the OK button; both lead to selectGameOver(). stars must lie between 0 and 3, because
// getStarsMessage() uses it as an index.
void qzGame::createWinCrown(const RoundResult& result, int stars)
{
    auto view = art::makeQzGameOverStarsCrown(main.artLibrary());
    view->name = "winview";
    view->x = W() / 2;
    // Starts 150·s below the centre; the tween further down takes the same amount off again, so
    // the view comes to rest at the centre.
    view->y = H() / 2 + 150 * s();
    view->scaleX = view->scaleY = 2.5 * s();
    addChild(view);
    main.stage().prepareArt(*view); // the stars and the crown, which fade in

    starsWonInThisGame = stars;
    if (rt::DisplayObject* crown = view->part("crown")) {
        crown->alpha = 0;
        if (result.crown)
            scheduler().tween(crown->shared_from_this(), 1).to(rt::TweenProp::Alpha, 1).ease(rt::Ease::ExpoOut);
    }
    for (int k = 1; k <= 3; ++k) {
        auto* star = view->partAs<rt::Clip>("star" + std::to_string(k));
        if (!star)
            continue;
        star->alpha = 0;
        // With 2 stars, stars 1 and 2 switch to "on" and play "star1" and "star2", while star 3
        // keeps its initial frame and plays "star3n". An unearned star fades in all the same.
        const bool earned = stars >= k;
        if (earned)
            star->gotoFrame("on");
        std::string sound = "star" + std::to_string(k) + (earned ? "" : "n");
        // Star k waits k seconds and sounds as its fade starts, so the third is fully in after 4
        // seconds.
        scheduler()
            .tween(star->shared_from_this(), 1)
            .delay(k)
            .to(rt::TweenProp::Alpha, 1)
            .ease(rt::Ease::ExpoOut)
            .onStart([this, sound] { main.playSound(sound, 0.6); });
    }
    scheduler().tween(view, 2).to(rt::TweenProp::Y, view->y - 150 * s()).ease(rt::Ease::ExpoOut);

    updateMessage("", getStarsMessage(stars, wholePart(result.seconds)));

    if (levelData("is relevancy") == "yes") {
        createMessage("relevancy tip", "", true, 0xFFFFFF);
        relevancyText->y = H() / 2 + 200 * s();
        auto row = art::makeQzRelevancyRow(main.artLibrary());
        row->name = "relevancyRow";
        row->scaleX = row->scaleY = s();
        row->x = W() / 2;
        rt::Rect rowBounds = row->localBounds();
        // The row's origin need not be its top edge. Taking off the scaled top of its bounds puts
        // that edge 90·s below the text: with s = 1 and a top of -40, y moves down by 40 more.
        row->y = relevancyText->y + relevancyText->textHeight() + 90 * s() - rowBounds.y * s();
        addChild(row);
        // A tween still running on the text would overwrite the alpha of 0 set next and show the
        // question before its delay of 3.5 seconds.
        scheduler().killTweensOf(relevancyText.get());
        relevancyText->alpha = 0;
        row->alpha = 0;
        scheduler().tween(relevancyText, 0.5).delay(3.5).to(rt::TweenProp::Alpha, 1);
        scheduler().tween(row, 0.5).delay(4).to(rt::TweenProp::Alpha, 1);
        for (const char* name : { "b_yes", "b_no" }) {
            auto* button = row->partAs<rt::Clip>(name);
            if (!button)
                continue;
            button->addTouchListener(rt::TouchType::Begin, [button](rt::TouchEvent&) { button->gotoFrame("on"); });
            for (auto type : { rt::TouchType::End, rt::TouchType::RollOut })
                button->addTouchListener(type, [button](rt::TouchEvent&) { button->gotoFrame("off"); });
            button->addTouchListener(rt::TouchType::Tap, [this, button](rt::TouchEvent&) { selectRelevancy(*button); });
        }
    } else {
        auto ok = std::make_shared<qzButton>(main, main.getAppText("b ok"));
        ok->name = "b_ok";
        // The view is scaled 2.5·s; the button is to appear at s.
        ok->scaleX = ok->scaleY = 1 / 2.5;
        // These are the view's own units: the 100 below star 2 come to 250·s on screen. As a child
        // of the view, the button also rises with it.
        ok->x = art::kGameOverStar2Position.x - ok->width() / 2;
        ok->y = art::kGameOverStar2Position.y + 100 - ok->height() / 2;
        view->addChild(ok);
        ok->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { selectGameOver(); });
    }
    main.moveMenuButtonToTop();
}

std::string qzGame::getStarsMessage(int stars, int seconds) const
{
    static const char* const limits[] = { "1 star", "2 star", "3 star" };
    // The limit at index stars is the one for the next star: with 1 star, "2 star" is read. Three
    // stars have no next limit, and the check keeps the index inside the array.
    std::string next = stars < 3 ? std::to_string(cellWhole(levelData(limits[stars]))) : "";
    std::string message;
    // Tested before the time limit, so a round without stars gets its time message even on a level
    // whose "is time limit" is "no".
    if (stars == 0) {
        const qzAppState& state = main.appState();
        message = main.getAppText(state.CURRENT_LEVEL < state.UNLOCKED_LEVEL ? "time sum 0u" : "time sum 0");
        replaceAll(message, "%%", std::to_string(seconds));
        replaceAll(message, "##", next);
        return message;
    }
    if (levelData("is time limit") == "no")
        return main.getAppText("gen win tip");
    // One and two stars share a text; only the limit put in for "##" differs.
    message = main.getAppText(stars == 3 ? "time sum 3" : "time sum 1");
    replaceAll(message, "%%", std::to_string(seconds));
    if (stars < 3)
        replaceAll(message, "##", next);
    return message;
}

// Marks the button, stores the answer for the level's relevancy group, reports it and moves on
// half a second later, so that the marked button can be seen.
void qzGame::selectRelevancy(rt::DisplayObject& button)
{
    // One answer: the second button's tap, or a second tap, changes nothing.
    if (m_answered)
        return;
    m_answered = true;
    if (auto* clip = button.as<rt::Clip>())
        clip->gotoFrame("on");
    std::string group = levelData("relevancy group");
    qzAppState& state = main.appState();
    if (button.name == "b_yes") {
        relevancy = "yes";
        state.addToolboxRelevancy(group);
    } else {
        relevancy = "no";
        state.removeToolboxRelevancy(group);
    }
    trackBlock("relevancy");
    main.playSound("relevant", 0.6);
    scheduler().delayedCall(weakSelf(), 0.5, [this] { selectGameOver(); });
}

// The view's touchable flag doubles as the latch: the first call clears it, and later ones return
// before endSelectGame() is reached again.
void qzGame::selectGameOver()
{
    if (rt::DisplayObject* view = childByName("winview")) {
        // The result stays in sight, no longer answering, until the next screen covers it or the
        // round goes: taken away at once, it left a bare background with only the text on it.
        if (!view->touchable)
            return;
        view->touchable = false;
        view->touchChildren = false;
    }
    main.endSelectGame(*this);
}

// --- The selection rounds -----------------------------------------------------------------

void qzGame::prepareSelection()
{
    gameGoal = 1;
    realScale = main.realScale();
    addLevelColourBackground();
}

// Cards come back in the order of texts, which callers rely on to mark the shown statement or the
// "none" card by position. The list is shorter than texts if gameOn goes false on the way.
std::vector<std::shared_ptr<qzBlock>> qzGame::createOfferBlocks(const std::vector<std::string>& texts)
{
    std::vector<std::shared_ptr<qzBlock>> cards;
    double top = drawText ? drawText->y + drawText->textHeight() + 50 * s() : 100 * s();
    for (size_t i = 0; i < texts.size() && gameOn; ++i) {
        auto card = std::make_shared<qzBlock>(main, texts[i], true, this);
        card->x = 20 * s();
        card->y = top;
        top += card->cardHeight() + 20 * s();
        card->alpha = 0;
        // Card 0 starts at 1.2 s and takes 0.5 s; card 2 starts at 2.4 s and takes 0.9 s.
        scheduler().tween(card, 0.5 + 0.2 * double(i)).delay(1.2 + 0.6 * double(i)).to(rt::TweenProp::Alpha, 1).onStart([this] { showBlock(); });
        addChild(card);
        listenToCard(card);
        // The card holds this listener, so capturing a shared pointer to it would keep the card
        // alive through itself.
        std::weak_ptr<qzBlock> weak = card;
        card->addTouchListener(rt::TouchType::Tap, [this, weak](rt::TouchEvent&) {
            if (auto c = weak.lock())
                tapHandler(c);
        });
        blocks.push_back(card);
        mc = card;
        cards.push_back(card);
    }
    return cards;
}

// Clearing gameOn makes onSelectApproach() ignore further picks. A correct card that was not
// chosen outlasts this call, as clearAllBlocks() passes it over.
void qzGame::endChoice(const std::shared_ptr<qzBlock>& chosen)
{
    remove(chosen);
    clearAllBlocks();
    gameOn = false;
}

// Used after a wrong pick: the right card is tinted within 0.3 s and removed after 1 s, well
// before the memory game hands over at 3 s.
void qzGame::highlightCorrectBlock()
{
    for (auto& card : blocks) {
        if (!card->isCorrectPositive)
            continue;
        scheduler().tween(card->bg(), 0.3).tint(qzBlock::kCorrectColor, 1);
        std::weak_ptr<qzBlock> weak = card;
        scheduler().delayedCall(weakSelf(), 1, [this, weak] {
            if (auto c = weak.lock())
                removeHighLightedBlock(c);
        });
    }
}

void qzGame::removeHighLightedBlock(const std::shared_ptr<qzBlock>& card)
{
    main.playSound("mutedring", 0.6);
    remove(card);
}

void qzGame::clearAllBlocks()
{
    for (auto& card : blocks)
        if (!card->isCorrectPositive)
            remove(card);
}

} // namespace qz
