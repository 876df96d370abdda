#pragma once
// Calm water for the waves round: three translucent white wave layers over the level's colour,
// the back one tallest, widest and faintest, the front one lowest and brightest. Each layer rolls
// sideways by exactly one wavelength per cycle (the back and front ones to the left, the middle
// one to the right) and bobs gently, so playing its frames in a loop never jumps.
//
//   origin  the middle of the screen's bottom edge (the round puts it at (W/2, H), scaled by s)
//   size    640 units wide (x -320..320, always covered), up to kWavesHeight above the origin and
//           10 below it
//   parts   w1, w2, w3  the layers, back to front; each a clip of kWaveFrames frames making one
//                       cycle (play a layer at kWaveFrames / P frames per second for a cycle of P
//                       seconds); part "water" inside
//   frames  none on qzWaves itself
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr int kWaveFrames = 360;
inline constexpr double kWavesHeight = 362;

std::shared_ptr<rt::Clip> makeQzWaves(const ArtLibrary& library);

} // namespace art
