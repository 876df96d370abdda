/*
 * Checks how statements are dealt to a level and drawn from it, with small tables built in memory.
 * A test fills the bank with setStatements, builds a content object with one level, calls
 * createLevelStatements, and then looks at the pools or draws with getThought. Dealing comes
 * before drawing, because draws come from what the last deal left in the bank. In level_statements
 * index 0 holds the negatives and index 1 the positives. Random sources have fixed seeds, and the
 * checks avoid depending on the shuffled order.
 */
#include "content/qzContent.h"
#include "content/qzStatementBank.h"
#include "runtime/Device.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>

using namespace qz;

namespace {

// The cells follow the header that bank() sets: module, language, topic, then negative and
// positive, each male before female. Changing the order in one place means changing it in the
// other.
std::vector<std::string> row(const std::string& topic, const std::string& nm, const std::string& nf, const std::string& pm,
    const std::string& pf)
{
    return { "mod", "en", topic, nm, nf, pm, pf };
}

// A level table with one level whose cells are given as column/value pairs.
qzContent levelWith(std::vector<std::pair<std::string, std::string>> cells)
{
    Table t;
    for (auto& [column, value] : cells) {
        t.header.push_back(column);
        // The one row is made with the first cell, after which header and row grow together, so a
        // value has the same index as its column.
        if (t.rows.empty())
            t.rows.emplace_back();
        t.rows[0].push_back(value);
    }
    qzContent content;
    content.setLevels(t);
    content.findMaxTopics();
    return content;
}

// Rows are passed on as they are, whatever their length, which lets a test hand in a record that
// is too short.
Table bank(std::vector<std::vector<std::string>> rows)
{
    Table t;
    t.header = { "module", "language", "topic", "neg m", "neg f", "pos m", "pos f" };
    t.rows = std::move(rows);
    return t;
}

// A set drops repeats: two entries of "work" give one topic. Counts therefore have to be checked
// on the pool itself.
std::set<std::string> topicsOf(const std::vector<PoolEntry>& pool)
{
    std::set<std::string> s;
    for (auto& e : pool)
        s.insert(e.topic);
    return s;
}

} // namespace

TEST(LevelPools, TopicsMatchInAnyCaseAndMixTakesEverything)
{
    qzStatementBank b;
    b.setStatements(bank({ row("Work", "n1", "n1f", "p1", "p1f"), row("WORK", "n2", "", "p2", ""), row("family", "n3", "", "p3", "") }));
    rt::Random random(1);

    struct Case {
        std::string topic1, mix;
        size_t negatives, positives;
        std::set<std::string> topics;
    } cases[] = {
        { "wOrK", "", 2, 2, { "work" } },
        { "nothing", "", 0, 0, {} },
        { "", "yes", 3, 3, { "work", "family" } },
        { "", "Yes", 0, 0, {} }, // only the exact "yes" mixes
    };
    // The same bank is dealt again for each case. The second case expects 0 and 0 after the first
    // gave 2 and 2, so a deal must replace the pools and not add to them.
    for (auto& c : cases) {
        qzContent level = levelWith({ { "num correct", "4" }, { "Topic 1", c.topic1 }, { "Topic 2", "" }, { "is mix", c.mix } });
        LevelStatementsSetup setup = b.createLevelStatements(level, 1, {}, false, random);
        EXPECT_EQ(setup.goal, 4);
        EXPECT_EQ(b.level_statements[0].size(), c.negatives) << c.topic1 << "/" << c.mix;
        EXPECT_EQ(b.level_statements[1].size(), c.positives) << c.topic1 << "/" << c.mix;
        // The topics come back in lower case although the bank has "Work" and "WORK".
        EXPECT_EQ(topicsOf(b.level_statements[1]), c.topics);
    }
}

TEST(LevelPools, EmptyMaleFormAddsNoEntryAndFemaleFormsAreChosen)
{
    qzStatementBank b;
    // The negative has a female form but no male one, and that is enough to keep it out of the
    // pool.
    b.setStatements(bank({ row("work", "", "only female negative", "p-m", "p-f") }));
    rt::Random random(2);
    qzContent level = levelWith({ { "num correct", "1" }, { "Topic 1", "work" } });
    b.createLevelStatements(level, 1, {}, false, random);
    EXPECT_TRUE(b.level_statements[0].empty());
    // The first argument asks for a positive, the second for the female form.
    Thought female = b.getThought(true, true, random);
    EXPECT_EQ(female.text, "p-f");
    // The only positive has just been drawn, so the level is dealt afresh. Otherwise the next draw
    // would depend on the refill that follows an empty pool.
    b.createLevelStatements(level, 1, {}, false, random);
    EXPECT_EQ(b.getThought(true, false, random).text, "p-m");
}

TEST(ToolboxLevel, NeedsThreeStatementsAndServesOnlyPositives)
{
    qzStatementBank b;
    b.setStatements(bank({ row("work", "n1", "", "p1", "") }));
    rt::Random random(3);
    qzContent level = levelWith({ { "num correct", "3" }, { "Topic 1", "Toolbox" }, { "Topic 2", "work" } });

    // Two toolbox statements are one too few, so "Toolbox" gives nothing and "work" supplies its
    // single negative.
    LevelStatementsSetup two = b.createLevelStatements(level, 1, { "a", "b" }, false, random);
    EXPECT_FALSE(two.isToolboxLevel);
    EXPECT_EQ(b.level_statements[0].size(), 1u); // the other topic plays

    LevelStatementsSetup three = b.createLevelStatements(level, 1, { "a", "b", "c" }, false, random);
    EXPECT_TRUE(three.isToolboxLevel);
    EXPECT_TRUE(b.level_statements[0].empty());
    // Exactly three: "work" is still the second topic, but its "p1" is not mixed in with the
    // toolbox statements.
    ASSERT_EQ(b.level_statements[1].size(), 3u);
    EXPECT_EQ(b.level_statements[1][0].topic, "TOOLBOX");
    Thought t = b.getThought(false, false, random); // a negative is asked for: a positive comes
    EXPECT_TRUE(t.positive);
    EXPECT_TRUE(t.switchedPolarity);
    EXPECT_EQ(t.topic, "TOOLBOX");
}

TEST(AssessmentQueue, ToppedUpToTheGoalWithExtras)
{
    std::vector<std::vector<std::string>> rows;
    // Four rows of "mood" make eight entries, a negative and a positive from each. The ten rows of
    // "work" are the stock for extras.
    for (int i = 0; i < 4; ++i)
        rows.push_back(row("mood", "an" + std::to_string(i), "", "ap" + std::to_string(i), ""));
    for (int i = 0; i < 10; ++i)
        rows.push_back(row("work", "wn" + std::to_string(i), "", "wp" + std::to_string(i), ""));
    qzStatementBank b;
    b.setStatements(bank(rows));
    rt::Random random(4);

    // With goal 10 the eight own entries get 2 extras. With goal 6 nothing is cut off and all
    // eight stay, so the goal is a lower bound for the queue.
    for (auto [goal, expected] : { std::pair { 10, 10u }, std::pair { 6, 8u } }) {
        qzContent level = levelWith({ { "num correct", std::to_string(goal) }, { "game type", "Assessment" }, { "Assess topic", "MOOD" },
            { "Topic 1", "work" } });
        LevelStatementsSetup setup = b.createLevelStatements(level, 1, {}, false, random);
        EXPECT_EQ(setup.assessmentTopic, "mood");
        ASSERT_EQ(b.assessment_statements.size(), expected) << "goal " << goal;
        size_t own = 0;
        for (auto& e : b.assessment_statements)
            own += e.topic == "mood";
        EXPECT_EQ(own, 8u);
        // Draws come in queue order, whatever polarity is asked for.
        PoolEntry first = b.assessment_statements[0], second = b.assessment_statements[1];
        // The two initialisers run from left to right, so a is the first draw and c the second.
        // The expected entries were copied beforehand, which keeps the comparison valid if drawing
        // changes the queue.
        Thought a = b.getThought(true, false, random), c = b.getThought(true, false, random);
        EXPECT_EQ(a.text, first.male);
        EXPECT_EQ(a.positive, first.polarity == 1);
        EXPECT_EQ(c.text, second.male);
    }
}

TEST(LevelGoal, NumCorrectIsAWholeCountThatStopsAtTheTopOfItsRange)
{
    qzStatementBank b;
    b.setStatements(bank({ row("work", "n1", "", "p1", "") }));
    rt::Random random(1);
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* cell;
        int goal;
    };
    // Fractions are cut off, negative values and non-numbers give 0, and large values stop at
    // kMax. "1e999" is too large even for a double and must still end at kMax; converting such a
    // value to int without a limit is undefined in C++.
    const Case cases[] = {
        { "12", 12 }, { "12.9", 12 }, { " 8 ", 8 }, { "1e10", kMax }, { "3000000000", kMax }, { "1e308", kMax }, { "1e999", kMax },
        { "2147483647", kMax }, { "-5", 0 }, { "-3000000000", 0 }, { "abc", 0 }, { "", 0 }, { "nan", 0 },
    };
    for (const Case& c : cases) {
        // Both kinds of level must report the goal from the cell, even though the bank has one row
        // and could never supply that many statements.
        for (const char* gameType : { "blocks", "assessment" }) {
            qzContent content = levelWith({ { "num correct", c.cell }, { "game type", gameType }, { "Topic 1", "work" } });
            EXPECT_EQ(b.createLevelStatements(content, 1, {}, false, random).goal, c.goal) << '"' << c.cell << "\" " << gameType;
        }
    }
}

TEST(Draws, NeverRepeatAndRunningOutDealsTheLevelAgain)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(row("work", "n" + std::to_string(i), "", "p" + std::to_string(i), ""));
    qzStatementBank b;
    std::vector<std::string> logged;
    b.log = [&](const std::string& line) { logged.push_back(line); };
    b.setStatements(bank(rows));
    rt::Random random(5);
    qzContent level = levelWith({ { "num correct", "20" }, { "Topic 1", "work" } });
    b.createLevelStatements(level, 1, {}, false, random);
    std::set<std::string> seen;
    // Five rows give five positives and five negatives. Even i asks for a positive, odd i for a
    // negative, so ten draws use up both pools exactly; insert reports false for a repeated text.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(seen.insert(b.getThought(i % 2 == 0, false, random).text).second);
    EXPECT_TRUE(logged.empty());
    // The eleventh draw finds no positive left. The level is dealt again, which leaves one line in
    // the log.
    Thought again = b.getThought(true, false, random);
    EXPECT_FALSE(again.text.empty());
    EXPECT_EQ(logged.size(), 1u);
}

TEST(Draws, ALevelWithoutStatementsGivesAnEmptyTextAndLogs)
{
    qzStatementBank b;
    std::vector<std::string> logged;
    b.log = [&](const std::string& line) { logged.push_back(line); };
    b.setStatements(bank({}));
    rt::Random random(6);
    qzContent level = levelWith({ { "num correct", "3" }, { "Topic 1", "work" } });
    b.createLevelStatements(level, 1, {}, false, random);
    // Dealing again cannot help here, so the draw has to end with an empty text and the polarity
    // that was asked for.
    Thought t = b.getThought(true, false, random);
    EXPECT_TRUE(t.text.empty());
    EXPECT_TRUE(t.positive);
    EXPECT_FALSE(logged.empty());
}

TEST(StatementTable, ShortRecordsAreSkippedAndQuotesRemoved)
{
    qzStatementBank b;
    Table t = bank({ row("work", "\"a, b\"", "", "p", ""), { "too", "short" } });
    // The return value counts the records kept: the one with two cells is left out. The comma
    // inside the quotes survives their removal.
    EXPECT_EQ(b.setStatements(t), 1);
    ASSERT_EQ(b.statements().size(), 1u);
    EXPECT_EQ(b.statements()[0].negativeMale, "a, b");
}

TEST(Shuffle, RandomizeArrayEmptiesTheInputAndKeepsEveryElement)
{
    rt::Random random(7);
    std::vector<int> input { 1, 2, 3, 4, 5 };
    std::vector<int> out = qzStatementBank::randomizeArray(input, random);
    EXPECT_TRUE(input.empty());
    // Comparing as multisets ignores the random order but still notices a lost or doubled element.
    std::multiset<int> items(out.begin(), out.end());
    EXPECT_EQ(items, (std::multiset<int> { 1, 2, 3, 4, 5 }));
}
