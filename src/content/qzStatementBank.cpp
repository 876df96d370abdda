/*
 * Keeps the statement table's rows and deals them out, one thought at a time, for the level being
 * played. The rows must be set first; starting a level then copies the fitting ones into two pools
 * by polarity, or into one shuffled queue for an assessment level. Each thought dealt is removed
 * from there, and a copy taken at the start of the level lets the same statements be dealt again
 * when they run out.
 */
#include "qzStatementBank.h"

#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "runtime/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace qz {

namespace {

// The number a cell holds as a count: 0 for the markers, empty or non-numeric text and anything
// below zero, the whole part otherwise, stopping at int's maximum ("1e10" asks for 2147483647).
int wholeNumberOf(const std::string& cell) { return std::max(0, cellWhole(cell)); }

bool isSet(const std::string& cell) { return !cell.empty() && cell != kEmptyCell && cell != kNullCell; }

// The gateway path has all topics in one comma-separated cell, the table path one column per topic
// up to MAX_TOPICS. Names come back in lower case, because row topics are lowered before they are
// compared with them.
std::vector<std::string> levelTopicNames(const qzContent& content, int level, bool gatewayPath)
{
    std::vector<std::string> cells;
    if (gatewayPath) {
        std::string all = content.getLevelData(level, "topics");
        if (isSet(all))
            cells = splitAtCommas(all);
    } else {
        for (int n = 1; n <= content.MAX_TOPICS; ++n)
            cells.push_back(content.getLevelData(level, "Topic " + std::to_string(n)));
    }
    std::vector<std::string> names;
    for (auto& cell : cells) {
        std::string name = rt::lowerAscii(cell);
        if (!isSet(cell))
            continue;
        names.push_back(name);
    }
    return names;
}

} // namespace

bool isAssessmentLevelData(const qzContent& content, int level)
{
    return content.level(level).assessment;
}

int qzStatementBank::setStatements(const Table& table)
{
    m_statements.clear();
    m_statements.reserve(table.rows.size());
    int skipped = 0;
    for (auto& row : table.rows) {
        // Cell 6 is the last one read below, so a shorter row would be read past its end.
        if (row.size() < 7) {
            ++skipped;
            continue;
        }
        m_statements.push_back({ stripQuotes(row[2]), stripQuotes(row[3]), stripQuotes(row[4]), stripQuotes(row[5]), stripQuotes(row[6]) });
    }
    if (skipped && log)
        log("Skipped " + std::to_string(skipped) + " statement rows with fewer than seven cells.");
    return skipped;
}

// One usable row is enough. It asks for the same seven cells as setStatements, so a table that
// passes leaves at least one row in the bank.
bool qzStatementBank::hasStatements(const Table& table)
{
    return std::any_of(table.rows.begin(), table.rows.end(),
        [](const TableRow& row) { return row.size() >= 7 && (!stripQuotes(row[3]).empty() || !stripQuotes(row[5]).empty()); });
}

LevelStatementsSetup qzStatementBank::createLevelStatements(const qzContent& content, int level,
    const std::vector<std::string>& toolbox, bool gatewayPath, rt::Random& random)
{
    LevelStatementsSetup setup;
    m_level = level;
    setup.goal = wholeNumberOf(content.getLevelData(level, "num correct"));
    level_statements = { {}, {} };
    assessment_statements.clear();

    std::vector<std::string> topics = levelTopicNames(content, level, gatewayPath);
    auto toolboxAt = std::find(topics.begin(), topics.end(), "toolbox");
    // With too few toolbox texts the level keeps its listed topics, "toolbox" being just one name
    // among them.
    if (toolboxAt != topics.end() && int(toolbox.size()) >= minimum_toolbox_statements) {
        // Topic cells after the toolbox one are not read.
        topics = { "TOOLBOX" };
        setup.isToolboxLevel = true;
    }
    // Expects a lowered topic. Once topics is the upper-case "TOOLBOX", no table row matches it.
    auto isLevelTopic = [&](const std::string& topic) { return std::find(topics.begin(), topics.end(), topic) != topics.end(); };

    isAssessmentLevel = isAssessmentLevelData(content, level);
    // Assessment is tested before the toolbox, so a level that is both fills the queue and leaves
    // the two pools empty.
    if (isAssessmentLevel) {
        std::string assessTopic = content.getLevelData(level, "Assess topic");
        if (isSet(assessTopic))
            setup.assessmentTopic = rt::lowerAscii(assessTopic);
        std::vector<PoolEntry> extras;
        for (auto& row : m_statements) {
            std::string topic = rt::lowerAscii(row.topic);
            // The assessment topic is tested first, so a row whose topic is also a level topic is
            // not entered twice.
            std::vector<PoolEntry>* into = !setup.assessmentTopic.empty() && topic == setup.assessmentTopic ? &assessment_statements
                : isLevelTopic(topic)                                                                     ? &extras
                                                                                                          : nullptr;
            if (!into)
                continue;
            // The male text decides whether a side exists: without it the female text is dropped
            // too. One row can give two entries.
            if (!row.negativeMale.empty())
                into->push_back({ row.negativeMale, row.negativeFemale, 0, topic });
            if (!row.positiveMale.empty())
                into->push_back({ row.positiveMale, row.positiveFemale, 1, topic });
        }
        // Shuffled before the top-up, so that which extras get in is random. With a goal of 10 and
        // 6 assessment entries, 4 extras join; with 12 assessment entries none do, and all 12
        // stay.
        extras = randomizeArray(extras, random);
        for (auto& extra : extras) {
            if (int(assessment_statements.size()) >= setup.goal)
                break;
            assessment_statements.push_back(std::move(extra));
        }
        // Shuffled again, or the extras would all come at the end of the queue.
        assessment_statements = randomizeArray(assessment_statements, random);
    } else if (setup.isToolboxLevel) {
        // Toolbox texts are dealt as positive because they sit in pool 1. The 0 in the entry has
        // no say: getThought reads an entry's polarity only in assessment levels.
        for (auto& text : toolbox)
            level_statements[1].push_back({ text, text, 0, "TOOLBOX" });
    } else if (!gatewayPath) {
        // A mixed level takes the rows of every topic.
        bool mix = content.getLevelData(level, "is mix") == "yes";
        for (auto& row : m_statements) {
            std::string topic = rt::lowerAscii(row.topic);
            if (!mix && !isLevelTopic(topic))
                continue;
            if (!row.negativeMale.empty())
                level_statements[0].push_back({ row.negativeMale, row.negativeFemale, 0, topic });
            if (!row.positiveMale.empty())
                level_statements[1].push_back({ row.positiveMale, row.positiveFemale, 0, topic });
        }
    }
    // Copied only once the pools are complete, since dealing empties the live ones. On the gateway
    // path an ordinary level has nothing in them here, so the copy is empty too.
    m_levelPoolsAtStart = level_statements;
    m_queueAtStart = assessment_statements;
    return setup;
}

// Does nothing while a statement is left in either pool, or in the queue; one empty pool alone is
// handled by getThought, which switches polarity. With an empty starting copy it returns before
// the log line.
void qzStatementBank::refillIfExhausted(rt::Random& random)
{
    if (isAssessmentLevel) {
        if (!assessment_statements.empty() || m_queueAtStart.empty())
            return;
        auto again = m_queueAtStart;
        assessment_statements = randomizeArray(again, random);
    } else {
        if (!level_statements[0].empty() || !level_statements[1].empty())
            return;
        if (m_levelPoolsAtStart[0].empty() && m_levelPoolsAtStart[1].empty())
            return;
        // No shuffle is needed here, because getThought picks from a pool at a random index,
        // whereas the assessment queue is dealt from its front.
        level_statements = m_levelPoolsAtStart;
    }
    if (log)
        log("Level " + std::to_string(m_level) + " has fewer statements than its goal; dealing its statements again.");
}

// In an assessment level the polarity asked for is ignored and the entry's own is reported.
// Otherwise it picks the pool, and the other pool serves when that one is empty. With nothing to
// deal, the thought has no text and keeps the polarity asked for.
Thought qzStatementBank::getThought(bool isPositive, bool female, rt::Random& random)
{
    refillIfExhausted(random);
    Thought thought;
    if (isAssessmentLevel) {
        if (assessment_statements.empty()) {
            if (log)
                log("Level " + std::to_string(m_level) + " has no statements to show.");
            thought.positive = isPositive;
            return thought;
        }
        PoolEntry entry = std::move(assessment_statements.front());
        assessment_statements.erase(assessment_statements.begin());
        thought.positive = entry.polarity == 1;
        thought.topic = entry.topic;
        thought.text = female ? entry.female : entry.male;
        return thought;
    }
    bool positive = isPositive;
    if (level_statements[positive ? 1 : 0].empty()) {
        positive = !positive;
        // Tells the caller that the polarity differs from the request: asked for a positive with
        // only negatives left, it deals a negative.
        thought.switchedPolarity = true;
    }
    auto& pool = level_statements[positive ? 1 : 0];
    thought.positive = positive;
    if (pool.empty()) {
        if (log)
            log("Level " + std::to_string(m_level) + " has no statements to show.");
        // Both pools were empty, so the switch made above is undone.
        thought.positive = isPositive;
        thought.switchedPolarity = false;
        return thought;
    }
    // Relies on a random value from 0 up to but not including 1: 0.5 with five entries gives index
    // 2, while 1 would point past the end.
    size_t i = size_t(random.next() * double(pool.size()));
    PoolEntry entry = std::move(pool[i]);
    pool.erase(pool.begin() + long(i));
    thought.topic = entry.topic;
    thought.text = female ? entry.female : entry.male;
    return thought;
}

} // namespace qz
