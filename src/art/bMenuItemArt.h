#pragma once
// One entry of the main menu and of the language menu: a full-width bar with an icon at its
// leading edge and a white label beside it. Every entry that has a look of its own has a frame
// labelled with its entry name; all others show "b generic".
//
//   origin  the top-left corner; the bar is kBMenuItemWidth x kBMenuItemHeight design units, as
//           high as the menu button, so a column of entries scaled like the button lines up
//           under it
//   parts   bg    clip, the bar: fill (a kBMenuItemColor rectangle from (0, 0), which the menu
//                 stretches to the stage's width by the bg's width) and line (a faint separator
//                 along its bottom edge). The menus tint bg and flash fill.
//           icon_<look>  one white icon per look, centred at (kBMenuItemHeight / 2,
//                 kBMenuItemHeight / 2): map, sound_on, sound_off, lang_on, lang_off, gender,
//                 toolbox, push, tutorial, survey, about, send, rate, generic
//           txt   text field, the label: white, 34 units, one line, left-aligned from
//                 x = kBMenuItemTextLeft, centred on the bar's middle
//   frames  "b map", "b sound on", "b sound off", "b lang on", "b lang off", "b gender",
//           "b toolbox", "b push on", "b tutorial", "b survey", "b about", "b send", "b rate",
//           "b generic": each shows bg, its own icon and txt
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace art {

inline constexpr double kBMenuItemHeight = 90;
inline constexpr double kBMenuItemWidth = 640;
inline constexpr double kBMenuItemTextLeft = 100;
inline constexpr uint32_t kBMenuItemColor = 0x7B5C8E;

// The frame labels of the entries that have a look of their own, "b generic" last.
const std::vector<std::string>& bMenuItemLooks();

std::shared_ptr<rt::Clip> makeBMenuItem(const ArtLibrary& library);

} // namespace art
