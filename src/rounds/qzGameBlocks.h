#pragma once
// The block round of "blocks" levels: compact cards that fit their text, and no touch feedback on
// a held card. Everything else is the plain block round.
#include "rounds/qzGame.h"

namespace qz {

class qzGameBlocks : public qzGame {
public:
    using qzGame::qzGame;
    Kind kind() const override { return Kind::Blocks; }
};

} // namespace qz
