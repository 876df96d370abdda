#pragma once
// The toolbox emblem of the toolbox game: a warm orange toolbox with a white heart on its front
// and a pencil and a blue tool peeking out, where the chosen statements are kept.
//
//   origin  the emblem's centre (the round centres it horizontally at H/8, scaled by s)
//   size    160 x 140 design units
//   parts   art (the emblem)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

std::shared_ptr<rt::Clip> makeQzIconToolbox(const ArtLibrary& library);

} // namespace art
