#pragma once
// The mood check-in's row of five faces, from very sad on the left to beaming on the right, each
// in its own colour from a soft red to a soft green, so the scale reads at a glance.
//
//   origin  the row's centre (the screen centres it on the stage, scaled by s)
//   size    about 588 x 100 design units (x -294..294, y -50..50)
//   parts   e1..e5  one clip per face, the mood value in its name: e1 very low, e2 low,
//                   e3 neutral, e4 good, e5 very good. Each is centred on its own origin (so it
//                   grows about its middle), kEmojiFaceSize across, kEmojiSpacing apart, and is
//                   itself the target of touches on it (touchChildren off); part "face" inside
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr int kEmojiFaces = 5;
inline constexpr double kEmojiFaceSize = 100;
inline constexpr double kEmojiSpacing = 122;

std::shared_ptr<rt::Clip> makeQzEmojiRow(const ArtLibrary& library);

} // namespace art
