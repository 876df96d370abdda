#pragma once
// The intake view's layout: a title, the name on a white input box, the age between a minus and
// a plus button on a white disc, and a row of three gender buttons, in white text for the
// screen's green background (the screen draws the background itself).
//
//   origin  the top-left corner of the 640-unit layout (the screen scales it by s)
//   size    640 x 756 design units (content y 90..756), so it fits a 4:3 tablet's 853 units
//   parts   Text fields (white, centred, wrapping, x 40..600 unless said otherwise):
//             title         34 units, from y 90
//             title_name    28 units, from y 236
//             fullname      editable, single line, dark 32 units, x 110..530 from y 294, on a
//                           white box (part name_box, shown only while fullname is shown); at
//                           most 30 characters
//             title_age     28 units, from y 400
//             age           dark 40 units, centred on the white disc at kAgeCentre (part age_disc,
//                           124 across; three digits fit)
//             title_gender  28 units, from y 586
//           Button placeholders, empty: the screen puts a qzButton into each, labelled with
//           re-centring, so each stays centred where a kIntakeButtonWidth-wide button placed at
//           the placeholder is centred (top edge at the placeholder):
//             b1 (minus) centred on x 160, b2 (plus) on x 480, level with the disc
//             b_male on x 120, b_female on x 320, b_other on x 520, top at y 676 (room for a
//             two-line gender title)
//   frames  none
#include "ArtLibrary.h"
#include "runtime/Clip.h"
#include "runtime/Geometry.h"

#include <memory>

namespace art {

inline constexpr double kIntakeButtonWidth = 148.75; // the push button's background as drawn
inline constexpr double kIntakeButtonHeight = 74;
inline constexpr rt::Point kAgeCentre { 320, 504 };
inline constexpr double kIntakeLayoutHeight = 756; // from the layout's top to the buttons' bottom

std::shared_ptr<rt::Clip> makeQzAgeGenderView(const ArtLibrary& library);

} // namespace art
