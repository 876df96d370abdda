#pragma once
// The menu button's artwork: a round "three lines" sign on a faint dark disc (readable on every
// level colour) that turns into a close cross beside the menu's title while a menu is open.
//
//   origin  the top-left corner; the button is kBMenuSize x kBMenuSize design units when closed
//   parts   bg    clip, a square kBMenuSize wide in the menu's backdrop colour (kBMenuBackdrop),
//                 centred on its own origin and placed at (kBMenuSize / 2, kBMenuSize / 2): the
//                 menu stretches it over the stage by its width, height, x and y, and it stays
//                 centred on the point it is put at. Nothing else of the clip lies outside it, so
//                 the closed button's height is the bg's.
//           open  the "three lines" sign (shown in "off")
//           close the cross (shown in "on")
//           txt   text field, the menu's title: white, 34 units, one line, left-aligned from
//                 x = kBMenuSize, level with the cross (shown in "on")
//   frames  1 "off" (closed: bg, open), 2 "on" (a menu is open: bg, close, txt)
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <cstdint>
#include <memory>

namespace art {

inline constexpr double kBMenuSize = 90;
inline constexpr uint32_t kBMenuBackdrop = 0x2F2933;

std::shared_ptr<rt::Clip> makeBMenu(const ArtLibrary& library);

} // namespace art
