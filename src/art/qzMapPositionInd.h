#pragma once
// The map's "you are here" tag: a white pill with the play label and an orange play sign, with a
// small pointer on its left that points at the current level's dot.
//
//   origin  the anchor the map places: at (350, 183) relative to a segment's origin the pointer
//           touches the right edge of that segment's dot and the pill sits level with the dot
//   size    about 230 x 76 map units, drawn in x 30..260, y -61..15 around the origin; the pill
//           itself spans x 44..244 and is centred on y = kMapIndicatorMiddleY
//   parts   art  the pill and play sign
//           txt  text field, the play label: dark, 30 units, one line, centred in x 58..182
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kMapIndicatorMiddleY = -23;

std::shared_ptr<rt::Clip> makeQzMapPositionInd(const ArtLibrary& library);

} // namespace art
