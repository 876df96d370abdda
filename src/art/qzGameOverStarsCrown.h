#pragma once
// The result view of a won level: a crown above three stars, the middle star larger and higher.
// Made to be shown on the round's green win background at 2.5·s.
//
//   origin  the visual centre of crown and stars together
//   size    about 200 x 140 view units (x -100..100, y -69..69); at 2.5·s that is 500·s wide
//   parts   crown   the crown artwork, centred at kGameOverCrownPosition (no frames)
//           star1   left star, centred at (-kGameOverSideStarX, kGameOverSideStarY)
//           star2   middle star, centred at kGameOverStar2Position; the OK button goes 100 view
//                   units below it
//           star3   right star, centred at (kGameOverSideStarX, kGameOverSideStarY)
//   frames  none on the view; each star is a clip with frame 1 "off" (the unearned look: a pale
//           outline) and frame 2 "on" (warm gold with a soft glow)
#include "ArtLibrary.h"
#include "runtime/Clip.h"
#include "runtime/Geometry.h"

#include <memory>

namespace art {

inline constexpr rt::Point kGameOverStar2Position { 0, 23 };
inline constexpr double kGameOverSideStarX = 68;
inline constexpr double kGameOverSideStarY = 37;
inline constexpr rt::Point kGameOverCrownPosition { 0, -39 };

std::shared_ptr<rt::Clip> makeQzGameOverStarsCrown(const ArtLibrary& library);

} // namespace art
