#pragma once
// The answer row of the "did this theme feel relevant?" question: a yes button with a check mark
// and a no button with a cross, white pills that turn gold while pressed. They carry no text, so
// the row reads the same in every language.
//
//   origin  the row's centre (both buttons' middle line); the row is shown at s
//   size    330 x 90 design units (x -165..165, y -45..45)
//   parts   b_yes  the yes button, centred at (-kRelevancyButtonX, 0), left
//           b_no   the no button, centred at (kRelevancyButtonX, 0), right
//           Each button is a clip that is itself the target of touches on it (touchChildren off),
//           150 x 90 units.
//   frames  none on the row; each button has frame 1 "off" (at rest) and frame 2 "on" (pressed)
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kRelevancyButtonX = 90;
inline constexpr double kRelevancyButtonWidth = 150;
inline constexpr double kRelevancyButtonHeight = 90;

std::shared_ptr<rt::Clip> makeQzRelevancyRow(const ArtLibrary& library);

} // namespace art
