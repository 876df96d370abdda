/*
 * Offers statements from the bank of the level just played as cards and stores the chosen one in
 * the toolbox. prepare() lays out icon, message and cards; a pick reaches onSelectApproach(),
 * which records it, schedules the end of the round and only then clears the cards through
 * endChoice(). The gameOn flag lets a single pick count.
 */
#include "qzGameSelectToolbox.h"

#include "art/qzIconToolbox.h"
#include "rounds/qzBlock.h"
#include "runtime/Device.h"
#include "state/qzAppState.h"
#include "ui/RoundResult.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

namespace qz {

void qzGameSelectToolbox::prepare()
{
    prepareSelection();
    icon = art::makeQzIconToolbox(main.artLibrary());
    icon->name = "icon";
    icon->scaleX = icon->scaleY = s();
    icon->x = W() / 2;
    icon->y = H() / 8;
    icon->alpha = 0;
    addChild(icon);
    scheduler().tween(icon, 1).to(rt::TweenProp::Alpha, 1);
    createMessage("tip toolbox");

    // A copy, so cutting and shuffling leave the bank as it is. A bank of five gives its first
    // three statements, and four cards with "none".
    std::vector<std::string> offers = main.appState().gameCorrectSentencesBank;
    if (offers.size() > 3)
        offers.resize(3);
    qzUtils::arrayShuffle(main.runtime().random, offers);
    qzUtils::arrayShuffle(main.runtime().random, offers);
    // Added after the shuffling so that it stays last, where cards.back() finds it.
    offers.push_back(main.getAppText("toolbox none", true));
    auto cards = createOfferBlocks(offers);
    if (!cards.empty())
        cards.back()->isNone = true;

    gameStartTime = nowMs();
    main.playSound("harp", 1);
    main.moveMenuButtonToTop();
}

void qzGameSelectToolbox::onSelectApproach(const std::shared_ptr<qzBlock>& card)
{
    if (!gameOn)
        return;
    if (card->isNone) {
        updateMessage("toolbox sel none");
        if (icon)
            icon->removeFromParent();
    } else {
        updateMessage("toolbox select");
        // As written, not as the card shows it: the toolbox level deals it again as a statement.
        main.appState().addToolboxStatement(card->origTxt);
    }
    trackBlock("toolbox");
    main.sendDailyCorrectStatementPush(card->txt);
    main.playSound("toolbox-add", 0.6);
    scheduler().delayedCall(weakSelf(), 1.5, [this] { main.endGame(*this, RoundResult {}); });
    endChoice(card);
}

} // namespace qz
