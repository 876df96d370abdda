#pragma once
// The onboarding page: two statement cards, a bright one being pulled down with a check and a
// grey one flying up with a cross, above the welcome text and the button, on a calm green page.
//
//   origin  the page's centre (the screen puts it at the stage's centre, scaled by s)
//   size    640 x 1136 design units for bg; the content stays within y -420..395 so it fits
//           stages as short as a 4:3 tablet's (853 units at s)
//   parts   bg       the page background, centred on the origin; stretch it to the stage by its
//                    width and height
//           art      the cards illustration (y -420..-120)
//           tf_0_sp  text field, the welcome text (HTML allowed): white, 32 units, centred,
//                    wrapping, x -280..280, top at y -95
//           b_next   empty placeholder at (0, kOnboardButtonTop): the screen puts its qzButton
//                    into it (top edge at the placeholder, centred by the button's centerOnStage)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>

namespace art {

inline constexpr double kOnboardButtonTop = 320;

std::shared_ptr<rt::Clip> makeQzOnboard(const ArtLibrary& library);

} // namespace art
