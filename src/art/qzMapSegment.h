#pragma once
// One level's slot on the map: a full-width band in the level's colour with the level's dot in the
// middle, its stars in an arc above the dot, the crown as a badge on the dot, the level name to
// the left and, for assessment levels, a result scale in place of the stars. A faint path of
// small circles runs through the dots, so stacked segments read as one road.
//
//   origin  the top-left corner of the slot
//   size    640 x 300 map units (one slot; kMapSegmentHeight); the dot is centred at kMapDotCentre
//   parts   bg          clip, the band (a white rectangle 0..640 x -1..301, overlapping its
//                       neighbours by a unit against seams); paint it with a colour transform
//           road        the path circles, translucent white
//           txt         text field, the level name: white, 30 units, right-aligned in x 16..230,
//                       its lines centred vertically on the dot (three fit)
//           star1..3    clips, frame 1 "off" (pale outline), frame 2 "on" (gold)
//           crown       the crown badge at the dot's lower right (no frames)
//           colorscale  clip, kMapScaleCells cells above the dot; frames 1..16 mark the result's
//                       cell, frame 17 "off" shows the scale faded without a mark; contains
//                       `scale` (the framed cells; its drawing starts at its own x = 0, so
//                       mirroring it by scaleX -1 and x + its width keeps it in place) and
//                       `mark` (over the marked cell). The cells span x 224..416 of the segment.
//           dot         clip, the level marker; takes touches as a whole (touchChildren off).
//                       Frames "minor", "major", "assessment", "locked", "selected" change only
//                       the disc (and the colour of num/asicon): they leave num's text and
//                       asicon's visibility to the map. Contains
//             dot/num     text field, the level number, centred on the dot (dark, 44 units)
//             dot/asicon  clip, the assessment sign drawn inside the disc
#include "ArtLibrary.h"
#include "runtime/Clip.h"
#include "runtime/Geometry.h"

#include <memory>

namespace art {

inline constexpr double kMapSegmentWidth = 640;
inline constexpr double kMapSegmentHeight = 300;
inline constexpr rt::Point kMapDotCentre { 320, 160 };
inline constexpr int kMapScaleCells = 16;
inline constexpr double kMapScaleWidth = 192;

std::shared_ptr<rt::Clip> makeQzMapSegment(const ArtLibrary& library);

} // namespace art
