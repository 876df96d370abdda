#pragma once
// The home screen between levels: a vertical column of level segments, the first level at the
// bottom, each shown level one slot higher. A segment shows the level's number, name and colour,
// its stars and crown (or, for an assessment, where the last result fell on its colour scale) and
// whether it can be played yet. A tag with a play label marks the current level. The column is
// dragged and flicked to scroll; a tap on a level makes it current, a second tap (or a tap on the
// tag) starts it through qzMain::gameTap.
//
// The map is the object that scrolls: it is scaled by the display scale s and its y (map y, in
// stage units) is the scroll position. Segments and the tag are its children, laid out in map
// units on a 640-unit-wide column. It builds itself when it joins the stage and moves to the
// start position then: the level after the last one played, as far as the unlocked level.
//
// Contents
//   qzMap.cpp        building: shown levels, segments, numbers, stars, colour scales, backdrops;
//                    the current level, its dot and the tag; taps and starting a level
//   qzMapMotion.cpp  scrolling to a level, dragging, the throw, culling of segments out of view
#include "content/qzContent.h"
#include "ui/qzScreen.h"

#include "runtime/Geometry.h"
#include "runtime/Scheduler.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {
class Clip;
class Shape;
class Tween;
struct TouchEvent;
} // namespace rt

namespace qz {

class qzMap : public qzScreen {
public:
    // `levels` is qzMain's level table (entry 0 a placeholder); its cells are read through qzMain's
    // lookups, so it must be the table qzMain holds.
    qzMap(qzScreenHost& main, const std::vector<LevelRecord>& levels);

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    // Any point of the screen begins a drag of the map, also where no segment lies.
    bool hitTestContent(rt::Point) const override { return true; }

    // Makes the level current and scrolls to it; a level that already is current is started unless
    // `force` is set.
    void mapMoveTo(int level, bool force = false);
    // The unlocked level becomes current; never starts a level (the menu's map entry).
    void focusMap();
    // Scrolls the level into view without changing the current level. The flag has no effect.
    void mapScarollTo(int level, bool flag = false);

    int totalSegments = 12; // entries of the level table including the placeholder
    int ySpacing = 300; // map units per slot
    double scale_major = 1;
    double scale_minor = 1;
    double scale_over = 1.15; // a dot at the top of its pulse
    int currentMapPosition = -1;
    std::shared_ptr<rt::Clip> posInd;
    bool inPositionTween = false;
    int lastEffect = 1; // the strum sound played next, 1 to 4

    // What the map shows, for qzMain and tests.
    rt::Clip* segment(int level) const; // null for a hidden or unknown level
    bool isShown(int level) const;
    bool isPlayable(int level) const;
    // The first shown level at or after `level`, else the last shown one before it, else 0.
    int findNextCurrentPosition(int level) const;
    double realScale() const { return m_s; }
    double mapHeight() const { return m_height; } // H: the placed segments' height in stage units
    // Map y may be dragged within top..bottom (x stays 0); a throw comes to rest within
    // throwMin..throwMax.
    rt::Rect dragLimits() const;
    double throwMin() const;
    double throwMax() const;
    // The map y that brings the level's segment into view.
    double scrollTargetFor(int level) const;
    bool isDragging() const { return m_dragTouch >= 0; }
    bool isGliding() const;

private:
    struct Level {
        bool shown = false;
        bool major = false;
        bool assessment = false;
        std::string number; // the display number, blank for assessments
        std::shared_ptr<rt::Clip> segment;
    };

    // Building (qzMap.cpp).
    void build();
    void createSegments();
    std::shared_ptr<rt::Clip> createSegment(int level, const Level& info, bool playable);
    void addBackdrops();
    void moveToStartPosition();
    void setDotFrame(int level, const char* frame);
    void restDot(int level); // the frame a dot shows when it is not current
    void resetMapElements();
    void showMapPosition();
    void playNextStrum();
    void onTap(rt::TouchEvent& event);
    void selectMapLevel(int level);
    void playMapLevel(int level);

    // Motion (qzMapMotion.cpp).
    void scrollToSegment(int level);
    void stopGlide();
    void onTouchBegin(rt::TouchEvent& event);
    void onTouchEnd(rt::TouchEvent& event);
    void sampleDrag();
    void release(double nowMs);
    // Hides the segments out of view once the map has moved; returns whether any changed.
    bool cullSegments();
    // Fades level names out as they pass under the menu button, so none is ever read through
    // it; returns whether any name's opacity changed.
    bool clearMenuButton();

    int unlockedLevel() const;

    std::vector<Level> m_levels; // by level number; [0] unused
    std::vector<int> m_shownLevels; // ascending
    double m_s = 1;
    double m_stageHeight = 0;
    double m_height = 0;
    bool m_built = false;
    bool m_levelChosen = false; // a start is under way: further taps wait for the level
    int m_effectiveUnlocked = 1;

    // Dragging: the last two samples of map y and the clock time.
    int m_dragTouch = -1;
    double m_y1 = 0, m_t1 = 0, m_y2 = 0, m_t2 = 0;
    rt::Scheduler::Handle m_sampler = 0;
    std::shared_ptr<rt::Tween> m_glide;
    std::shared_ptr<rt::Tween> m_scroll;
    double m_culledAtY = -1e300;
    const rt::Clip* m_nextAbove = nullptr; // the nearest segments out of view, as last culled
    const rt::Clip* m_nextBelow = nullptr;
    double m_clearedAtY = -1e300;
};

} // namespace qz
