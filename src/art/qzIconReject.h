#pragma once
// Hint icon of the block round for "throw the card up to reject it": two chevrons that point up
// above a ring with a cross, white on the round's coloured background. The mirror image of
// qzIconAccept, so the pair reads as "down: yes, up: no".
//
//   origin  the icon's centre
//   size    170 x 230 design units (kIconHintWidth x kIconHintHeight; the round shows it at 0.6·s
//           centred at (W/2, H/5))
//   parts   icon (the artwork)
//   frames  none
#include "ArtLibrary.h"
#include "qzIconAccept.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

std::shared_ptr<rt::Clip> makeQzIconReject(const ArtLibrary& library);

} // namespace art
