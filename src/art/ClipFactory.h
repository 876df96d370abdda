#pragma once
// Building artwork clips for screens: parts (shapes, SVG images, text, other clips) under names,
// and the frames that show them.
//
//   auto dot = art::makeStateClip("dot", {
//       { "locked", lockedDot }, // e.g. a grey rt::Shape circle
//       { "open", library.centredImage("map_dot", 48, 48) },
//   });
//   dot->gotoFrame("open");
#include "runtime/Clip.h"

#include <memory>
#include <string>
#include <vector>

namespace art {

struct Part {
    std::string name;
    rt::DisplayObjectPtr object;
};

// Parts are added bottom to top; with frames, the clip shows frame 1.
std::shared_ptr<rt::Clip> makeClip(std::string name, std::vector<Part> parts, std::vector<rt::ClipFrame> frames = {});

// One frame per part, labelled with the part's name and showing only that part: the states of a
// button, a map dot or a badge.
std::shared_ptr<rt::Clip> makeStateClip(std::string name, std::vector<Part> states);

} // namespace art
