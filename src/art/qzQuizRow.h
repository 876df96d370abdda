#pragma once
// The quiz round's statement: the statement on a white card that grows with its text, in the
// game's statement font, like the cards of the other rounds.
//
//   origin  the top centre of the card (the round puts it at the screen's centre line)
//   size    572 units wide (x -286..286); as tall as the statement's lines plus 16 units of card
//           above and below them and a 6-unit shadow, so the row's height can be read to place
//           the options
//   parts   card       the white card, fitted to the statement's lines on every draw
//           statement  text field: dark, 30 units, centred, wrapping, x -270..270 from y 16;
//                      the card follows its text (a height the round gives the field only adds
//                      room below the card)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

std::shared_ptr<rt::Clip> makeQzQuizRow(const ArtLibrary& library);

} // namespace art
