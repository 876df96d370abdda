#pragma once
// What a round hands to the flow, once, when it ends (qzScreenHost::endGame). The flow keeps the
// level's result from it, judges the stars by the level's limits and records it; the result view
// shows what the flow judged. A selection round after a won level adds its crown to the result of
// the round before it.
//
// An assessment's score is not part of it: it is stored the moment the assessment reaches its
// goal (qzScreenHost::setAssessmentScore), before the last card's research record, which carries it.

namespace qz {

struct RoundResult {
    // The round's own time, seconds; the flow counts its whole seconds (not a number counts 0).
    double seconds = 0;
    // A waves round the user skipped: the level shows one star.
    bool skipped = false;
    // A memory round's choice: the statement shown earlier was picked.
    bool crown = false;
};

} // namespace qz
