#include "qzGameSelectPositive.h"

#include "rounds/qzBlock.h"
#include "runtime/Device.h"
#include "state/qzAppState.h"
#include "ui/RoundResult.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>

namespace qz {

void qzGameSelectPositive::prepare()
{
    prepareSelection();
    createMessage("tip wingame");
    const std::vector<std::string>& bank = main.appState().gameCorrectSentencesBank;
    rt::Random& random = main.runtime().random;
    if (bank.empty()) {
        // No helpful statement was pulled in (the level had none), so there is nothing to
        // remember: the round goes straight to its result, without a crown.
        main.logC("Memory game: the level cleared no helpful statement; the result follows without a choice.");
        gameOn = false;
        m_crown = false;
        scheduler().delayedCall(weakSelf(), 1.5, [this] { handOver(); });
        gameStartTime = nowMs();
        return;
    }
    struct Offer {
        std::string text;
        bool shown;
    };
    std::vector<Offer> offers { { bank[size_t(random.nextInt(int(bank.size())))], true } };
    // Once a level's statements have all been shown they are dealt again, and a draw can then give
    // the shown one (or one already offered) once more: it would be a "wrong" card that is right.
    // Such draws are put aside; an offer that finds no other statement in a few draws is left out.
    for (int i = 0; i < 2; ++i) {
        for (int draw = 0; draw < kDrawsPerOffer; ++draw) {
            std::string text = main.getThought(true);
            bool repeated = std::any_of(offers.begin(), offers.end(), [&](const Offer& o) { return o.text == text; });
            if (!text.empty() && !repeated) {
                offers.push_back({ std::move(text), false });
                break;
            }
        }
    }
    qzUtils::arrayShuffle(random, offers);
    std::vector<std::string> texts;
    for (auto& offer : offers)
        texts.push_back(offer.text);
    auto cards = createOfferBlocks(texts);
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->isCorrectPositive = offers[i].shown;

    gameStartTime = nowMs();
    main.playSound("alert", 1);
    main.moveMenuButtonToTop();
}

void qzGameSelectPositive::onSelectApproach(const std::shared_ptr<qzBlock>& card)
{
    if (!gameOn)
        return;
    if (card->isCorrectPositive) {
        updateMessage("crown won");
        m_crown = true;
        main.sendDailyCorrectStatementPush(card->txt);
        main.playSound("crown-win", 0.6);
        scheduler().delayedCall(weakSelf(), 1.5, [this] { handOver(); });
    } else {
        highlightCorrectBlock();
        updateMessage("crown miss");
        m_crown = false;
        main.playSound("fail", 0.6);
        scheduler().delayedCall(weakSelf(), 3, [this] { handOver(); });
    }
    trackBlock("memory");
    endChoice(card);
}

void qzGameSelectPositive::handOver() { main.endGame(*this, RoundResult { .crown = m_crown }); }

} // namespace qz
