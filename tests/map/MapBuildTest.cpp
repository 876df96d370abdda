// What the map shows when it is built: which levels get a segment and where, their numbers, the
// looks of locked, current and finished levels, the colour scales of assessments and the backdrops.
#include "MapFixture.h"

#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

namespace {

using qztest::MapFixture;

// The level must have a segment on this map: a hidden level gives a null segment, which is
// dereferenced here.
rt::Clip* dotOf(qz::qzMap& map, int level) { return map.segment(level)->partAs<rt::Clip>("dot"); }

std::string numberOf(qz::qzMap& map, int level) { return dotOf(map, level)->partAs<rt::TextField>("num")->text(); }

// Takes the rows by value, so the caller's table stays as it was. Levels count from 1 and rows
// from 0: cells for level 3 go to rows[2], replacing a column of the same name or adding a new
// one. Levels must lie between 1 and the number of rows, as nothing checks them.
std::vector<MapFixture::Row> withCells(std::vector<MapFixture::Row> rows, const std::map<int, MapFixture::Row>& cells)
{
    for (const auto& [level, row] : cells)
        for (const auto& [column, value] : row)
            rows[size_t(level - 1)][column] = value;
    return rows;
}

// Slots are 300 units high and go upwards, so slot n lies at y = -300 * (n - 1). With level 2
// hidden, level 5 takes slot 4, at -900, and shows the number 4.
TEST(MapBuild, ARelevancyGroupLevelIsHiddenUntilItsGroupIsAnsweredYesAndTheLevelsAboveCloseUp)
{
    MapFixture f(withCells(MapFixture::plainLevels(5), {
        { 2, { { "relevancy group", "sleep" } } },
        // The level that asks the question is always there, whatever its group.
        { 4, { { "relevancy group", "sleep" }, { "is relevancy", "Yes" } } },
    }));
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = 5;

    {
        // The inner block ends this reference before the second openMap(), which takes this map
        // down and builds another.
        qz::qzMap& map = f.openMap();
        EXPECT_EQ(map.segment(2), nullptr);
        EXPECT_EQ(f.app.h.find("map/segment_2"), nullptr);
        ASSERT_NE(map.segment(3), nullptr);
        EXPECT_EQ(map.segment(3)->y, -300) << "level 3 moves down into level 2's slot";
        EXPECT_EQ(map.segment(4)->y, -600);
        EXPECT_EQ(map.segment(5)->y, -900);
        EXPECT_EQ(numberOf(map, 3), "2") << "the numbers go on without a gap";
        EXPECT_EQ(numberOf(map, 5), "4");
        EXPECT_NEAR(map.mapHeight(), 4 * 300 * f.s(), 2 * f.s()) << "four slots";
    }

    // The answer is stored before the map is opened again, because the test expects a newly built
    // map to show the level.
    f.state().addToolboxRelevancy("sleep");
    qz::qzMap& map = f.openMap();
    ASSERT_NE(map.segment(2), nullptr);
    EXPECT_EQ(map.segment(2)->y, -300);
    EXPECT_EQ(map.segment(3)->y, -600);
    EXPECT_EQ(numberOf(map, 2), "2");
    EXPECT_EQ(numberOf(map, 5), "5");
}

// Either cell alone makes level 3 an assessment: the second case says no in one column and still
// counts through its game type. The numbers then run 1, 2, blank, 3.
TEST(MapBuild, AssessmentLevelsHaveNoNumberAndTheOthersCountOnPastThem)
{
    struct Case {
        const char* name;
        MapFixture::Row cells;
    };
    for (const Case& c : {
             Case { "is assessment", { { "is assessment", "yes" } } },
             Case { "game type", { { "game type", "Assessment" }, { "is assessment", "no" } } },
         }) {
        SCOPED_TRACE(c.name);
        MapFixture f(withCells(MapFixture::plainLevels(4), { { 3, c.cells } }));
        ASSERT_TRUE(f.load());
        f.state().UNLOCKED_LEVEL = 4;
        f.state().LAST_LEVEL = 3;
        // The stored result has three stars and a crown, so their absence below comes from the
        // level being an assessment and not from an empty score.
        f.state().updateLevelScore(3, 10, 3, 1, -1);
        qz::qzMap& map = f.openMap();
        EXPECT_EQ(numberOf(map, 1), "1");
        EXPECT_EQ(numberOf(map, 2), "2");
        EXPECT_EQ(numberOf(map, 3), "");
        EXPECT_EQ(numberOf(map, 4), "3");
        rt::Clip* seg = map.segment(3);
        EXPECT_EQ(dotOf(map, 3)->currentLabel(), "assessment");
        EXPECT_TRUE(dotOf(map, 3)->part("asicon")->visible);
        EXPECT_FALSE(dotOf(map, 2)->part("asicon")->visible);
        for (const char* part : { "star1", "star2", "star3", "crown" })
            EXPECT_FALSE(seg->part(part)->visible) << part << ": an assessment shows its scale, not stars";
        EXPECT_TRUE(seg->part("colorscale")->visible);
        EXPECT_FALSE(map.segment(2)->part("colorscale")->visible);
    }
}

// Levels 1 to 3 have results, level 4 is unlocked but unplayed, and 5 and 6 lie above
// UNLOCKED_LEVEL. That puts each look of a dot on one map, with level 2 marked as major.
TEST(MapBuild, DotsTellLockedCurrentAndFinishedLevelsApartAndStarsAndCrownsShowWhatWasWon)
{
    MapFixture f(withCells(MapFixture::plainLevels(6), { { 2, { { "is major", "YES" } } } }));
    ASSERT_TRUE(f.load());
    qz::qzAppState& s = f.state();
    s.UNLOCKED_LEVEL = 4;
    s.LAST_LEVEL = 3;
    s.updateLevelScore(1, 20, 3, 1);
    s.updateLevelScore(2, 30, 2, 0);
    s.updateLevelScore(3, 50, 1, 0);
    qz::qzMap& map = f.openMap();

    struct Expect {
        int level;
        const char* frame;
        int stars;
        bool crown;
    };
    for (const Expect& e : {
             Expect { 1, "minor", 3, true },
             Expect { 2, "major", 2, false },
             Expect { 3, "minor", 1, false },
             Expect { 4, "selected", 0, false }, // the start position: after the last played
             Expect { 5, "locked", 0, false },
             Expect { 6, "locked", 0, false },
         }) {
        SCOPED_TRACE("level " + std::to_string(e.level));
        rt::Clip* seg = map.segment(e.level);
        EXPECT_EQ(dotOf(map, e.level)->currentLabel(), e.frame);
        // Stars fill from the first: with 2 expected, star1 and star2 are on and star3 is off.
        for (int star = 1; star <= 3; ++star)
            EXPECT_EQ(seg->partAs<rt::Clip>("star" + std::to_string(star))->currentLabel(), star <= e.stars ? "on" : "off") << "star " << star;
        EXPECT_EQ(seg->part("crown")->visible, e.crown);
    }
    EXPECT_EQ(numberOf(map, 5), "5") << "a locked level keeps its number";
    EXPECT_EQ(map.currentMapPosition, 4);
}

// The expected frames fit 1 + 16 * value / span, held to 16, where the span is the last bound
// minus the first. For 0,10,30 and 15 that is 1 + 8 = 9; for 30 it would be 17 and becomes 16. The
// bounds in between do not enter into it.
TEST(MapBuild, AnAssessmentResultMarksItsCellOnTheColourScale)
{
    // Level 1 is plain; each further level is an assessment with a range and a stored value.
    struct Case {
        const char* range;
        // Counted from the low end of the range, not from zero: with -8 to 8 a stored 8 means the
        // middle.
        int value; // -1: none stored
        const char* invert;
        const char* feedback;
        int frame; // 0: the frame "off"
        bool shown;
        bool mirrored;
    };
    const std::vector<Case> cases {
        { "0,10,30", 15, "no", "yes", 9, true, false },
        { "0,10,30", 0, "no", "yes", 1, true, false },
        { "0,10,30", 30, "no", "yes", 16, true, false },
        { "-8,-3,3,8", 8, "no", "", 9, true, false }, // 8 from -8 is the middle of 16
        { "0,30", 45, "no", "", 16, true, false }, // beyond the range: its end cell
        { "0,10,30", 15, "Yes", "", 9, true, true },
        { "0,10,30", -1, "yes", "", 0, true, true }, // not played yet: the scale without a mark
        { "5,5", 3, "no", "", 0, true, false }, // no usable range
        { "", 3, "no", "", 0, true, false },
        { "0,30", 15, "no", "no", 0, false, false },
    };
    // One row more than there are cases, since level 1 stays plain. Case i is therefore row i + 1
    // and level i + 2, an offset that the loops below must share.
    std::vector<MapFixture::Row> rows = MapFixture::plainLevels(int(cases.size()) + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        MapFixture::Row& row = rows[i + 1];
        row["is assessment"] = "yes";
        row["as range"] = cases[i].range;
        row["invert scores"] = cases[i].invert;
        row["as show feedback"] = cases[i].feedback;
    }
    MapFixture f(rows);
    ASSERT_TRUE(f.load());
    f.state().UNLOCKED_LEVEL = int(rows.size());
    // Results go in before the map is opened. A case of -1 skips the call, so its level has no
    // result at all, unlike a stored 0, which marks the first cell.
    for (size_t i = 0; i < cases.size(); ++i)
        if (cases[i].value >= 0)
            f.state().updateLevelScore(int(i) + 2, 0, 0, 0, cases[i].value);
    qz::qzMap& map = f.openMap();

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("range \"") + c.range + "\" value " + std::to_string(c.value));
        auto* scale = map.segment(int(i) + 2)->partAs<rt::Clip>("colorscale");
        EXPECT_EQ(scale->visible, c.shown);
        if (c.frame > 0)
            EXPECT_EQ(scale->currentFrame(), c.frame);
        else
            EXPECT_EQ(scale->currentLabel(), "off");
        // The frame stands for the result, so a scale left playing would run on to other cells.
        EXPECT_FALSE(scale->isPlaying());
        rt::DisplayObject* cells = scale->part("scale");
        // Inverted scores flip the drawing and leave the frame alone: 15 of 30 is frame 9 with or
        // without the flip.
        EXPECT_EQ(cells->scaleX, c.mirrored ? -1 : 1);
        if (c.mirrored) {
            // In place: the mirrored drawing covers the same span of the segment.
            EXPECT_NEAR(cells->boundsIn(scale).x, map.segment(1)->partAs<rt::Clip>("colorscale")->part("scale")->boundsIn(nullptr).x, 0.01);
        }
    }
}

// Level 2 gets no colour here and so keeps the second colour of plainLevels(), which shows that a
// bad cell in level 3 does not affect its neighbour.
TEST(MapBuild, SegmentsTakeTheLevelColourAndTheBackdropsContinueTheColumnAtBothEnds)
{
    MapFixture f(withCells(MapFixture::plainLevels(4), {
        { 1, { { "color", "12AB34" } } },
        { 3, { { "color", "not a colour" } } },
        { 4, { { "color", "FF8800" } } },
    }));
    ASSERT_TRUE(f.load());
    qz::qzMap& map = f.openMap();

    // Packs the three colour offsets into one 0xRRGGBB number, so that offsets 0x12, 0xAB and 0x34
    // compare as 0x12AB34. The multipliers are not looked at.
    auto paint = [](rt::DisplayObject* o) {
        const rt::ColorTransform& ct = o->colorTransform;
        return uint32_t(ct.redOffset) << 16 | uint32_t(ct.greenOffset) << 8 | uint32_t(ct.blueOffset);
    };
    EXPECT_EQ(paint(map.segment(1)->part("bg")), 0x12AB34u);
    EXPECT_EQ(paint(map.segment(3)->part("bg")), 0u) << "a colour that is not hexadecimal paints black";
    EXPECT_EQ(paint(map.segment(2)->part("bg")), 0x7E6BC4u);

    auto* below = map.childByName("backdrop_first")->as<rt::Shape>();
    auto* above = map.childByName("backdrop_last")->as<rt::Shape>();
    ASSERT_TRUE(below && above);
    // Children are drawn in index order, so indexes 0 and 1 put both backdrops behind the
    // segments.
    EXPECT_EQ(map.childIndex(below), 1u);
    EXPECT_EQ(map.childIndex(above), 0u) << "beneath every segment";
    rt::Rect b = below->boundsIn(&map), a = above->boundsIn(&map);
    // The first slot runs from y 0 down to 300 and the fourth from -900 to -600, so the backdrops
    // must meet the column at 300 and -900 exactly to leave no gap.
    EXPECT_EQ(b.y, 300) << "joins the first slot's lower edge";
    EXPECT_EQ(a.bottom(), -900) << "joins the last slot's upper edge";
    // However far the column runs past its limits, the screen stays filled.
    EXPECT_GE(b.height * f.s(), 2 * f.H());
    EXPECT_GE(a.height * f.s(), 2 * f.H());
    EXPECT_EQ(b.width, 640);
}

TEST(MapBuild, NamesComeFromTheLevelTableAndRightToLeftNamesArriveInDisplayOrder)
{
    MapFixture f(withCells(MapFixture::plainLevels(2), { { 1, { { "level name", "abc def" } } }, { 2, { { "level name", "" } } } }));
    ASSERT_TRUE(f.load());
    {
        qz::qzMap& map = f.openMap();
        EXPECT_EQ(map.segment(1)->partAs<rt::TextField>("txt")->text(), "abc def");
        EXPECT_EQ(map.segment(2)->partAs<rt::TextField>("txt")->text(), "") << "an empty cell shows no marker text";
    }
    // The flag is set before the new map is built. The whole text is reversed, words and letters
    // alike, so abc def becomes fed cba.
    f.state().isRTL = true;
    qz::qzMap& map = f.openMap();
    EXPECT_EQ(map.segment(1)->partAs<rt::TextField>("txt")->text(), "fed cba");
}

} // namespace
