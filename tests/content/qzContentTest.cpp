/*
 * Checks how content is picked and read, using small tables built in memory, with no files or
 * network. A master table goes through chooseMasterRow, which gives the index of a row, and
 * applyMasterRow turns such a row into app texts and addresses. A levels table goes in through
 * setLevels and is then read by level number and column name. The remaining tests cover free
 * functions for colours, gender codes and writing direction. Each test builds its own data, so
 * their order does not matter.
 */
#include "content/CellNumber.h"
#include "content/qzContent.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

// A master table with `rows` rows of the app in "en", named v1, v2 ... in the variation column.
Table masterWithRows(int rows)
{
    Table t;
    // The position of the variation column matters: a test below reads it as cell 6.
    t.header = { "bundle", "lang", "c2", "c3", "c4", "c5", "variation", "language name", "levels", "statements" };
    for (int i = 1; i <= rows; ++i)
        t.rows.push_back({ "app.id", "en", "", "", "", "", "v" + std::to_string(i), "English", "L" + std::to_string(i) + "?a=1", "S?a=1" });
    return t;
}

} // namespace

// Row k is taken when the variator is below k times 1/rows, trying k from 1 upwards. With 3 rows,
// 0.34 is not below 0.333 but is below 0.667, so the second row wins. The expected rows count from
// zero.
TEST(MasterRow, VariatorBands)
{
    struct Case {
        int rows;
        double variator;
        size_t expectedRow;
    } cases[] = {
        { 2, 0.5, 1 }, // 0.5 is not below 1 x 0.5
        { 2, 0.49, 0 },
        { 2, 1.0, 1 },
        { 3, 0.01, 0 },
        { 3, 0.33, 0 },
        { 3, 0.34, 1 },
        { 3, 0.66, 1 },
        { 3, 0.67, 2 },
        { 3, 1.0, 2 },
        { 5, 0.6, 2 }, // 3 x (1/5) is slightly above 0.6 in doubles
        { 1, 1.0, 0 }, // nothing below 1 x 1: the last matching row
    };
    for (auto& c : cases) {
        MasterChoice choice = chooseMasterRow(masterWithRows(c.rows), "app.id", "en", c.variator);
        ASSERT_TRUE(choice.found);
        EXPECT_EQ(choice.row, c.expectedRow) << c.rows << " rows, variator " << c.variator;
    }
}

TEST(MasterRow, OtherAppsAndLanguagesAndTheLanguageList)
{
    Table t = masterWithRows(1);
    // Pushes the app's first row down to index 1, so a result that counted only matching rows
    // would point to the wrong one.
    t.rows.insert(t.rows.begin(), { "other.app", "en", "", "", "", "", "x", "English", "", "" });
    t.rows.push_back({ "app.id", "he", "", "", "", "", "h1", "\"Hebrew\"", "", "" });
    t.rows.push_back({ "app.id", "iw", "", "", "", "", "h2", "Hebrew", "", "" }); // same full name: not listed again
    t.rows.push_back({ "app.id", "ar", "", "", "", "", "a1", "Arabic", "", "" });

    MasterChoice fr = chooseMasterRow(t, "app.id", "fr", 0.5);
    EXPECT_FALSE(fr.found);
    EXPECT_EQ(fr.matchingRows, 0);
    // Languages appear in table order and without their quotes, which is how the quoted and the
    // plain "Hebrew" become one entry.
    LanguageList expected { { "en", "English" }, { "he", "Hebrew" }, { "ar", "Arabic" } };
    EXPECT_EQ(fr.languages, expected);

    MasterChoice he = chooseMasterRow(t, "app.id", "he", 0.9);
    ASSERT_TRUE(he.found);
    EXPECT_EQ(t.rows[he.row][6], "h1");
}

TEST(AppTexts, QuotesRemovedMissingAndEmptyMarked)
{
    Table t = masterWithRows(1);
    t.header.push_back("b ok");
    t.header.push_back("empty");
    t.header.push_back("quoted");
    t.rows[0].push_back("OK");
    t.rows[0].push_back("");
    t.rows[0].push_back("\"one, two\"");
    qzContent content;
    content.applyMasterRow(t, 0);
    EXPECT_EQ(content.appText("b ok"), "OK");
    // An empty cell and an absent column give the same marker, so a caller cannot tell them apart
    // by the text.
    EXPECT_EQ(content.appText("empty"), kMissingText);
    EXPECT_EQ(content.appText("nope"), kMissingText);
    EXPECT_EQ(content.appText("quoted"), "one, two");
    EXPECT_EQ(content.levelsURL, "L1?a=1");
    EXPECT_EQ(content.variationName, "v1");
    // Gateway texts are stored with underscores, and passing true makes the name with a space find
    // them.
    content.dict["b_ok"] = "gateway OK";
    EXPECT_EQ(content.appText("b ok", true), "gateway OK");
}

TEST(Levels, MarkersColoursTopicsAndToolbox)
{
    Table levels;
    levels.header = { "level name", "color", "Topic 1", "Topic 2", "Topic 3", "Topic 4", "Topic 5" };
    levels.rows = {
        { "\"First\"", "389968", "work", "", "", "", "" },
        { "Second", "nothex", "family", "Toolbox", "", "", "" },
    };
    qzContent content;
    content.setLevels(levels);
    EXPECT_EQ(content.totalLevels(), 2);
    // Levels count from 1, so 0 gives the marker for no such cell. An empty cell in an existing
    // column has a marker of its own.
    EXPECT_EQ(content.getLevelData(0, "level name"), kNullCell);
    EXPECT_EQ(content.getLevelData(1, "level name"), "First");
    EXPECT_EQ(content.getLevelData(1, "Topic 2"), kEmptyCell);
    EXPECT_EQ(content.getLevelData(1, "no such column"), kNullCell);
    EXPECT_EQ(content.getLevelColor(1), 0x389968u);
    EXPECT_EQ(content.getLevelColor(2), 0u);
    EXPECT_EQ(content.getLevelColor(0), 0u);
    // The topic columns are counted, not the filled cells: neither level uses more than two of the
    // five.
    EXPECT_EQ(content.findMaxTopics(), 5);
    EXPECT_EQ(content.findToolboxLevel(), 2);
}

TEST(CellColour, AColourCellOrTheFallback)
{
    EXPECT_EQ(cellColour("389968", 0x123456), 0x389968u);
    EXPECT_EQ(cellColour("000000", 0x123456), 0x000000u) << "black is a colour";
    EXPECT_EQ(cellColour(kEmptyCell, 0x123456), 0x123456u);
    EXPECT_EQ(cellColour(kNullCell, 0x123456), 0x123456u);
}

TEST(Genders, SplitWithoutTrimmingAndSingleCodeIsX)
{
    // A list with fewer than two codes offers no choice, so it becomes the single code "X".
    EXPECT_EQ(parseGenders("M"), std::vector<std::string> { "X" });
    EXPECT_EQ(parseGenders(""), std::vector<std::string> { "X" });
    EXPECT_EQ(parseGenders("M,F"), (std::vector<std::string> { "M", "F" }));
    EXPECT_EQ(parseGenders("M, F,O"), (std::vector<std::string> { "M", " F", "O" }));
}

TEST(RightToLeft, Languages)
{
    EXPECT_TRUE(isRightToLeftLanguage("he"));
    EXPECT_TRUE(isRightToLeftLanguage("ar"));
    // The ending of the code decides: "xhe" ends in "he" and matches, while "arb" only begins with
    // "ar" and does not.
    EXPECT_TRUE(isRightToLeftLanguage("xhe"));
    EXPECT_FALSE(isRightToLeftLanguage("en"));
    EXPECT_FALSE(isRightToLeftLanguage("arb"));
}
