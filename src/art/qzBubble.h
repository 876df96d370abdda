#pragma once
// One bubble of the waves round: a faint white disc with a bright glint, drawn as shapes so it
// can grow every frame without re-rasterising artwork.
//
//   origin  the bubble's centre
//   size    20 x 20 design units (the round grows it to up to 10·s while it fades)
//   parts   art (the disc and glint)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kBubbleRadius = 10;

std::shared_ptr<rt::Clip> makeQzBubble(const ArtLibrary& library);

} // namespace art
