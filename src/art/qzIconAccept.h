#pragma once
// Hint icon of the block round for "pull the card down to accept it": a ring with a check mark
// above two chevrons that point down, white on the round's coloured background.
//
//   origin  the icon's centre
//   size    170 x 230 design units (the round shows it at 0.6·s centred at (W/2, 4H/5))
//   parts   icon (the artwork)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kIconHintWidth = 170;
inline constexpr double kIconHintHeight = 230;

std::shared_ptr<rt::Clip> makeQzIconAccept(const ArtLibrary& library);

} // namespace art
