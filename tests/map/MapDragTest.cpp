// Dragging and flicking the map: it follows the finger up and down within its limits, glides on
// from the finger's speed, runs past a limit for at most a second and settles on it.
#include "MapFixture.h"

#include "runtime/Clip.h"
#include "runtime/Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using qztest::MapFixture;

class MapDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.load());
        f.state().UNLOCKED_LEVEL = 8;
        map = &f.openMap();
        f.settle();
    }

    // Frames until the glide is over, noting the lowest and highest map y on the way and the
    // seconds spent beyond the throw limits.
    struct Glide {
        double lowest = 1e300, highest = -1e300, secondsBeyond = 0, seconds = 0;
    };
    Glide watchGlide(int maxFrames = 900)
    {
        Glide g;
        for (int i = 0; i < maxFrames && map->isGliding(); ++i) {
            f.app.h.advanceFrames(1);
            g.seconds += qztest::Harness::kFrameSeconds;
            g.lowest = std::min(g.lowest, map->y);
            g.highest = std::max(g.highest, map->y);
            if (map->y < map->throwMin() - 1e-9 || map->y > map->throwMax() + 1e-9)
                g.secondsBeyond += qztest::Harness::kFrameSeconds;
        }
        return g;
    }

    MapFixture f { MapFixture::plainLevels(8) };
    qz::qzMap* map = nullptr;
};

// The segments out of view are hidden as the map moves, and a map at rest gives the frame loop
// nothing to do: no frame handler keeps it awake.
TEST_F(MapDrag, AStillMapLetsTheLoopSleepAndAMoveHidesWhatLeftTheView)
{
    EXPECT_GT(f.app.h.scheduler().secondsUntilWork(), 0);
    auto visibleLevels = [&] {
        std::vector<int> shown;
        for (int level = 1; level <= 8; ++level)
            if (map->segment(level)->visible)
                shown.push_back(level);
        return shown;
    };
    const std::vector<int> before = visibleLevels();
    ASSERT_FALSE(before.empty());
    ASSERT_LT(before.size(), 8u);
    f.app.h.touchDown({ 100, 100 });
    for (int i = 1; i <= 10; ++i)
        f.app.h.touchMove({ 100, 100.0 + 0.6 * f.H() * i / 10 });
    f.app.h.advanceFrames(1);
    const std::vector<int> during = visibleLevels();
    EXPECT_NE(during, before);
    EXPECT_GT(during.back(), before.back()) << "the column moved down: higher levels came into view";
    f.app.h.touchUp({ 100, 100 + 0.6 * f.H() });
    f.settle();
    EXPECT_GT(f.app.h.scheduler().secondsUntilWork(), 0);
}

TEST_F(MapDrag, TheMapFollowsTheFingerUpAndDownOnly)
{
    const double y0 = map->y;
    f.app.h.touchDown({ 100, 300 });
    for (int i = 1; i <= 10; ++i)
        f.app.h.touchMove({ 100.0 + 8 * i, 300.0 - 10 * i });
    EXPECT_TRUE(map->isDragging());
    EXPECT_DOUBLE_EQ(map->y, y0 - 100);
    EXPECT_EQ(map->x, 0);
    f.app.h.touchUp({ 180, 200 });
    EXPECT_FALSE(map->isDragging());
}

TEST_F(MapDrag, ADragStopsAtTheLimitsWhileTheFingerGoesOn)
{
    const rt::Rect limits = map->dragLimits();
    EXPECT_DOUBLE_EQ(limits.y, -100 * f.s());
    EXPECT_DOUBLE_EQ(limits.bottom(), map->mapHeight());
    EXPECT_EQ(limits.width, 0);

    for (double direction : { 1.0, -1.0 }) {
        SCOPED_TRACE(direction > 0 ? "down" : "up");
        double lowest = 1e300, highest = -1e300;
        // Several strokes, each held still before it is lifted, until the column is past its end.
        for (int stroke = 0; stroke < 8; ++stroke) {
            rt::Point from { 60, direction > 0 ? 20.0 : f.H() - 20 };
            f.app.h.touchDown(from);
            for (int i = 1; i <= 20; ++i) {
                f.app.h.touchMove({ from.x, from.y + direction * (f.H() - 40) * i / 20 });
                lowest = std::min(lowest, map->y);
                highest = std::max(highest, map->y);
            }
            f.app.h.touchMove({ from.x, from.y + direction * (f.H() - 40) });
            f.app.h.touchMove({ from.x, from.y + direction * (f.H() - 40) });
            f.app.h.touchUp({ from.x, from.y + direction * (f.H() - 40) });
            f.settle();
        }
        EXPECT_GE(lowest, limits.y - 1e-9);
        EXPECT_LE(highest, limits.bottom() + 1e-9);
        // Let go at a limit, the column springs back until it covers the stage again.
        EXPECT_DOUBLE_EQ(map->y, direction > 0 ? map->throwMax() : map->throwMin());
        EXPECT_LE(map->y + map->segment(f.state().TOTAL_LEVELS)->y * f.s(), 1e-9);
        EXPECT_GE(map->y + (map->segment(1)->y + map->ySpacing) * f.s(), f.H() - 1e-9);
    }
}

TEST_F(MapDrag, AFlickGlidesOnFromTheFingersSpeedAndComesToRestWithinTheLimits)
{
    map->y = map->mapHeight() / 2;
    const double y0 = map->y;
    f.app.h.throwFrom({ 60, 300 }, { 0, 600 }, 0.1);
    ASSERT_TRUE(map->isGliding());
    const double atRelease = map->y;
    f.app.h.advanceFrames(1);
    // Leaving the finger, the column keeps the finger's speed: about 10 units in the first frame.
    EXPECT_NEAR((map->y - atRelease) * 60, 600, 120);
    Glide g = watchGlide();
    EXPECT_GT(map->y, atRelease);
    EXPECT_GE(g.seconds, 0.3 - 1e-9);
    EXPECT_EQ(g.secondsBeyond, 0);
    EXPECT_GT(map->y, y0 + 60);
    EXPECT_LT(map->y, map->throwMax());
}

TEST_F(MapDrag, AHardFlickRunsPastALimitForAtMostASecondAndSettlesOnIt)
{
    struct Case {
        const char* name;
        double velocity;
    };
    for (const Case& c : { Case { "up", -4000 }, Case { "down", 4000 } }) {
        SCOPED_TRACE(c.name);
        map->y = map->mapHeight() / 2;
        f.app.h.throwFrom({ 60, c.velocity < 0 ? f.H() - 60 : 60 }, { 0, c.velocity }, 0.08);
        Glide g = watchGlide();
        EXPECT_FALSE(map->isGliding()) << "the glide ends";
        EXPECT_LE(g.seconds, 10 + 1e-9);
        EXPECT_GT(g.secondsBeyond, 0);
        EXPECT_LE(g.secondsBeyond, 1 + 1e-9);
        EXPECT_DOUBLE_EQ(map->y, c.velocity < 0 ? map->throwMin() : map->throwMax());
        // Beyond the limits the screen is still filled by the column's backdrops.
        const rt::Rect below = map->childByName("backdrop_first")->boundsIn(map);
        const rt::Rect above = map->childByName("backdrop_last")->boundsIn(map);
        EXPECT_GE(g.lowest + below.bottom() * f.s(), f.H());
        EXPECT_LE(g.highest + above.y * f.s(), 0);
    }
}

TEST_F(MapDrag, ATouchCatchesAGlideAndAFingerLiftedOverSomethingElseStillLetsGo)
{
    map->y = map->mapHeight() / 2;
    f.app.h.throwFrom({ 60, 100 }, { 0, 1500 }, 0.1);
    ASSERT_TRUE(map->isGliding());
    f.app.h.advanceFrames(5);
    f.app.h.touchDown({ 60, 300 });
    EXPECT_FALSE(map->isGliding());
    const double caught = map->y;
    f.app.h.advanceFrames(10);
    EXPECT_EQ(map->y, caught) << "held still under the finger";

    // A cover above the map, as the menu button is: the finger goes up over it.
    auto cover = std::make_shared<rt::Shape>("cover");
    cover->rect(0, 0, f.W(), 60, 0x000000);
    f.app.main->addChild(cover);
    for (int i = 1; i <= 10; ++i)
        f.app.h.touchMove({ 60, 300.0 - 26 * i });
    f.app.h.touchUp({ 60, 40 });
    f.app.h.advanceFrames(1);
    EXPECT_FALSE(map->isDragging());
    f.app.h.advanceSeconds(0.5);
    const double after = map->y;
    f.app.h.touchDown({ 60, 300 });
    f.app.h.touchMove({ 60, 250 });
    EXPECT_NEAR(map->y, after - 50, 1e-9) << "a new touch drags it again from where it is";
    f.app.h.touchUp({ 60, 250 });
}

TEST_F(MapDrag, AFingerOnTheMapNeverMakesItJumpWhereAScrollLeftItBeyondTheDragLimits)
{
    map->mapScarollTo(8);
    f.settle();
    const double y = map->y;
    ASSERT_GT(y, map->dragLimits().bottom()) << "the last level is centred, above where a drag may take the column";
    f.app.h.touchDown({ 60, 300 });
    f.app.h.touchMove({ 60, 290 });
    EXPECT_DOUBLE_EQ(map->y, y - 10);
    f.app.h.touchUp({ 60, 290 });
    f.settle();
    EXPECT_LE(map->y, map->throwMax());
}

} // namespace
