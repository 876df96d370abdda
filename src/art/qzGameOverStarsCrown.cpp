/*
 * Assembles the win view from a crown image and three two-state stars, placed by the header's
 * position constants.
 */
#include "qzGameOverStarsCrown.h"

#include "ClipFactory.h"

namespace art {

namespace {

constexpr double kSideStarSize = 64;
constexpr double kMiddleStarSize = 80;
constexpr double kCrownWidth = 76;
// Multiplying first keeps the sum in doubles, about 59.7; 110 / 140 on its own would be integer
// division and give 0.
constexpr double kCrownHeight = kCrownWidth * 110 / 140; // the artwork's aspect

// Both looks are centred on the star's own origin, so switching state or scaling the star leaves
// its centre at the given point.
std::shared_ptr<rt::Clip> makeStar(const ArtLibrary& library, const char* name, double size, rt::Point at)
{
    auto star = makeStateClip(name, {
        { "off", library.centredImage("result_star_off", size, size) },
        { "on", library.centredImage("result_star_on", size, size) },
    });
    star->x = at.x;
    star->y = at.y;
    return star;
}

} // namespace

std::shared_ptr<rt::Clip> makeQzGameOverStarsCrown(const ArtLibrary& library)
{
    auto crown = library.centredImage("result_crown", kCrownWidth, kCrownHeight);
    crown->x = kGameOverCrownPosition.x;
    crown->y = kGameOverCrownPosition.y;
    return makeClip("qzGameOverStarsCrown", {
        { "crown", crown },
        { "star1", makeStar(library, "star1", kSideStarSize, { -kGameOverSideStarX, kGameOverSideStarY }) },
        { "star3", makeStar(library, "star3", kSideStarSize, { kGameOverSideStarX, kGameOverSideStarY }) },
        { "star2", makeStar(library, "star2", kMiddleStarSize, kGameOverStar2Position) },
    });
}

} // namespace art
