// Moving about the map: the start position, taps that select and then start a level, the tag, the
// strum sounds, the menu's moves and the scroll to a level with its duration and ease.
#include "MapFixture.h"

#include "runtime/Clip.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using qztest::MapFixture;

// The segment is used unchecked, so the level must be one the map has a segment for. Looking the
// dot up anew on each call means no test keeps a pointer to it across frames.
rt::Clip* dotOf(qz::qzMap& map, int level) { return map.segment(level)->partAs<rt::Clip>("dot"); }

// The path begins at the map's own name, so it works only for a map put up by openMap(), which
// names it "map". Level 2 gives "map/segment_2/dot".
std::string dotPath(int level) { return "map/segment_" + std::to_string(level) + "/dot"; }

TEST(MapNavigation, TheMapStartsAtTheLevelAfterTheLastPlayedAsFarAsTheUnlockedOne)
{
    struct Case {
        int last, unlocked, start;
    };
    // The start is the smaller of last + 1 and unlocked: 5 and 6 give 6, 6 and 6 give 7 cut to 6,
    // and 2 and 6 give 3.
    for (const Case& c : {
             Case { 0, 1, 1 }, // a fresh user
             Case { 5, 6, 6 }, // level 5 won
             Case { 6, 6, 6 }, // level 6 left without winning
             Case { 2, 6, 3 }, // an earlier level replayed
         }) {
        SCOPED_TRACE("last " + std::to_string(c.last) + " unlocked " + std::to_string(c.unlocked));
        MapFixture f(MapFixture::plainLevels(8));
        ASSERT_TRUE(f.load());
        // Progress is set after load() and before openMap(), because the map picks its start level
        // while it opens. The position is therefore checked before settle(), and the places of tag
        // and column only after it.
        f.state().LAST_LEVEL = c.last;
        f.state().UNLOCKED_LEVEL = c.unlocked;
        qz::qzMap& map = f.openMap();
        EXPECT_EQ(map.currentMapPosition, c.start);
        f.settle();
        ASSERT_TRUE(map.posInd);
        EXPECT_EQ(map.posInd->x, 350);
        EXPECT_EQ(map.posInd->y, map.segment(c.start)->y + 183) << "the tag has risen into place beside the dot";
        EXPECT_EQ(map.y, map.scrollTargetFor(c.start));
        EXPECT_EQ(dotOf(map, c.start)->scaleX, 1) << "the pulse is over";
    }
}

TEST(MapNavigation, StoredLevelNumbersOutsideTheContentAreFittedToItBeforeTheMapCountsWithThem)
{
    // The stored numbers are kept as text because they go into the file as written, and a value
    // such as "1e300" has no int form.
    struct Case {
        const char* unlocked;
        const char* last;
        int fittedUnlocked, fittedLast, start;
    };
    // "last" at the top of int's range made "the level after the last one played" overflow.
    for (const Case& c : { Case { "2147483647", "2147483647", 8, 8, 8 }, Case { "3", "1e300", 3, 8, 3 },
             Case { "-2147483648", "-5", 1, 0, 1 }, Case { "9", "4", 8, 4, 5 } }) {
        SCOPED_TRACE(std::string("unlocked ") + c.unlocked + " last " + c.last);
        // mkdtemp replaces the six X's in place, so the string must be writable and end in them.
        // After the call, the same string is the name of the new directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "qz-map-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The file has to exist before the fixture is built on this directory, since the app takes
        // its stored progress from there.
        std::ofstream(pattern + "/" + qz::qzAppState::kUserDataFile)
            << "<appdata><launchnum num=\"3\" onboard=\"1\"/><unlocked_level num=\"" << c.unlocked << "\" last=\"" << c.last
            << "\"/><user lang=\"en\" id=\"1_2\" age=\"30\" mood=\"3\" moodtime=\"1766448000000\"/></appdata>";
        {
            // The inner block ends the fixture's life before remove_all, so the app is gone by the
            // time its storage directory is deleted.
            qztest::HarnessOptions options;
            options.storageDirectory = pattern;
            MapFixture f(MapFixture::plainLevels(8), options);
            ASSERT_TRUE(f.load());
            // Both numbers are checked before the map is opened, which shows that the fitting is
            // done by the end of loading and not by the map.
            EXPECT_EQ(f.state().UNLOCKED_LEVEL, c.fittedUnlocked);
            EXPECT_EQ(f.state().LAST_LEVEL, c.fittedLast);
            qz::qzMap& map = f.openMap();
            EXPECT_EQ(map.currentMapPosition, c.start);
        }
        std::filesystem::remove_all(pattern);
    }
}

TEST(MapNavigation, ATapMakesALevelCurrentAndASecondTapStartsIt)
{
    MapFixture f(MapFixture::plainLevels(5));
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = 3;
    qz::qzMap& map = f.openMap();
    f.settle();
    // LAST_LEVEL is left as a fresh user has it, so the map opens on level 1 and the tap on level
    // 2 is a move, not a start.
    ASSERT_EQ(map.currentMapPosition, 1);

    // A mark is taken just before each tap, so soundsSince() returns the sounds of that tap alone
    // and not those of opening the map.
    size_t mark = f.soundMark();
    ASSERT_TRUE(f.app.h.tap(dotPath(2)));
    EXPECT_EQ(map.currentMapPosition, 2);
    EXPECT_EQ(f.soundsSince(mark), (std::vector<std::string> { "strum-2" })) << "the map's first strum was strum-1";
    EXPECT_EQ(dotOf(map, 2)->currentLabel(), "selected");
    EXPECT_EQ(dotOf(map, 1)->currentLabel(), "minor") << "the level left goes back to rest";
    f.settle();
    EXPECT_EQ(map.posInd->y, map.segment(2)->y + 183);

    // A tap on a locked level changes nothing and sounds nothing.
    mark = f.soundMark();
    ASSERT_TRUE(f.app.h.tap(dotPath(4)));
    f.app.h.advanceSeconds(1);
    EXPECT_EQ(map.currentMapPosition, 2);
    EXPECT_TRUE(f.soundsSince(mark).empty());
    EXPECT_EQ(dotOf(map, 4)->currentLabel(), "locked");

    mark = f.soundMark();
    ASSERT_TRUE(f.app.h.tap(dotPath(2)));
    EXPECT_EQ(f.soundsSince(mark), (std::vector<std::string> { "blip" }));
    // A start has two stages: the tap sounds at once, while the map stays until the pulse is over.
    // The map is looked up through f.map() because null is how its removal shows.
    EXPECT_NE(f.map(), nullptr) << "the level starts when the dot's pulse ends";
    f.app.h.advanceSeconds(0.5);
    EXPECT_EQ(f.map(), nullptr) << "gameTap removed the map";
    EXPECT_EQ(f.state().CURRENT_LEVEL, 2);
}

TEST(MapNavigation, StrumsSoundInTurnAndTheTagStartsTheCurrentLevel)
{
    MapFixture f(MapFixture::plainLevels(5));
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = 5;
    f.state().LAST_LEVEL = 1;
    // The mark precedes openMap() so that the strum played on opening counts as the first of the
    // five.
    size_t mark = f.soundMark();
    qz::qzMap& map = f.openMap();
    // The map opens on level 2 and each tap names a level other than the current one, since a tap
    // on the current level would start it. Four strums take turns, so the fifth sound is strum-1
    // again.
    for (int level : { 3, 4, 3, 2 }) {
        f.settle();
        ASSERT_TRUE(f.app.h.tap(dotPath(level)));
    }
    EXPECT_EQ(f.soundsSince(mark), (std::vector<std::string> { "strum-1", "strum-2", "strum-3", "strum-4", "strum-1" }));
    EXPECT_EQ(map.currentMapPosition, 2);
    f.settle();

    mark = f.soundMark();
    ASSERT_TRUE(f.app.h.tap("map/posInd"));
    EXPECT_EQ(f.soundsSince(mark), (std::vector<std::string> { "blip" }));
    // Twelve frames are 0.2 s, early enough to catch the tag away from its resting x of 350 and
    // before the map is taken down.
    f.app.h.advanceFrames(12);
    EXPECT_GT(map.posInd->x, 350) << "the tag is nudged to the right";
    // Taps while the level is on its way in start nothing else.
    ASSERT_TRUE(f.app.h.tap(dotPath(3)));
    f.app.h.advanceSeconds(0.5);
    EXPECT_EQ(f.map(), nullptr);
    EXPECT_EQ(f.state().CURRENT_LEVEL, 2);
    EXPECT_EQ(f.soundsSince(mark), (std::vector<std::string> { "blip" }));
}

TEST(MapNavigation, TheMenuMovesTheTagToTheUnlockedLevelAndNeverStartsIt)
{
    MapFixture f(MapFixture::plainLevels(6));
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = 4;
    f.state().LAST_LEVEL = 1;
    qz::qzMap& map = f.openMap();
    f.settle();
    ASSERT_EQ(map.currentMapPosition, 2);

    // The map opened on 2 with strum-1, and this move to 4 plays strum-2. The repeated call below
    // finds 4 already current and only plays strum-3, where a tap on the dot would have started
    // the level.
    map.focusMap();
    EXPECT_EQ(map.currentMapPosition, 4);
    EXPECT_EQ(dotOf(map, 2)->currentLabel(), "minor") << "one current level at a time";
    f.settle();
    size_t mark = f.soundMark();
    map.focusMap();
    // One second is twice the time the tap tests give a start, so a start set off by focusMap()
    // would have removed the map by now.
    f.app.h.advanceSeconds(1);
    EXPECT_NE(f.map(), nullptr);
    EXPECT_EQ(f.soundsSince(mark), (std::vector<std::string> { "strum-3" }));

    // The toolbox entry's scroll leaves the current level as it is.
    map.mapScarollTo(6);
    f.settle();
    EXPECT_EQ(map.y, map.scrollTargetFor(6));
    EXPECT_EQ(map.currentMapPosition, 4);
    EXPECT_EQ(dotOf(map, 4)->currentLabel(), "selected");
}

TEST(MapNavigation, MovesToHiddenOrMissingLevelsLandOnAShownOne)
{
    // Putting levels 3, 5 and 6 in a group this user does not have hides them and leaves 1, 2 and
    // 4 shown.
    std::vector<MapFixture::Row> rows = MapFixture::plainLevels(6);
    for (int level : { 3, 5, 6 })
        rows[size_t(level - 1)]["relevancy group"] = "sleep";
    MapFixture f(rows);
    ASSERT_TRUE(f.load());
    // The unlocked level is hidden: the next shown level is where the user goes on.
    f.state().UNLOCKED_LEVEL = 3;
    f.state().LAST_LEVEL = 2;
    qz::qzMap& map = f.openMap();
    // Last 2 asks for level 3, which is hidden, so the map goes on to 4. Level 4 is playable
    // although UNLOCKED_LEVEL is still 3.
    EXPECT_EQ(map.currentMapPosition, 4);
    EXPECT_EQ(dotOf(map, 4)->currentLabel(), "selected");
    EXPECT_TRUE(map.isPlayable(4));
    f.settle();

    map.mapMoveTo(99, true); // above TOTAL_LEVELS, and the last levels are all hidden
    EXPECT_EQ(map.currentMapPosition, 4);
    // Level 5 has no shown level above it, so the scroll falls back to the one below, 4.
    map.mapScarollTo(5);
    f.settle();
    EXPECT_EQ(map.y, map.scrollTargetFor(4));
    map.mapMoveTo(-3, true);
    EXPECT_EQ(map.currentMapPosition, 1);

    // Its dot starts it as well as the tag does.
    f.settle();
    f.app.h.advanceSeconds(0.5);
    // The move to -3 left level 1 current, so the first tap only selects level 4 and the second
    // starts it.
    ASSERT_TRUE(f.app.h.tap(dotPath(4)));
    ASSERT_TRUE(f.app.h.tap(dotPath(4)));
    f.app.h.advanceSeconds(0.5);
    EXPECT_EQ(f.map(), nullptr);
    EXPECT_EQ(f.state().CURRENT_LEVEL, 4);
}

TEST(MapNavigation, AMapWithNothingShownStaysUsable)
{
    std::vector<MapFixture::Row> rows = MapFixture::plainLevels(3);
    for (auto& row : rows)
        row["relevancy group"] = "sleep";
    MapFixture f(rows);
    ASSERT_TRUE(f.load());
    qz::qzMap& map = f.openMap();
    // -1 stands for no current level. The two calls after it must cope with that, and y is read
    // only after them, so the comparison sees the drag alone.
    EXPECT_EQ(map.currentMapPosition, -1);
    map.focusMap();
    map.mapScarollTo(2);
    double y = map.y;
    f.app.h.drag({ 100, 300 }, { 100, 200 }, 0.3);
    EXPECT_LT(map.y, y) << "it still follows a finger";
}

TEST(MapNavigation, AScrollTakesAMillisecondPerUnitWithinHalfASecondAndTwoWithASineEaseInAndOut)
{
    qztest::HarnessOptions options;
    options.width = 640; // s = 1
    options.height = 960;
    MapFixture f(MapFixture::plainLevels(4), options);
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = 4;
    qz::qzMap& map = f.openMap();
    f.settle();

    struct Case {
        double distance, seconds;
    };
    // The duration is the distance in milliseconds, held between 0.5 and 2 s: 200 gives 0.2,
    // raised to 0.5; 1500 gives 1.5; 5000 gives 5, cut to 2. The sign only sets the direction.
    for (const Case& c : { Case { 200, 0.5 }, Case { -1500, 1.5 }, Case { 5000, 2 }, Case { 60, 0.5 } }) {
        SCOPED_TRACE("over " + std::to_string(c.distance));
        const double target = map.scrollTargetFor(3);
        const double from = target - c.distance;
        map.y = from;
        map.mapScarollTo(3);
        EXPECT_TRUE(map.inPositionTween);
        const int frames = int(std::lround(c.seconds * 60));
        // Sine in and out: (1 - cos(pi t)) / 2 of the way at time t of the whole.
        auto sine = [&](int frame) { return (1 - std::cos(M_PI * frame / frames)) / 2; };
        // The steps are whole frames that add up to the full count. For 1.5 s, or 90 frames, they
        // are 22, 23, 44 and 1.
        f.app.h.advanceFrames(frames / 4);
        // Dividing by the signed distance gives the share of the way covered, from 0 to 1, for
        // scrolls in either direction.
        EXPECT_NEAR((map.y - from) / c.distance, sine(frames / 4), 1e-6);
        f.app.h.advanceFrames(frames / 2 - frames / 4);
        EXPECT_NEAR((map.y - from) / c.distance, sine(frames / 2), 1e-6);
        f.app.h.advanceFrames(frames - frames / 2 - 1);
        EXPECT_TRUE(map.inPositionTween) << "still on its way a frame before the end";
        f.app.h.advanceFrames(1);
        EXPECT_FALSE(map.inPositionTween);
        EXPECT_DOUBLE_EQ(map.y, target);
    }
}

TEST(MapNavigation, AScrollTakesOverFromAGlide)
{
    MapFixture f(MapFixture::plainLevels(12));
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = 12;
    qz::qzMap& map = f.openMap();
    f.settle();
    f.app.h.throwFrom({ 100, 200 }, { 0, 2500 }, 0.1);
    // Without a running glide, the scroll would have nothing to take over from and the checks
    // below would prove nothing.
    ASSERT_TRUE(map.isGliding());
    map.mapScarollTo(1);
    EXPECT_FALSE(map.isGliding());
    f.settle();
    EXPECT_EQ(map.y, map.scrollTargetFor(1));
}

} // namespace
