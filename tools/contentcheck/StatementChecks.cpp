/*
 * Checks the statements themselves and then whether each level can be played with them.
 * checkStatementTable looks at the rows one at a time: cell count, topic, and the male and female
 * forms. checkLevelStatements loads the same table into the app's statement bank, lets it draw the
 * statements of each level, and compares what came out with what the level asks for. For
 * assessment levels the drawn pool also goes to checkScoreCoverage, which works out the reachable
 * scores and looks for ones without feedback.
 */
#include "content/qzStatementBank.h"
#include "contentcheck/CellValues.h"
#include "contentcheck/Checks.h"
#include "rounds/qzGameAssessQuiz.h"
#include "runtime/AsciiCase.h"
#include "runtime/Device.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qzcheck {

namespace {

bool isBlank(const std::string& text) { return trimmed(text).empty(); }

std::string columnName(const ParsedTable& table, size_t position)
{
    // Stands in for a header cell that is absent or empty. The position must be below 7, the size
    // of this list.
    static const char* fallback[7] = { "module", "language", "topic", "negative male", "negative female", "positive male", "positive female" };
    if (position < table.table.header.size() && !table.table.header[position].empty())
        return table.table.header[position];
    return fallback[position];
}

std::string plural(size_t n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// Builds the column name for a score: -2 gives "asscore-2", 0 gives "asscore0" and 2 gives
// "asscore+2". The minus comes with the number, while the plus has to be added.
std::string scoreColumn(long score) { return score <= 0 ? "asscore" + std::to_string(score) : "asscore+" + std::to_string(score); }

// The scores an assessment level can end with, from what it draws: a quiz adds the option's number
// for a helpful statement and takes it for an unhelpful one; the assessment round moves one
// either way for each card of its own topic. Scores the feedback does not cover show "[null]".
void checkScoreCoverage(const ParsedTable& levels, const qz::qzContent& content, int level, const qz::LevelStatementsSetup& setup,
    const std::vector<qz::PoolEntry>& queue, FindingCollector& findings)
{
    // Without feedback, statements or cards there is no score to cover. The empty queue must leave
    // here, because its size is a divisor below.
    if (content.getLevelData(level, "as show feedback") == "no" || queue.empty() || setup.goal < 1)
        return;
    // Levels count from 1, data rows from 0.
    const int row = levels.rowOf(size_t(level - 1));
    const long goal = setup.goal;
    const size_t q = queue.size();
    // The queue is dealt again when it runs out, so a kind of statement comes at most this often.
    auto mostDrawn = [&](size_t of) { return long(size_t(goal) / q * of + std::min(size_t(goal) % q, of)); };
    long lowest = 0, highest = 0;
    std::string how;
    if (content.getLevelData(level, "game type") == "quiz") {
        const long options = qz::qzGameAssessQuiz::optionCount(content, level);
        const size_t unhelpful = size_t(std::count_if(queue.begin(), queue.end(), [](const qz::PoolEntry& e) { return e.polarity == 0; }));
        // Each number is the most for its own extreme, so the two may add up to more than the
        // goal. With 5 options, a goal of 10 and 3 unhelpful statements out of 4, down is 8 and up
        // is 3. The lowest score is then -5 * 8 + 2 = -38 and the highest 5 * 3 - 7 = 8.
        const long down = mostDrawn(unhelpful), up = mostDrawn(q - unhelpful);
        lowest = -options * down + (goal - down);
        highest = options * up - (goal - up);
        how = "a trainee who answers " + std::to_string(options) + " to every unhelpful statement and 1 to every helpful one";
    } else {
        // Cards of other topics leave the score alone, so the extremes are the same distance from
        // 0.
        const size_t own = size_t(std::count_if(queue.begin(), queue.end(), [&](const qz::PoolEntry& e) { return e.topic == setup.assessmentTopic; }));
        highest = mostDrawn(own);
        lowest = -highest;
        how = "a trainee who answers every card of the topic against it";
    }
    auto range = numberList(qz::stripQuotes(content.getLevelData(level, "as range")));
    // Without a usable range the limits are set the wrong way round, from plus to minus infinity,
    // so no score counts as covered by it. Otherwise the range runs from its first number to its
    // fourth, or to its last if there are fewer.
    const double rangeLow = range && !range->empty() ? range->front() : HUGE_VAL;
    const double rangeHigh = range && !range->empty() ? (*range)[std::min<size_t>(3, range->size() - 1)] : -HUGE_VAL;
    // A level with this text takes its feedback from bands of scores, so the columns for single
    // scores are not looked at. Only the first limit is compared here: a lowest score of -38
    // against a first limit of -10 leaves scores in no band.
    if (isSet(content.getLevelData(level, "as score mid"))) {
        std::string cell = content.getLevelData(level, "as score range");
        auto bounds = numberList(isSet(cell) ? cell : "");
        // A first limit above the range's start is told with the range already.
        if (bounds && !bounds->empty() && bounds->front() > double(lowest) && !(bounds->front() > rangeLow))
            findings.error(levels.name, row, "as score range",
                "The level can end with scores from " + std::to_string(lowest) + " (" + how + "), but the first feedback limit is "
                    + quoted(trimmed(splitAtCommas(cell).front())) + ": scores below it fall in no band and the trainee is shown \"[null]\".");
        return;
    }
    std::vector<std::string> missing;
    // The cap keeps a huge goal from building an endless list of columns.
    for (long score = lowest; score <= highest && score - lowest < 10000; ++score) {
        if (double(score) >= rangeLow && double(score) <= rangeHigh)
            continue; // told with the range already
        std::string column = scoreColumn(score);
        if (!levels.hasColumn(column) || !isSet(content.getLevelData(level, column)))
            missing.push_back(column);
    }
    // One finding speaks for all missing scores. It points at the column of the lowest one and
    // names the highest as well.
    if (!missing.empty())
        findings.error(levels.name, row, missing.front(),
            "The level can end with scores from " + std::to_string(lowest) + " to " + std::to_string(highest) + " (" + how + " ends with "
                + std::to_string(lowest) + "), but " + std::to_string(missing.size()) + (missing.size() == 1 ? " of them has" : " of them have")
                + " no feedback text (" + missing.front() + (missing.size() > 1 ? " to " + missing.back() : "")
                + "): the trainee is shown \"[null]\".");
}

} // namespace

void checkStatementTable(const ParsedTable& statements, const MasterRowContext& ctx, FindingCollector& findings)
{
    const auto& rows = statements.table.rows;
    if (rows.empty()) {
        findings.error(statements.name, 0, "", "The statement table has a header but no statements.");
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& cells = rows[i];
        int row = statements.rowOf(i);
        // Leaving here keeps the fixed positions 2 to 6 below inside the row.
        if (cells.size() < 7) {
            findings.error(statements.name, row, "",
                "This row has " + plural(cells.size(), "cell")
                    + "; a statement row needs seven (module, language, topic, negative male, negative female, positive male, positive female). The app skips it.");
            continue;
        }
        std::string topic = qz::stripQuotes(cells[2]);
        // Even places hold the male forms and odd places the female ones, negative before
        // positive. The loop over the halves and the column numbers 3 to 6 rely on this order.
        std::string forms[4] = { qz::stripQuotes(cells[3]), qz::stripQuotes(cells[4]), qz::stripQuotes(cells[5]), qz::stripQuotes(cells[6]) };
        // A row with female forms only ends here with one warning, instead of one more for each
        // half below.
        if (isBlank(forms[0]) && isBlank(forms[2])) {
            findings.warning(statements.name, row, columnName(statements, 3), "This row has neither a negative nor a positive statement in the male form, so it gives no statement.");
            continue;
        }
        if (isBlank(topic))
            findings.warning(statements.name, row, columnName(statements, 2), "This row has no topic, so only levels that take every topic (\"is mix\") show it.");
        std::vector<std::string> lacking;
        for (int half = 0; half < 2; ++half) {
            const std::string& male = forms[half * 2];
            const std::string& female = forms[half * 2 + 1];
            // The half picks the columns: 3 and 4 for the negative statement, 5 and 6 for the
            // positive one.
            if (isBlank(male) && !isBlank(female))
                findings.warning(statements.name, row, columnName(statements, size_t(3 + half * 2)),
                    std::string("The ") + (half ? "positive" : "negative") + " statement has a female form but no male form; the app uses neither.");
            if (ctx.femaleForms && !isBlank(male) && isBlank(female))
                lacking.push_back(columnName(statements, size_t(4 + half * 2)));
        }
        if (!lacking.empty()) {
            // At most two names can be lacking, so the first and the last are all of them. The
            // quotes are put between the names only, not around the whole.
            std::string columns = lacking.front() + (lacking.size() > 1 ? "\", \"" + lacking.back() : "");
            findings.warning(statements.name, row, columns, "The female form is empty; female users are shown an empty card for this statement.");
        }
    }
}

void checkLevelStatements(const ParsedTable& levels, const ParsedTable& statements, const MasterRowContext& ctx, FindingCollector& findings)
{
    const auto& content = ctx.content;
    qz::qzStatementBank bank;
    bank.setStatements(statements.table);
    std::set<std::string> bankTopics;
    // Topics are compared in lower case on both sides, so "Sleep" in a level finds "sleep" in the
    // statements.
    for (auto& s : bank.statements())
        bankTopics.insert(rt::lowerAscii(s.topic));
    // A new user's toolbox is empty, and the toolbox topic then plays like any other topic.
    const std::vector<std::string> emptyToolbox;
    // The same seed starts each check, and the one generator serves all levels in turn.
    rt::Random random(1);

    for (int level = 1; level <= content.totalLevels(); ++level) {
        int row = levels.rowOf(size_t(level - 1));
        bool assessment = qz::isAssessmentLevelData(content, level);
        bool playsToolbox = false;
        for (int n = 1; n <= content.MAX_TOPICS; ++n) {
            std::string column = "Topic " + std::to_string(n);
            std::string topic = content.getLevelData(level, column);
            if (!isSet(topic))
                continue;
            std::string name = rt::lowerAscii(topic);
            // The toolbox is filled by the user, so its name is not expected among the topics of
            // the table.
            if (name == "toolbox")
                playsToolbox = true;
            else if (!bankTopics.count(name))
                findings.warning(levels.name, row, column, "No statement has the topic " + quoted(topic) + ", so it adds nothing to the level.");
        }
        if (assessment) {
            std::string topic = content.getLevelData(level, "Assess topic");
            if (!isSet(topic))
                findings.error(levels.name, row, "Assess topic", "The assessment level has no topic of its own, so no answer changes its score.");
            else if (!bankTopics.count(rt::lowerAscii(topic)))
                findings.error(levels.name, row, "Assess topic", "No statement has the assessment topic " + quoted(topic) + ", so no answer changes the score.");
        }

        // The bank's lists are read right after this call and belong to this level only; the next
        // turn of the loop draws again.
        qz::LevelStatementsSetup setup = bank.createLevelStatements(content, level, emptyToolbox, false, random);
        std::vector<qz::PoolEntry> pool = bank.assessment_statements;
        if (!assessment) {
            // Other levels keep their statements in two lists, which are joined here because the
            // goal counts cards of both.
            pool = bank.level_statements[0];
            pool.insert(pool.end(), bank.level_statements[1].begin(), bank.level_statements[1].end());
        }
        // Each entry of the pool counts for male users, and those with a filled female form count
        // for female users too.
        size_t male = pool.size();
        size_t female = size_t(std::count_if(pool.begin(), pool.end(), [](const qz::PoolEntry& e) { return !isBlank(e.female); }));

        if (assessment)
            checkScoreCoverage(levels, content, level, setup, pool, findings);
        // This round needs a single statement, so the goal is not compared with the pool.
        if (content.getLevelData(level, "game type") == "waves" && !assessment) {
            if (male == 0)
                findings.error(levels.name, row, "Topic 1", "The waves round shows one positive statement, but the level's topics give none.");
            continue;
        }
        // The goal becomes unsigned below, where a negative one would turn into a huge number.
        if (setup.goal < 1)
            continue;
        size_t goal = size_t(setup.goal);
        // The shortage lasts only until the user has filled the toolbox, so such a level gets a
        // warning and not an error.
        Severity severity = playsToolbox ? Severity::Warning : Severity::Error;
        std::string until = playsToolbox ? " (while the user's toolbox holds fewer than 3 statements, the level plays its other topics)" : "";
        std::string asks = "The level asks for " + plural(goal, "card") + " (\"num correct\")";
        // Too few statements at all hides the female count, which could only repeat it. With a
        // goal of 5, a pool of 8 and 4 female forms, only the second finding is given.
        if (male < goal)
            findings.add(severity, levels.name, row, "num correct",
                asks + ", but its topics give " + (male == 0 ? std::string("no statement at all: it shows empty cards") : "only " + plural(male, "statement") + ": cards repeat") + until + ".");
        else if (ctx.femaleForms && female < goal)
            findings.add(severity, levels.name, row, "num correct",
                asks + ", but its topics give only " + plural(female, "statement") + " with a female form: female users are shown empty cards" + until + ".");
    }
}

} // namespace qzcheck
