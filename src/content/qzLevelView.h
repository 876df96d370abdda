#pragma once
// The cells of one level that the level flow and the map decide by, read once when the levels
// arrive: numbers as numbers, the colour as a colour, yes/no cells as flags. Cells that are shown
// as they are (tips, feedback texts, quiz options) stay with getLevelData.
//
// A cell that is missing, empty or malformed reads as the lookups say: a number that is not a
// number (NaN, which compares false), black for a colour, "no" for a flag.
#include "content/LevelRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qz {

struct LevelView {
    // "level name"; empty when not set.
    std::string name;
    // "color" as RRGGBB; black when it is no colour.
    uint32_t color = 0;
    // "game type" as written (the round is chosen by it exactly); a marker when not set.
    std::string gameType = kNullCell;
    // "is assessment" is yes, or "game type" is assessment, in any case.
    bool assessment = false;
    // "end game" as written; a marker when not set.
    std::string endGame = kNullCell;
    // The record has a "1 star" column, whatever its value: on the gateway path, that its full
    // data has arrived.
    bool hasStarColumn = false;
    // "1 star", "2 star", "3 star": the seconds under which each star is won.
    std::array<double, 3> starLimits;
    // "is major", "is relevancy", "invert scores": yes in any case.
    bool major = false;
    bool asksRelevancy = false;
    bool invertScores = false;
    // "relevancy group", when the level belongs to one (its cell is neither missing nor empty; a
    // quoted empty cell names the group "").
    bool inRelevancyGroup = false;
    std::string relevancyGroup;
    // "as range": its first and last numbers, the ends of the assessment's scale.
    double rangeFirst;
    double rangeLast;
    // "as show feedback" is anything but "no".
    bool showFeedback = true;
    // "as score mid" holds text: the feedback comes in five bands, whose lower bounds are the
    // first five numbers of "as score range".
    bool scoreBands = false;
    std::vector<double> scoreBounds;

    LevelView();
    // The view of one record; a level without a record reads as all cells missing.
    static LevelView read(const LevelRecord& record);
    // Stars for a time in seconds: one for each limit above it.
    int starsFor(double seconds) const;
};

} // namespace qz
