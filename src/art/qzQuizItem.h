#pragma once
// One answer option of the quiz round: a white rounded tile with the option's number, or a
// picture in its place, and the option's label below it.
//
//   origin  the top centre of the tile (the round puts it at the option's horizontal centre)
//   size    140 units wide (x -70..70, the label's width): the tile is 120 x 126 (with its
//           shadow), the label below it from y 132 down; the round scales the item to its option
//           width
//   parts   tile         the tile
//           num          text field, the option's number: dark, 56 units, centred on the tile
//           txt          text field, the label: dark, 18 units, centred, wrapping, x -70..70
//                        from y 132
//           pic_<label>  one picture per picture frame, centred on the tile
//   frames  1 "plain": tile, num and txt (the number look);
//           then one frame per picture, showing tile, its picture and txt (no number), labelled
//           (a level names one of these in an option's "as opt k icon" column):
//             face1 face2 face3 face4 face5  faces from very sad (1) to very happy (5)
//             check cross                    a green check, an orange cross
//             heart star                     a red heart, a gold star
//             sun cloud rain                 weather: sunny, cloudy, rainy
#include "ArtLibrary.h"
#include "runtime/Clip.h"

#include <memory>
#include <string>
#include <vector>

namespace art {

// The picture frame labels, in frame order (frames 2, 3, ...).
const std::vector<std::string>& quizPictureLabels();

std::shared_ptr<rt::Clip> makeQzQuizItem(const ArtLibrary& library);

} // namespace art
