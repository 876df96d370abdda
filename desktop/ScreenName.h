#pragma once
// What a frame shows, in a word or two, for the frame-time recorder: the top-most visible screen
// of the app ("map", "message with scale", "block round", "result view", ...). The map's frames
// are told apart as "map" (still, or its dot's pulse), "map scrolling" (a drag, a throw, a scroll
// to a level) and "map new segment" (a segment came into view since the frame before).
#include <string>
#include <vector>

namespace qz {
class qzMain;
}
namespace rt {
class DisplayObject;
}

namespace desktop {

class ScreenNamer {
public:
    std::string operator()(const qz::qzMain& main);

private:
    std::string mapFrame(const rt::DisplayObject& screen);
    std::vector<bool> m_segmentsInView; // the map's, at the frame before
};

} // namespace desktop
