#pragma once
// The five tutorial pages on the calm green page background, each an explanation at the top, a
// picture of statement cards in the middle and the button below:
//   page 1  a negative and a positive statement card, marked with a cross and a check
//   page 2  a negative card with an arrow up: throw it away
//   page 3  a positive card with an arrow down: pull it towards you
//   page 4  a positive card and three gold stars: quick answers earn stars
//   page 5  three numbered panels for three closing points
//
//   origin  the page's centre (the screen centres it on the stage and scales it by s)
//   size    640 x 1136 design units for bg; the content stays within y -420..395 so it fits
//           stages as short as a 4:3 tablet's
//   parts   bg        the page background, centred on the origin; stretch it by width and height
//           b_next    empty placeholder at (0, kTutorialButtonTop): the screen puts its qzButton
//                     into it (top edge at the placeholder, centred by centerOnStage)
//           page1..page5  the pictures of each page
//           Text fields, each filled by the screen with the app text of its own name:
//             tf_N_sp (N = 1..5)  the page's explanation: white, 32 units, centred, wrapping,
//                                 x -280..280 from y -410 (up to four lines)
//             tf_1_neg, tf_2_neg  statements on negative cards (statement font, dark, centred)
//             tf_1_pos, tf_3_pos, tf_4_pos  statements on positive cards
//             tf_4_sp_2           a second explanation below page 4's stars
//             tf_5_1, tf_5_2, tf_5_3  the texts of page 5's panels (white, 28 units, centred)
//   frames  1..5 labelled "page1".."page5"; each shows bg, b_next, its picture and its fields
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>
#include <string>
#include <vector>

namespace art {

inline constexpr double kTutorialButtonTop = 320;
inline constexpr int kTutorialPages = 5;

// The text fields of a page (1..5), in the order of the table above.
const std::vector<std::string>& tutorialTextFields(int page);

std::shared_ptr<rt::Clip> makeQzTutorial(const ArtLibrary& library);
// The same with the last page's numbered badges on the right of their rows (badge_1..3 in the
// page's picture), for right-to-left languages.
std::shared_ptr<rt::Clip> makeQzTutorialFor(const ArtLibrary& library, bool rightToLeft);

} // namespace art
