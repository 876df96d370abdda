/*
 * Labels a frame by looking at what lies on top of the display tree. The main object's children
 * are walked from last to first, and the first one that counts gives the text, with rounds and the
 * map passed on to helpers of their own. Only the map's label needs memory: one ScreenNamer has to
 * be kept from frame to frame, because it compares the segments in view with those of the last
 * frame that showed the map.
 */
#include "ScreenName.h"

#include "app/qzMain.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "runtime/Clip.h"
#include "ui/qzMessage.h"

#include <algorithm>

namespace desktop {

namespace {

std::string roundName(const qz::qzGame& round)
{
    using Kind = qz::qzGame::Kind;
    // Tested before the kind, since a round that has its result view open still has its kind and
    // would be named by that.
    if (round.childByName("winview"))
        return "result view";
    switch (round.kind()) {
    case Kind::Block:
    case Kind::Blocks:
        return "block round";
    case Kind::Assessment:
        return "assessment";
    case Kind::Quiz:
        return "quiz";
    case Kind::Waves:
        return "waves";
    case Kind::Mood:
        return "mood";
    case Kind::AgeGender:
        return "intake";
    case Kind::Toolbox:
        return "toolbox";
    case Kind::Memory:
        return "memory";
    }
    return "round";
}

} // namespace

std::string ScreenNamer::mapFrame(const rt::DisplayObject& screen)
{
    const auto* map = dynamic_cast<const qz::qzMap*>(&screen);
    if (!map)
        return "map";
    // Indexed by level number, so slot 0 stays false. The max keeps a negative count from turning
    // into a huge size_t.
    std::vector<bool> inView(size_t(std::max(map->totalSegments, 0)), false);
    for (int level = 1; level < map->totalSegments; ++level)
        if (const rt::Clip* segment = map->segment(level))
            inView[size_t(level)] = segment->visible;
    bool appeared = false;
    // Only a change from hidden to visible counts: with levels 1 and 2 in view before and 2 and 3
    // now, level 3 sets it, while level 1 leaving does not.
    for (size_t i = 0; i < inView.size() && i < m_segmentsInView.size(); ++i)
        appeared = appeared || (inView[i] && !m_segmentsInView[i]);
    // Must be read before the move below empties inView. On the first map frame, or after the
    // number of segments changes, the two lists cannot be compared and nothing is reported as new.
    const bool sameMap = inView.size() == m_segmentsInView.size();
    m_segmentsInView = std::move(inView);
    if (sameMap && appeared)
        return "map new segment";
    if (map->isDragging() || map->isGliding() || map->inPositionTween)
        return "map scrolling";
    return "map";
}

std::string ScreenNamer::operator()(const qz::qzMain& main)
{
    const auto& children = main.children();
    // Later children are drawn over earlier ones, so the reverse walk meets the top-most first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const rt::DisplayObject& screen = **it;
        // The menu button and the debug console sit over every screen.
        if (!screen.visible || screen.name == "bMenu" || screen.name.empty())
            continue;
        if (const auto* message = dynamic_cast<const qz::qzMessage*>(&screen))
            return message->childByName("indicator") ? "message with scale" : "message";
        if (const auto* round = dynamic_cast<const qz::qzGame*>(&screen))
            return roundName(*round);
        if (screen.name == "submenu")
            return "language menu";
        if (screen.name == "onboard")
            return "onboarding";
        if (screen.name == "map")
            return mapFrame(screen);
        return screen.name;
    }
    return "nothing";
}

} // namespace desktop
