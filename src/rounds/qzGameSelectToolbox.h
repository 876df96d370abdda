#pragma once
// The toolbox game after a won level: up to three of the helpful statements the user just pulled
// in, and a "none" option. The chosen statement goes into the personal toolbox, from which toolbox
// levels later draw.
#include "rounds/qzGame.h"

namespace qz {

class qzGameSelectToolbox : public qzGame {
public:
    explicit qzGameSelectToolbox(qzScreenHost& main) : qzGame(main, "toolboxgame") { }
    Kind kind() const override { return Kind::Toolbox; }

    void prepare() override;
    void onSelectApproach(const std::shared_ptr<qzBlock>& card) override;

    std::shared_ptr<rt::DisplayObject> icon;
};

} // namespace qz
