#pragma once
// The assessment round's side arrow: a white chevron pointing right on a faint rounded pill, a
// tap target beside the answer lane. The left arrow is the same clip mirrored (scaleX -1).
//
//   origin  the arrow's centre (on its centre line, so mirroring keeps it in place)
//   size    70 x 110 units (kArrowWidth x kArrowHeight). The round places it unscaled, which
//           gives a 70-pixel target on any stage; scale it by s to keep it the same size
//           relative to the lane on large stages.
//   parts   art (the pill and chevron)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kArrowWidth = 70;
inline constexpr double kArrowHeight = 110;

std::shared_ptr<rt::Clip> makeQzArrow(const ArtLibrary& library);

} // namespace art
