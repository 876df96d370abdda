// The demo content in demo-content/ holds together: every variation is reachable, every level's
// topics give at least its goal in statements in both gender forms, the tutorial and toolbox levels
// exist, and the assessment scales span the scores their questionnaires can give.
#include "content/CsvTable.h"
#include "content/qzContent.h"
#include "content/qzStatementBank.h"
#include "runtime/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Rows of master.csv belong to the app when their first cell equals this text. The count per
// language and chooseMasterRow both compare against it, so the two agree on which rows exist.
constexpr const char* kBundleId = "com.example.qz";

// Reads the file in binary, so its line endings reach readTable as stored. The stream is not
// checked: a file that cannot be opened gives an empty string, and the trouble shows only in the
// later expectations. Without QZ_SOURCE_DIR the path starts at the working directory.
std::string demoFile(const std::string& name)
{
    const char* source = std::getenv("QZ_SOURCE_DIR"); // set by the test registration
    std::ifstream in(std::string(source ? source : ".") + "/demo-content/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "{{BASE}}/demo/levels_en.csv?gid=1..." names the file levels_en.csv.
std::string fileOfAddress(const std::string& address)
{
    // For "{{BASE}}/demo/levels_en.csv?gid=1" the start is 8 and the question mark is at 27, so 13
    // characters are taken from position 14. The 6 is the length of "/demo/". Testing the order of
    // the two positions keeps the unsigned length from wrapping round.
    size_t start = address.find("/demo/");
    size_t end = address.find('?');
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return address.substr(start + 6, end - start - 6);
}

// Pieces are not trimmed and an empty piece between two commas is kept, so "a,,b" gives three
// parts. A comma at the very end adds no part, and empty text gives an empty list.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        parts.push_back(part);
    return parts;
}

// The whole text must be the number: from_chars neither skips leading spaces nor accepts a plus
// sign, and the end test turns down "60x". In that last case the output has already been written,
// so callers must go by the returned flag.
bool parseNumber(const std::string& text, double& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// One bad part empties the whole result instead of shortening it, so the callers' size assertions
// catch a malformed cell. Fractions are cut off: "2.7" becomes 2.
std::vector<int> wholeNumbers(const std::string& text)
{
    std::vector<int> numbers;
    for (auto& part : splitAtCommas(text)) {
        double v = 0;
        if (!parseNumber(part, v))
            return {};
        numbers.push_back(int(v));
    }
    return numbers;
}

// Exactly six hexadecimal digits without a leading hash sign. The lambda takes an unsigned char
// because isxdigit is undefined for negative character values.
bool isColour(const std::string& text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The content layer hands back marker texts where a cell or text is missing, so testing for an
// empty string alone would take a marker for real content.
bool isSet(const std::string& cell) { return !cell.empty() && cell != qz::kEmptyCell && cell != qz::kNullCell && cell != qz::kMissingText; }

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// One variation as the app would load it.
struct LoadedVariation {
    std::string name;
    std::string language;
    qz::qzContent content;
    // The tests draw from this bank, so it changes as they run. A test that reads the pools must
    // call createLevelStatements first and not rely on what an earlier test left there.
    qz::qzStatementBank bank;
};

// Parsed on the first call and then shared, so a row index from chooseMasterRow refers to the same
// table that applyMasterRow reads.
const qz::Table& masterTable()
{
    static const qz::Table table = qz::readTable(demoFile("master.csv"));
    return table;
}

// Every row of the app, chosen the way the app chooses it: by language and a variator in its band.
std::vector<std::unique_ptr<LoadedVariation>> loadEveryVariation()
{
    // Counts the app's rows for each language first, because the variator bands below depend on
    // that number. The size test protects the reading of the second cell.
    const qz::Table& master = masterTable();
    std::map<std::string, int> rowsPerLanguage;
    for (auto& row : master.rows)
        if (row.size() > 1 && row[0] == kBundleId)
            ++rowsPerLanguage[std::string(row[1])];
    std::vector<std::unique_ptr<LoadedVariation>> variations;
    for (auto& [language, n] : rowsPerLanguage)
        for (int k = 1; k <= n; ++k) {
            // Aims at the middle of band k. With two rows the variators are 0.25 and 0.75, with
            // one row 0.5. Staying off the band edges means that rounding cannot tip the choice
            // into the neighbouring row.
            qz::MasterChoice choice = qz::chooseMasterRow(master, kBundleId, language, (k - 0.5) / n);
            auto v = std::make_unique<LoadedVariation>();
            v->language = language;
            // Has to come first: it fills in the variation name and the two table addresses that
            // the following lines read.
            v->content.applyMasterRow(master, choice.row);
            v->name = v->content.variationName;
            v->content.setLevels(qz::readTable(demoFile(fileOfAddress(v->content.levelsURL))));
            // Works on the levels set just above, so it must stay after setLevels. The first test
            // then compares MAX_TOPICS.
            v->content.findMaxTopics();
            v->bank.setStatements(qz::readTable(demoFile(fileOfAddress(v->content.dataURL))));
            variations.push_back(std::move(v));
        }
    return variations;
}

// Loads everything once, on first use, for all tests in the program. The vector is const but the
// variations behind its pointers are not, which is what lets a test refill a bank.
const std::vector<std::unique_ptr<LoadedVariation>>& variations()
{
    static const auto loaded = loadEveryVariation();
    return loaded;
}

TEST(DemoContent, EveryRowOfTheAppIsAReachableVariationWithItsOwnTables)
{
    // This count also guards the other tests: they loop over the variations, and with no rows of
    // the app their loops would have nothing to check and would pass.
    size_t appRows = std::count_if(masterTable().rows.begin(), masterTable().rows.end(), [](auto& row) { return row[0] == kBundleId; });
    ASSERT_EQ(appRows, 3u);
    std::set<std::string> names;
    for (auto& v : variations()) {
        names.insert(v->name);
        // The files go by language, not by variation, so both English variations are expected to
        // name levels_en.csv and statements_en.csv.
        EXPECT_EQ(fileOfAddress(v->content.levelsURL), "levels_" + v->language + ".csv") << v->name;
        EXPECT_EQ(fileOfAddress(v->content.dataURL), "statements_" + v->language + ".csv") << v->name;
        EXPECT_GE(v->content.totalLevels(), 16) << v->name;
        EXPECT_EQ(v->content.MAX_TOPICS, 5) << v->name;
    }
    // Comparing the set of names shows that each variator reached a row of its own; if two had
    // landed on the same row, a name would be absent.
    EXPECT_EQ(names, (std::set<std::string> { "en-a", "en-b", "he-a" }));
}

TEST(DemoContent, SettingsHaveTheShapeTheAppReads)
{
    for (auto& v : variations()) {
        SCOPED_TRACE(v->name);
        const qz::qzContent& c = v->content;
        EXPECT_EQ(c.appText("genders"), "M,F,O");
        // Each of these has to be one plain number above zero. A marker text for an absent key
        // fails to parse, so this covers missing settings too.
        for (const char* key : { "tutorial level", "mood hour gap", "levels rec limit", "user default age", "waves time", "push days",
                 "push base hour", "rate days", "rate launches" }) {
            double value = 0;
            EXPECT_TRUE(parseNumber(c.appText(key), value) && value > 0) << key << ": " << c.appText(key);
        }
        std::vector<std::string> factors = splitAtCommas(c.appText("mood factor"));
        ASSERT_EQ(factors.size(), 5u);
        for (auto& f : factors) {
            double value = 0;
            EXPECT_TRUE(parseNumber(f, value) && value > 0) << "mood factor " << f;
        }
        EXPECT_TRUE(isColour(c.appText("levels rec tipcolor")));
        // The main menu shows the app text under each id it lists.
        for (auto& id : splitAtCommas(c.appText("menu buttons")))
            EXPECT_TRUE(c.hasAppText(id)) << "menu entry without a label: '" << id << "'";
        for (const char* link : { "about link", "survey link", "rate link and", "rate link ios" })
            EXPECT_TRUE(c.appText(link).starts_with("https://")) << link;
    }
}

TEST(DemoContent, EveryLevelGivesItsGoalInStatementsInBothGenderForms)
{
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    rt::Random random(20240601);
    for (auto& v : variations()) {
        qz::qzStatementBank& bank = v->bank;
        for (int level = 1; level <= v->content.totalLevels(); ++level) {
            SCOPED_TRACE(v->name + " level " + std::to_string(level) + " " + v->content.getLevelData(level, "level name"));
            EXPECT_TRUE(isColour(v->content.getLevelData(level, "color")));
            // Starts at zero so that a star cell without a number also fails the last condition
            // below. Limits must not rise from the first star to the third: 60, 45, 30 passes, and
            // so do equal neighbours.
            double limits[3] = {};
            for (int star = 0; star < 3; ++star)
                EXPECT_TRUE(parseNumber(v->content.getLevelData(level, std::to_string(star + 1) + " star"), limits[star]));
            EXPECT_TRUE(limits[0] >= limits[1] && limits[1] >= limits[2] && limits[2] > 0) << "star limits run the wrong way";

            qz::LevelStatementsSetup setup = bank.createLevelStatements(v->content, level, {}, false, random);
            EXPECT_GT(setup.goal, 0);
            // A level may be served from the assessment queue or from the two pools, so the
            // statements of all of them are gathered before they are measured against the goal.
            std::vector<qz::PoolEntry> entries = bank.assessment_statements;
            for (auto& pool : bank.level_statements)
                entries.insert(entries.end(), pool.begin(), pool.end());
            EXPECT_GE(int(entries.size()), setup.goal) << "the level's topics give too few statements";
            for (auto& entry : entries)
                EXPECT_TRUE(!entry.male.empty() && !entry.female.empty()) << "a form is missing: " << entry.male << " / " << entry.female;

            // The memory round is checked against the worst case: with a goal of 10 the positive
            // pool needs 12, so two remain even if each statement played was positive.
            std::string endGame = v->content.getLevelData(level, "end game");
            // The memory round offers two more positive statements from what the level left.
            if (endGame == "mem") {
                EXPECT_GE(int(bank.level_statements[1].size()), setup.goal + 2);
            }
            if (v->content.getLevelData(level, "game type") == "waves") {
                EXPECT_FALSE(bank.level_statements[1].empty());
            }

            // The pools are created again for each gender form, so the second pass does not start
            // from pools the first has drawn on. Even turns ask for one polarity and odd turns for
            // the other.
            for (bool female : { false, true }) {
                bank.createLevelStatements(v->content, level, {}, false, random);
                for (int i = 0; i < setup.goal; ++i)
                    EXPECT_FALSE(bank.getThought(i % 2 == 0, female, random).text.empty());
            }
        }
    }
}

TEST(DemoContent, HebrewStatementsCarryRealFemaleForms)
{
    for (auto& v : variations()) {
        if (v->language != "he")
            continue;
        const auto& rows = v->bank.statements();
        // A row counts once if either its negative or its positive pair differs. Doubling the
        // count avoids a division: of 10 rows, 5 differing ones pass and 4 do not.
        size_t differing = std::count_if(rows.begin(), rows.end(),
            [](auto& r) { return r.negativeMale != r.negativeFemale || r.positiveMale != r.positiveFemale; });
        EXPECT_GE(differing * 2, rows.size()) << "most Hebrew rows should differ by gender";
    }
}

TEST(DemoContent, TutorialToolboxAndRelevancyLevelsExist)
{
    for (auto& v : variations()) {
        SCOPED_TRACE(v->name);
        const qz::qzContent& c = v->content;
        double tutorial = 0;
        ASSERT_TRUE(parseNumber(c.appText("tutorial level"), tutorial));
        EXPECT_TRUE(tutorial >= 1 && tutorial <= c.totalLevels());

        int toolboxLevel = c.findToolboxLevel();
        ASSERT_GT(toolboxLevel, 0);
        // findToolboxLevel can also find the word in a later topic column, so the first column is
        // checked separately, without regard to case.
        EXPECT_EQ(lower(c.getLevelData(toolboxLevel, "Topic 1")), "toolbox");
        // With enough kept statements the level plays only those; without, its other topics serve.
        rt::Random random(3);
        qz::qzStatementBank& bank = v->bank;
        // Three kept statements are passed in here, where the other tests pass none. Exactly those
        // three must make up the positive pool, and the negative pool must stay empty.
        auto kept = bank.createLevelStatements(c, toolboxLevel, { "one", "two", "three" }, false, random);
        EXPECT_TRUE(kept.isToolboxLevel);
        EXPECT_EQ(bank.level_statements[1].size(), 3u);
        EXPECT_TRUE(bank.level_statements[0].empty());

        // A group that only relevancy-question levels carry would hide nothing and show nothing.
        std::set<std::string> asked, hidden;
        for (int level = 1; level <= c.totalLevels(); ++level) {
            std::string group = c.getLevelData(level, "relevancy group");
            if (!isSet(group))
                continue;
            (c.getLevelData(level, "is relevancy") == "yes" ? asked : hidden).insert(group);
        }
        // Two empty sets would be equal, so the comparison below means something only once at
        // least one group is known to be asked about.
        EXPECT_FALSE(asked.empty());
        EXPECT_EQ(asked, hidden);
    }
}

// The lowest and highest score of a questionnaire whose whole queue is answered: a quiz adds 1 to
// N for a positive statement and -N to -1 for a negative one; a block assessment moves by one
// either way, for its own topic only.
std::pair<int, int> scoreSpan(const std::vector<qz::PoolEntry>& queue, const std::string& topic, bool quiz, int options)
{
    int low = 0, high = 0;
    for (auto& entry : queue) {
        bool positive = entry.polarity == 1;
        // With 4 options, two positive statements and one negative give a low of 1 + 1 - 4 = -2
        // and a high of 4 + 4 - 1 = 7. In a block assessment, entries of other topics leave both
        // ends alone.
        if (quiz) {
            low += positive ? 1 : -options;
            high += positive ? options : -1;
        } else if (entry.topic == topic) {
            low -= 1;
            high += 1;
        }
    }
    return { low, high };
}

TEST(DemoContent, AssessmentScalesSpanTheScoresAndEveryScoreHasFeedback)
{
    rt::Random random(11);
    for (auto& v : variations()) {
        const qz::qzContent& c = v->content;
        for (int level = 1; level <= c.totalLevels(); ++level) {
            if (!qz::isAssessmentLevelData(c, level))
                continue;
            SCOPED_TRACE(v->name + " level " + std::to_string(level));
            auto setup = v->bank.createLevelStatements(c, level, {}, false, random);
            bool quiz = c.getLevelData(level, "game type") == "quiz";
            // Stays zero for a block assessment, where scoreSpan does not use it.
            double options = 0;
            if (quiz) {
                ASSERT_TRUE(parseNumber(c.getLevelData(level, "as num options"), options));
            }
            // Only a queue that is answered whole has one span; a longer one depends on the draw.
            ASSERT_EQ(int(v->bank.assessment_statements.size()), setup.goal);
            auto [low, high] = scoreSpan(v->bank.assessment_statements, setup.assessmentTopic, quiz, int(options));

            // For a span of -2 to 7, "-2,1,4,7" would pass: four numbers in rising order whose
            // ends are the lowest and highest reachable score.
            std::vector<int> range = wholeNumbers(c.getLevelData(level, "as range"));
            ASSERT_EQ(range.size(), 4u);
            EXPECT_TRUE(std::is_sorted(range.begin(), range.end()));
            EXPECT_EQ(range.front(), low);
            EXPECT_EQ(range.back(), high);
            for (const char* colour : { "as color low", "as color mid", "as color high", "as color max" })
                EXPECT_TRUE(isColour(c.getLevelData(level, colour))) << colour;

            // Feedback comes in one of two shapes. When the middle text is set, five bounds and
            // the band texts are required; otherwise each reachable score needs a column of its
            // own.
            if (isSet(c.getLevelData(level, "as score mid"))) {
                std::vector<int> bounds = wholeNumbers(c.getLevelData(level, "as score range"));
                ASSERT_EQ(bounds.size(), 5u);
                EXPECT_TRUE(std::is_sorted(bounds.begin(), bounds.end()));
                EXPECT_LE(bounds.front(), low) << "the lowest scores would get no feedback";
                for (const char* band : { "as score v low", "as score low", "as score high", "as score v high" })
                    EXPECT_TRUE(isSet(c.getLevelData(level, band))) << band;
            } else {
                for (int score = low; score <= high; ++score) {
                    // to_string writes a minus sign but no plus, so the plus is added by hand: the
                    // names run "asscore-2", "asscore0", "asscore+3".
                    std::string column = score < 1 ? "asscore" + std::to_string(score) : "asscore+" + std::to_string(score);
                    EXPECT_TRUE(isSet(c.getLevelData(level, column))) << column;
                }
            }
            if (c.getLevelData(level, "as show feedback") == "no") {
                EXPECT_TRUE(isSet(c.getLevelData(level, "as msg no feedback")));
            }
        }
    }
}

} // namespace
