#pragma once
// The marker over the user's cell on the assessment result scale: a white speech pill with its
// label whose pointer ends at the origin.
//
//   origin  the tip of the pointer; everything is drawn above it (the scale puts the origin at
//           the centre of the score's cell, just above the cells)
//   size    180 x 84 design units, x -90..90, y -80..4; scale it by s with the dialog
//   parts   pointer  the triangle from the pill down to the tip
//           art  the pill
//           txt  text field, the label: dark, 28 units, one line, centred in x -75..75 on the
//                pill (y = kIndicatorLabelY)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kIndicatorLabelY = -47;
inline constexpr double kIndicatorHalfWidth = 90;
inline constexpr double kIndicatorPointerHalfWidth = 14;
inline constexpr double kIndicatorTextLeft = -75;

std::shared_ptr<rt::Clip> makeQzAssessmentIndicator(const ArtLibrary& library);
// Slides the pill and its label sideways, the tip staying put, so that the marker standing at
// finalX (in its parent's space) lies within left..right.
void keepIndicatorInside(rt::Clip& indicator, double finalX, double left, double right);

} // namespace art
