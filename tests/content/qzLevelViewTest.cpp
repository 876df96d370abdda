// The typed view of a level: each cell the flow and the map decide by, read once, with the same
// fallbacks as a lookup of the cell (markers and malformed cells read as not set).
#include "content/CsvTable.h"
#include "content/qzContent.h"
#include "content/qzLevelView.h"
#include "content/qzStatementBank.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qz;

namespace {

// A level table as a content author writes it, CR LF line ends, one malformed level among them.
const char* const kLevels = "level name,color,game type,is assessment,end game,1 star,2 star,3 star,is major,is relevancy,"
                            "relevancy group,invert scores,as range,as show feedback,as score mid,as score range\r\n"
                            // 1: an ordinary level, every cell well formed
                            "First steps,3A7BD5,blocks,no,toolbox,60,40,25,yes,no,,no,,,,\r\n"
                            // 2: an assessment, told by its game type in capitals
                            "\"Mood, today\",ffcc00,ASSESSMENT,,,,,,,YES,feelings,Yes,\"-3,0,5\",no,mid text,\"0,10,x,20,30,40\"\r\n"
                            // 3: malformed: no colour, words for numbers, yes with a space inside
                            "\"\",not a colour,quiz,y es,,sixty,40s,,no,,,,x,,,\r\n"
                            // 4: a colour of more than six digits, a range of one number, an assessment by its flag
                            "Four,1000000,,Yes,,,,,,,\"\",,7,yes,,\r\n";

struct Reader : ::testing::Test {
    qzContent content;
    void SetUp() override { content.setLevels(readTable(kLevels)); }
    const LevelView& level(int n) const { return content.level(n); }
};

TEST_F(Reader, TextsAndColours)
{
    EXPECT_EQ(level(1).name, "First steps");
    EXPECT_EQ(level(2).name, "Mood, today");
    EXPECT_EQ(level(3).name, "") << "an empty cell is no name";
    EXPECT_EQ(level(1).color, 0x3A7BD5u);
    EXPECT_EQ(level(2).color, 0xFFCC00u);
    EXPECT_EQ(level(3).color, 0u) << "not hexadecimal: black";
    EXPECT_EQ(level(4).color, 0u) << "more than six digits: black";
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(level(n).color, content.getLevelColor(n)) << n;
    EXPECT_EQ(level(1).gameType, "blocks");
    EXPECT_EQ(level(4).gameType, kEmptyCell) << "kept as the lookup gives it: no round is chosen by it";
    EXPECT_EQ(level(1).endGame, "toolbox");
    EXPECT_EQ(level(2).endGame, kEmptyCell);
}

TEST_F(Reader, Flags)
{
    struct Case {
        int level;
        bool assessment, major, asksRelevancy, invertScores, showFeedback, scoreBands, inRelevancyGroup;
        std::string relevancyGroup;
    } cases[] = {
        { 1, false, true, false, false, true, false, false, "" },
        { 2, true, false, true, true, false, true, true, "feelings" },
        { 3, false, false, false, false, true, false, false, "" }, // "y es" is no yes
        // A quoted empty cell is not an empty cell: it names a group of its own.
        { 4, true, false, false, false, true, false, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const LevelView& v = level(c.level);
        EXPECT_EQ(v.assessment, c.assessment);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.asksRelevancy, c.asksRelevancy);
        EXPECT_EQ(v.invertScores, c.invertScores);
        EXPECT_EQ(v.showFeedback, c.showFeedback);
        EXPECT_EQ(v.scoreBands, c.scoreBands);
        EXPECT_EQ(v.inRelevancyGroup, c.inRelevancyGroup);
        EXPECT_EQ(v.relevancyGroup, c.relevancyGroup);
        EXPECT_EQ(isAssessmentLevelData(content, c.level), c.assessment);
    }
}

TEST_F(Reader, NumbersThatAreNoNumbersAreNotSet)
{
    EXPECT_EQ(level(1).starLimits[0], 60);
    EXPECT_EQ(level(1).starLimits[2], 25);
    EXPECT_TRUE(std::isnan(level(3).starLimits[0])) << "sixty";
    EXPECT_TRUE(std::isnan(level(3).starLimits[1])) << "40s";
    EXPECT_TRUE(std::isnan(level(3).starLimits[2])) << "empty";
    EXPECT_TRUE(level(1).hasStarColumn);

    EXPECT_EQ(level(2).rangeFirst, -3);
    EXPECT_EQ(level(2).rangeLast, 5);
    EXPECT_TRUE(std::isnan(level(3).rangeFirst));
    EXPECT_TRUE(std::isnan(level(1).rangeFirst)) << "an empty range";
    EXPECT_EQ(level(4).rangeFirst, 7) << "one number is both ends";
    EXPECT_EQ(level(4).rangeLast, 7);

    // At most five bounds, a word among them not a number (it ends the walk through the bands).
    ASSERT_EQ(level(2).scoreBounds.size(), 5u);
    EXPECT_EQ(level(2).scoreBounds[1], 10);
    EXPECT_TRUE(std::isnan(level(2).scoreBounds[2]));
    EXPECT_EQ(level(2).scoreBounds[4], 30);
}

TEST_F(Reader, StarsForATime)
{
    struct Case {
        int level;
        double seconds;
        int stars;
    } cases[] = {
        { 1, 24, 3 }, { 1, 25, 2 }, { 1, 39, 2 }, { 1, 40, 1 }, { 1, 59, 1 }, { 1, 60, 0 }, { 1, 0, 3 },
        { 3, 0, 0 }, // limits that are no numbers give no star
        { 0, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(level(c.level).starsFor(c.seconds), c.stars) << "level " << c.level << ", " << c.seconds << " s";
}

TEST_F(Reader, LevelsWithoutARecordReadAsAllCellsMissing)
{
    for (int n : { 0, 5, -1, 1000 }) {
        SCOPED_TRACE(n);
        const LevelView& v = level(n);
        EXPECT_EQ(v.name, "");
        EXPECT_EQ(v.color, 0u);
        EXPECT_EQ(v.gameType, kNullCell);
        EXPECT_FALSE(v.assessment);
        EXPECT_FALSE(v.hasStarColumn);
        EXPECT_TRUE(v.showFeedback);
        EXPECT_TRUE(std::isnan(v.rangeFirst));
    }
    content.clearTables();
    EXPECT_EQ(level(1).name, "") << "views go with their levels";
}

TEST(LevelViewUpdates, AGatewayAnswerForOneLevelReplacesItsView)
{
    qzContent content;
    content.setLevelRecords({ { { "level name", "One" } }, { { "level name", "Two" } } });
    EXPECT_FALSE(content.level(2).hasStarColumn);
    content.setLevelRecord(2, { { "level name", "Two, in full" }, { "1 star", "30" } });
    EXPECT_EQ(content.level(2).name, "Two, in full");
    EXPECT_TRUE(content.level(2).hasStarColumn);
    EXPECT_EQ(content.level(2).starsFor(29), 1);
    EXPECT_EQ(content.level(1).name, "One");
    // An answer for a level past the map's grows the list.
    content.setLevelRecord(4, { { "level name", "Four" } });
    EXPECT_EQ(content.level(4).name, "Four");
    EXPECT_EQ(content.level(3).name, "");
    EXPECT_EQ(content.totalLevels(), 4);
}

} // namespace
