#pragma once
// What a frame shows, in a word or two, for the frame-time recorder: the top-most visible screen
// of the app ("map", "message with scale", "block round", "result view", ...).
#include <string>

namespace qz {
class qzMain;
}

namespace desktop {

std::string screenName(const qz::qzMain& main);

} // namespace desktop
