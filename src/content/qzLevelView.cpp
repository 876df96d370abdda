/*
 * Turns the text cells of one level record into typed values, so that later decisions need no
 * string handling. The read function takes each cell through one lookup and converts it by kind,
 * and starsFor then compares a time with the limits stored there.
 */
#include "content/qzLevelView.h"

#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "runtime/AsciiCase.h"

#include <cmath>
#include <limits>

namespace qz {

namespace {

// Stands for a number not given: every ordering comparison with it is false.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr size_t kScoreBands = 5;

bool isMarker(const std::string& cell) { return cell == kNullCell || cell == kEmptyCell; }

bool holdsText(const std::string& cell) { return !cell.empty() && !isMarker(cell); }

bool isYes(const std::string& cell) { return rt::equalsIgnoringAsciiCase(cell, "yes"); }

} // namespace

LevelView::LevelView()
    : starLimits { kNotANumber, kNotANumber, kNotANumber }
    , rangeFirst(kNotANumber)
    , rangeLast(kNotANumber)
{
}

LevelView LevelView::read(const LevelRecord& record)
{
    auto cell = [&](const char* column) { return levelCell(record, column); };
    LevelView view;
    const std::string name = cell("level name");
    view.name = isMarker(name) ? std::string() : name;
    view.color = cellColour(cell("color"), 0x000000);
    view.gameType = cell("game type");
    view.assessment = isYes(cell("is assessment")) || rt::equalsIgnoringAsciiCase(view.gameType, "assessment");
    view.endGame = cell("end game");
    view.hasStarColumn = record.count("1 star") > 0;
    view.starLimits = { cellNumber(cell("1 star")), cellNumber(cell("2 star")), cellNumber(cell("3 star")) };
    view.major = isYes(cell("is major"));
    view.asksRelevancy = isYes(cell("is relevancy"));
    view.invertScores = isYes(cell("invert scores"));
    const std::string group = cell("relevancy group");
    view.inRelevancyGroup = !isMarker(group);
    view.relevancyGroup = view.inRelevancyGroup ? group : std::string();
    // A cell without commas is both ends at once.
    const std::vector<std::string> ends = splitAtCommas(cell("as range"));
    // Only the outer parts count: "1,2,5" gives 1 and 5, and "7" gives 7 twice.
    view.rangeFirst = cellNumber(ends.front());
    view.rangeLast = cellNumber(ends.back());
    // Unlike the yes flags this compares exactly, so "No" or a missing cell leaves the feedback
    // on.
    view.showFeedback = cell("as show feedback") != "no";
    view.scoreBands = holdsText(cell("as score mid"));
    for (const std::string& bound : splitAtCommas(cell("as score range"))) {
        if (view.scoreBounds.size() == kScoreBands)
            break;
        // A malformed bound is still pushed, as NaN, so the later ones keep their places; fewer
        // parts leave fewer than five bounds.
        view.scoreBounds.push_back(cellNumber(bound));
    }
    return view;
}

int LevelView::starsFor(double seconds) const
{
    // With limits 30, 20 and 10, 15 seconds gives two stars; exactly 10 also gives two, since a
    // limit must be strictly above the time.
    int stars = 0;
    for (double limit : starLimits)
        // A limit that is not a number compares false and gives no star.
        if (limit > seconds)
            ++stars;
    return stars;
}

} // namespace qz
