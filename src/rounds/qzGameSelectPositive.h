#pragma once
// The memory game after a won level: one helpful statement the user pulled in during the level
// and two of the level's that were not shown. Picking the one that was shown wins the crown.
#include "rounds/qzGame.h"

namespace qz {

class qzGameSelectPositive : public qzGame {
public:
    explicit qzGameSelectPositive(qzScreenHost& main) : qzGame(main, "memorygame") { }
    Kind kind() const override { return Kind::Memory; }

    // Draws of the level's statements tried for each wrong offer.
    static constexpr int kDrawsPerOffer = 8;

    void prepare() override;
    void onSelectApproach(const std::shared_ptr<qzBlock>& card) override;

private:
    // The choice (or the lack of one) goes to the flow, which shows the level's result.
    void handOver();
};

} // namespace qz
