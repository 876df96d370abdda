#pragma once
// The marker over the user's cell on the assessment result scale: a white speech pill with its
// label whose pointer ends at the origin.
//
//   origin  the tip of the pointer; everything is drawn above it (the scale puts the origin at
//           the centre of the score's cell, just above the cells)
//   size    180 x 84 design units, x -90..90, y -80..4; scale it by s with the dialog
//   parts   art  the pill and pointer
//           txt  text field, the label: dark, 28 units, one line, centred in x -75..75 on the
//                pill (y = kIndicatorLabelY)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kIndicatorLabelY = -47;

std::shared_ptr<rt::Clip> makeQzAssessmentIndicator(const ArtLibrary& library);

} // namespace art
