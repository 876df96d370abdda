/*
 * Checks the level table of one master row and reports what the app would make of its header and
 * cells. The table is first put into the row's content object, because the checks look cells up
 * the way the app does. The header comes next, then the levels one by one through a small view
 * that also knows the spreadsheet row, and last the toolbox and tutorial, which concern the table
 * as a whole. Assessments, quizzes and other rounds read different columns, so the kind of level
 * decides which checks run. Results go only to the finding collector.
 */
#include "content/qzStatementBank.h"
#include "contentcheck/CellValues.h"
#include "contentcheck/Checks.h"
#include "contentcheck/ContentIndex.h"
#include "rounds/qzGameAssessQuiz.h"
#include "runtime/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qzcheck {

namespace {

// One level being checked: its lookups as the app makes them, and where to point the author.
struct LevelView {
    // The view holds references, so it must not outlive the table, content and collector it was
    // made from.
    const ParsedTable& table;
    const qz::qzContent& content;
    FindingCollector& findings;
    // Counts from 1, while the rows of the parsed table count from 0; row is the spreadsheet's
    // number and serves only to place findings.
    int level;
    int row;

    // get() asks the app's lookup and has() asks the table's header. Checks use both to tell a
    // missing column, which checkHeader reports once, from a bad cell in a single level.
    std::string get(const std::string& column) const { return content.getLevelData(level, column); }
    bool has(const std::string& column) const { return table.hasColumn(column); }
    void error(const std::string& column, const std::string& message) const { findings.error(table.name, row, column, message); }
    void warning(const std::string& column, const std::string& message) const { findings.warning(table.name, row, column, message); }
};

std::string shown(const std::string& lookedUp) { return isSet(lookedUp) ? quoted(lookedUp) : std::string("empty"); }

// Gives "asscore-2", "asscore0" and "asscore+3": to_string writes a minus sign itself but never a
// plus.
std::string scoreColumn(long score) { return score <= 0 ? "asscore" + std::to_string(score) : "asscore+" + std::to_string(score); }

// Compared exactly, so a level with "Quiz" is not treated as a quiz here either; checkGameType
// reports the spelling.
bool isQuiz(const LevelView& v) { return v.get("game type") == "quiz"; }
bool isWaves(const LevelView& v) { return v.get("game type") == "waves"; }

void checkGameType(const LevelView& v)
{
    static const std::vector<std::string> known { "blocks", "assessment", "quiz", "waves" };
    std::string type = v.get("game type");
    if (!isSet(type) || std::find(known.begin(), known.end(), type) != known.end())
        return;
    if (rt::lowerAscii(trimmed(type)) == "regular" || rt::lowerAscii(trimmed(type)) == "plain")
        return; // the usual words for the plain block game
    std::string meant = likelyMeant(type, known);
    // A suggestion equal to the trimmed, lower-case cell means that only case or spaces are wrong,
    // as with "Quiz " for quiz, and gives a warning. Any other suggestion is a probable typo and
    // an error, because the level loses the round it was meant to have. Without a suggestion the
    // plain round may be intended, so that is a warning again.
    if (!meant.empty() && meant == rt::lowerAscii(trimmed(type))) {
        v.warning("game type", "The game type is compared exactly, so " + quoted(type) + " plays the plain block game; write " + quoted(meant) + ".");
    } else if (!meant.empty()) {
        v.error("game type", "The game type " + quoted(type) + " is none of blocks, assessment, quiz, waves, so the trainee gets the plain block "
                "round (cards to pull down or throw away) instead of the " + meant + " round" + (meant == "quiz" ? ", without its answer buttons" : "")
                + ". It is probably meant as " + quoted(meant) + ".");
    } else {
        v.warning("game type", "The game type " + quoted(type) + " is none of blocks, assessment, quiz, waves, so the level plays the plain block "
                "round; leave the cell empty (or write \"regular\") if that is what you mean.");
    }
}

// Cells the app reads as yes or no. Most look for one of the two words; some compare it exactly.
struct YesNoColumn {
    const char* name;
    const char* word; // what the app looks for
    // If true, "Yes" is not accepted for "yes"; if false, the check lets any case pass.
    bool exact; // compared with its case
    // Continues the sentence "Only "yes" ..." in the messages, so it has to begin with a verb.
    const char* does; // what that word does
    bool assessmentOnly;
};

void checkYesNoCells(const LevelView& v, bool assessment)
{
    static const YesNoColumn columns[] = {
        { "is assessment", "yes", false, "makes the level an assessment", false },
        { "is mix", "yes", true, "makes the level take every topic", false },
        { "is relevancy", "yes", true, "asks the trainee after the level whether its theme is relevant", false },
        { "is major", "yes", false, "makes the level a major point on the map", false },
        { "invert scores", "yes", false, "turns the map's colour scale around", false },
        { "is time limit", "no", true, "leaves the time out of the result", false },
        { "as show feedback", "no", true, "hides the score feedback", true },
    };
    for (const YesNoColumn& c : columns) {
        if (c.assessmentOnly && !assessment)
            continue;
        std::string cell = v.get(c.name);
        // An empty cell is a valid way to leave the default, and the exact word is right under
        // both kinds of comparison.
        if (!isSet(cell) || cell == c.word)
            continue;
        std::string word = rt::lowerAscii(trimmed(cell));
        // Whatever fails to match the word has the effect of its opposite, so this is what the
        // author is told the app reads.
        const std::string other = std::string(c.word) == "yes" ? "no" : "yes";
        // With "is mix", "Yes" gets the second warning because the case counts. With "is major",
        // "Yes" passes and "maybe" gets the first warning. The opposite word passes in any case,
        // since not matching is just what it asks for.
        if (word != "yes" && word != "no")
            v.warning(c.name, quoted(cell) + " is neither yes nor no. Only " + quoted(c.word) + (c.exact ? " (written exactly so) " : " ") + c.does
                    + ", so the app reads this cell as " + quoted(other) + ".");
        else if (word == c.word && c.exact)
            v.warning(c.name, "Only " + quoted(c.word) + " written exactly so " + c.does + "; " + quoted(cell) + " does not, and the app reads it as "
                    + quoted(other) + ".");
    }
}

void checkGoal(const LevelView& v)
{
    // A waves round is not checked for a number of cards, and a missing column is left to
    // checkHeader, which reports it once instead of for each level.
    if (isWaves(v) || !v.has("num correct"))
        return;
    std::string cell = v.get("num correct");
    auto goal = numberIn(cell);
    // The lower limit is tested before the cut: 0.5 is an error, while 2.7 is only a warning that
    // the app uses 2.
    if (!goal || *goal < 1)
        v.error("num correct", "The number of cards the level asks for is " + shown(cell) + "; it must be a whole number of 1 or more, or the level cannot be played as meant.");
    else if (std::trunc(*goal) != *goal)
        v.warning("num correct", "The number of cards " + quoted(cell) + " is not whole; the app cuts it to " + std::to_string(long(*goal)) + ".");
}

void checkStars(const LevelView& v)
{
    // Without this column checkHeader has already reported an error for the table, so nothing is
    // added for each level.
    if (!v.has("1 star"))
        return;
    std::optional<double> limits[3];
    const char* columns[3] = { "1 star", "2 star", "3 star" };
    for (int i = 0; i < 3; ++i) {
        if (!v.has(columns[i]))
            continue;
        std::string cell = v.get(columns[i]);
        // Stays empty when the cell is no number, which also switches off the comparison of the
        // three limits below.
        limits[i] = numberIn(cell);
        if (limits[i])
            continue;
        // The first star is always an error, because it decides whether the next level unlocks, or
        // how long a waves round lasts. For the other two, a filled cell that is no number is an
        // error, but an empty one is only a warning, and none at all in a waves round.
        if (i == 0)
            v.error(columns[i], isWaves(v) ? "The length of the waves round is " + shown(cell) + ", not a number of seconds: the round has no end."
                                           : "The time limit for one star is " + shown(cell) + ", not a number of seconds: nobody can earn a star here, so the next level never unlocks.");
        else if (isSet(cell))
            v.error(columns[i], "The time limit " + quoted(cell) + " is not a number of seconds, so this star can never be earned.");
        else if (!isWaves(v))
            v.warning(columns[i], "There is no time limit for star " + std::to_string(i + 1) + ", so it can never be earned.");
    }
    // Compares only when all three limits are numbers. Equal limits pass: 60, 40, 40 is accepted,
    // while 20, 40, 60 gets the warning.
    if (!isWaves(v) && limits[0] && limits[1] && limits[2] && !(*limits[0] >= *limits[1] && *limits[1] >= *limits[2]))
        v.warning("1 star", "The time limits should fall from \"1 star\" to \"3 star\" (more stars for less time); with these, earning a star may need a better time than earning more stars.");
}

void checkPlainRoundColumns(const LevelView& v, bool assessment)
{
    std::string ratio = v.get("positive ratio");
    // The ratio is checked for the plain round only. The end game below is checked for quiz and
    // waves levels too, and skipped just for assessments.
    if (!assessment && !isQuiz(v) && !isWaves(v) && isSet(ratio) && (!numberIn(ratio) || *numberIn(ratio) < 0))
        v.warning("positive ratio", quoted(ratio) + " is not a chance of a positive card (a number like 0.5); the app uses 0.5 times the mood factor.");

    std::string end = v.get("end game");
    if (!assessment && isSet(end) && end != "no" && end != "mem" && end != "toolbox") {
        std::string word = rt::lowerAscii(trimmed(end));
        // Two usual words, memory for mem and none for no, are answered directly; anything else
        // goes to the general guess.
        std::string meant = word == "memory" ? "mem" : word == "none" ? "no" : likelyMeant(end, { "mem", "toolbox", "no" });
        v.error("end game", quoted(end) + " is none of no, mem, toolbox (written exactly so): after the level is won the trainee gets neither the "
                "memory game nor the toolbox game, only the result" + (meant.empty() ? std::string(".") : ". It is probably meant as " + quoted(meant) + "."));
    }
}

void checkColours(const LevelView& v, bool scaleShown)
{
    std::string colour = v.get("color");
    if (v.has("color") && !isHexColour(colour))
        v.error("color", "The level colour is " + shown(colour) + ", not six hexadecimal digits like D0E076; the level is drawn black.");
    for (const char* column : { "as color low", "as color mid", "as color high", "as color max" }) {
        std::string cell = v.get(column);
        // A filled cell must be a colour even when the scale is hidden. An empty one is an error
        // only when the scale is shown and the column exists, since a missing column is reported
        // from the header.
        if ((isSet(cell) || (scaleShown && v.has(column))) && !isHexColour(cell))
            v.error(column, "The colour of the assessment scale is " + shown(cell) + ", not six hexadecimal digits like D0E076; that part of the scale is drawn black.");
    }
}

// The score points of the scale: ascending whole numbers. Empty when they are not.
std::vector<long> checkRange(const LevelView& v, bool scaleShown)
{
    std::string cell = v.get("as range");
    if (!isSet(cell)) {
        if (scaleShown)
            v.error("as range", "An assessment level that shows feedback needs its score range (four whole numbers like -7,-2,2,7); it is empty.");
        return {};
    }
    auto numbers = numberList(cell);
    std::vector<long> points;
    // Also turned off by a number that is not whole, so it stands for the complete rule and not
    // just for the order.
    bool ascending = numbers.has_value();
    for (size_t i = 0; numbers && i < numbers->size(); ++i) {
        double n = (*numbers)[i];
        if (std::trunc(n) != n)
            ascending = false;
        // Equal neighbours pass, so -7,-2,-2,7 is accepted and -7,2,-2,7 is not.
        if (i > 0 && n < (*numbers)[i - 1])
            ascending = false;
        points.push_back(long(n));
    }
    if (!ascending) {
        v.error("as range", "The score range " + quoted(cell) + " must be whole numbers separated by commas, lowest first (like -7,-2,2,7).");
        return {};
    }
    // Only a shown scale needs all four points. This is also why checkFeedbackTexts, which runs
    // only for a shown scale, gets either a full range or is not called.
    if (scaleShown && points.size() < 4) {
        v.error("as range", "The score range " + quoted(cell) + " needs four numbers: the lowest score, the last scores of the low and of the middle band, and the highest score.");
        return {};
    }
    // Extra numbers do no harm to the first four, so the range is still returned and the feedback
    // texts are checked against it.
    if (points.size() > 4)
        v.warning("as range", "The score range " + quoted(cell) + " has more than four numbers; the scale reads only the first four.");
    return points;
}

void checkFeedbackTexts(const LevelView& v, const std::vector<long>& range)
{
    long lowest = range.front();
    // The highest score is the fourth number, not the last: -7,-2,2,7,9 gives 7, because the scale
    // ignores the rest. The min() keeps the index inside a shorter list; the range must not be
    // empty.
    long highest = range[std::min<size_t>(3, range.size() - 1)];
    // This one cell chooses between two layouts: when set, up to five bands with lower limits are
    // used, otherwise each score has a column of its own.
    if (isSet(v.get("as score mid"))) {
        static const char* bands[5] = { "as score v low", "as score low", "as score mid", "as score high", "as score v high" };
        std::string cell = v.get("as score range");
        // An unset cell is replaced by an empty string, so the marker a lookup may return is not
        // parsed as a list. No list and an empty list both end in the error below.
        auto bounds = numberList(isSet(cell) ? cell : "");
        bool ascending = bounds && std::is_sorted(bounds->begin(), bounds->end());
        if (!ascending || bounds->empty()) {
            v.error("as score range", "The feedback bands need their lower limits as numbers separated by commas, lowest first; " + shown(cell) + " is not.");
            return;
        }
        // Does not stop the check, since the first five limits can still be compared with their
        // texts.
        if (bounds->size() > 5) {
            v.error("as score range", "There are five feedback bands (\"as score v low\" to \"as score v high\"), but " + quoted(cell) + " gives "
                    + std::to_string(bounds->size()) + " limits; scores from the sixth limit up get no text.");
        }
        // Starts at the first band without a limit. With three limits these are "as score high"
        // and "as score v high", and a text in either is never reached, because every score from
        // the third limit up stays in band 3.
        for (size_t b = bounds->size(); b < 5; ++b)
            if (isSet(v.get(bands[b])))
                v.error(bands[b], "This feedback text has no score limit: \"as score range\" gives " + std::to_string(bounds->size()) + " limit"
                        + (bounds->size() == 1 ? "" : "s") + " for five bands, so no score reaches this band and the trainee who would belong here "
                        "is shown the text of band " + std::to_string(bounds->size()) + " instead. Give one limit for each text.");
        // If the range starts at -7 and the first limit is -5, the scores -7 and -6 belong to no
        // band.
        if (bounds->front() > double(lowest))
            v.error("as score range", "Scores from " + std::to_string(lowest) + " (the start of \"as range\") up to below the first limit "
                    + quoted(trimmed(splitAtCommas(cell).front())) + " fall in no band, and the app shows \"[null]\" to the user.");
        // Looks only at bands that have a limit. A band that starts above the highest score cannot
        // be reached, so with a highest score of 7 and a limit of 8 its missing text is not
        // reported.
        for (size_t b = 0; b < std::min<size_t>(5, bounds->size()); ++b)
            if (!isSet(v.get(bands[b])) && (*bounds)[b] <= double(highest))
                v.error(bands[b], "This feedback band (scores from " + quoted(trimmed(splitAtCommas(cell)[b])) + ") has no text; the user is shown a marker instead.");
        return;
    }
    // Both ends are included: a range from -2 to 2 needs asscore-2, asscore-1, asscore0, asscore+1
    // and asscore+2.
    for (long score = lowest; score <= highest; ++score) {
        std::string column = scoreColumn(score);
        if (!v.has(column))
            v.error(column, "Without \"as score mid\" every score of the range " + std::to_string(lowest) + " to " + std::to_string(highest)
                    + " needs its feedback column, and the level table has no column " + quoted(column) + ".");
        else if (!isSet(v.get(column)))
            v.error(column, "The feedback text for the score " + std::to_string(score) + " is empty; the user is shown a marker instead.");
    }
}

void checkAssessment(const LevelView& v)
{
    std::string feedback = v.get("as show feedback");
    // Compared exactly, so "No" leaves the scale shown and all its checks in force;
    // checkYesNoCells warns about the spelling.
    bool scaleShown = feedback != "no";
    checkColours(v, scaleShown);
    std::vector<long> range = checkRange(v, scaleShown);
    // Colours and range have been checked above in their milder form; with the feedback hidden,
    // only the replacement text still matters.
    if (!scaleShown) {
        if (!isSet(v.get("as msg no feedback")))
            v.error("as msg no feedback", "The level hides its feedback but has no text to show instead; the user is shown a marker.");
        return;
    }
    // An empty range means its fault has already been reported, and checkFeedbackTexts reads the
    // first element without testing.
    if (!range.empty())
        checkFeedbackTexts(v, range);
}

void checkQuiz(const LevelView& v)
{
    using Quiz = qz::qzGameAssessQuiz;
    std::string cell = v.get("as num options");
    auto asked = wholeNumberIn(cell);
    // Taken from the quiz round's own code and not from the cell, so the labels below are checked
    // for the buttons the trainee really gets, even when the cell is out of range.
    const long options = Quiz::optionCount(v.content, v.level);
    if (!asked || *asked < Quiz::kFewestOptions || *asked > Quiz::kMostOptions)
        v.warning("as num options", "A quiz offers " + std::to_string(Quiz::kFewestOptions) + " to " + std::to_string(Quiz::kMostOptions)
                + " answer options (a whole number); with " + shown(cell) + " the trainee gets " + std::to_string(options) + " options"
                + (asked && *asked > Quiz::kMostOptions ? ", the most that fit a row" : ", as many as it has labels (at least two)") + ".");
    if (!isSet(v.get("as question")))
        v.error("as question", "The quiz has no question; the user is shown a marker instead.");
    // Labels count from 1, "as opt 1" being the first. Those beyond the number of options are not
    // looked at.
    for (long k = 1; k <= options; ++k) {
        std::string column = "as opt " + std::to_string(k);
        if (!v.has(column))
            v.error(column, "The quiz has " + std::to_string(options) + " options, but the level table has no column " + quoted(column) + " for the label of option " + std::to_string(k) + ".");
        else if (!isSet(v.get(column)))
            v.error(column, "Option " + std::to_string(k) + " of the quiz has no label; the button shows a marker.");
    }
}

// checkHeader reports a missing column once for the table, so each message describes the effect on
// every level.
std::string missingColumnMessage(const std::string& column)
{
    const std::string missing = "The level table has no column " + quoted(column);
    // A missing tip reads "[null]", which counts as a tip and is shown.
    if (column == "tip before")
        return missing + ", so before every level the trainee sees a message that reads \"[null]\". Add the column, empty where a level has no tip.";
    if (column == "tip after")
        return missing + ", so after every level the trainee sees a message that reads \"[null]\". Add the column, empty where a level has no tip.";
    if (column == "game type")
        return missing + ", so every level plays the plain block round: no assessment, quiz or waves round.";
    if (column == "end game")
        return missing + ", so no level is followed by the memory or toolbox game.";
    return missing + "; every level reads it as missing.";
}

// The level numbers an author keeps in the sheet. The app numbers levels by their row, and so do
// the research records ("level_number"), so a number out of step means the records name other
// levels than the sheet does.
void checkLevelNumbers(const ParsedTable& levels, const qz::qzContent& content, FindingCollector& findings)
{
    // Neither column is required; each one present is checked on its own, with a fresh map and
    // flag.
    for (const char* column : { "level", "level number" }) {
        if (!levels.hasColumn(column))
            continue;
        std::map<long, int> rowOfNumber;
        // Set at the first number out of step, so one slip is not reported again for each row
        // below it. With 1, 2, 2, 3 the third row is reported as a duplicate and the fourth,
        // though it is level 4, is not. Duplicates are reported regardless of the flag.
        bool outOfStep = false;
        for (int level = 1; level <= content.totalLevels(); ++level) {
            int row = levels.rowOf(size_t(level - 1));
            auto number = wholeNumberIn(qz::stripQuotes(levels.cell(size_t(level - 1), column)));
            // An empty cell or a text is no claim about the level's number, so it is passed over.
            if (!number)
                continue;
            if (auto first = rowOfNumber.find(*number); first != rowOfNumber.end()) {
                findings.error(levels.name, row, column,
                    "Level number " + std::to_string(*number) + " is also in row " + std::to_string(first->second)
                        + ". The app plays the rows in their order, so this row is level " + std::to_string(level)
                        + " for the trainee and in every research record (level_number), and each row after it one more than the sheet says.");
                outOfStep = true;
            } else if (*number != level && !outOfStep) {
                findings.error(levels.name, row, column,
                    "This row is level " + std::to_string(level) + " for the app, which numbers the levels by their rows, and so it is in the "
                        "research records (level_number), not level " + std::to_string(*number) + ".");
                outOfStep = true;
            }
            // emplace() keeps the first row of a number, so every later duplicate points back to
            // that one.
            rowOfNumber.emplace(*number, row);
        }
    }
}

void checkHeader(const ParsedTable& levels, bool anyAssessment, bool anyQuiz, FindingCollector& findings)
{
    std::set<std::string> seen;
    // Columns without a name may occur repeatedly. A name used three times gives two equal
    // findings, which take() reduces to one.
    for (auto& name : levels.table.header)
        if (!name.empty() && !seen.insert(name).second)
            findings.warning(levels.name, levels.headerRow(), name, "Two columns have this name; the app reads only the first.");
    for (auto& column : levelColumns()) {
        // Assessment and quiz columns are asked for only when at least one level of the table
        // needs them; the flags cover the whole table, not a single level.
        bool needed = column.scope == ColumnScope::EveryLevel || (column.scope == ColumnScope::AssessmentLevels && anyAssessment)
            || (column.scope == ColumnScope::QuizLevels && anyQuiz);
        if (needed && !levels.hasColumn(column.name))
            findings.add(column.whenMissing, levels.name, levels.headerRow(), column.name, missingColumnMessage(column.name));
    }
}

void checkTopicColumns(const ParsedTable& levels, int maxTopics, FindingCollector& findings)
{
    for (auto& name : levels.table.header) {
        std::string lower = rt::lowerAscii(name);
        // rfind() with position 0 only tests whether the name starts with "topic".
        if (lower.rfind("topic", 0) != 0 || lower == "topics")
            continue;
        // The 5 is the length of "topic". What follows must be a whole number, so other columns
        // that merely start with the word are left alone.
        auto number = wholeNumberIn(trimmed(lower.substr(5)));
        if (!number)
            continue;
        // Rebuilds the name in the one accepted spelling and compares, which catches "topic 3",
        // "TOPIC 3" and "Topic3" alike.
        if (name != "Topic " + std::to_string(*number)) {
            findings.warning(levels.name, levels.headerRow(), name,
                "This looks like a topic column but is not read: topic columns are named \"Topic \" with a capital T, a space and the number.");
        } else if (*number > maxTopics) {
            // When the headers are Topic 1, Topic 2 and Topic 4, the app stops at 2 and Topic 4 is
            // reported. Above 20 the limit itself is the reason, whether or not there is a gap.
            findings.warning(levels.name, levels.headerRow(), name,
                *number > 20 ? std::string("The app reads at most 20 topic columns; this one is never read.")
                             : "The app reads the topic columns from \"Topic 1\" up to the first number that is missing (or empty in the first level's row), so this column is never read.");
        }
    }
}

void checkToolboxAndTutorial(const ParsedTable& levels, MasterRowContext& ctx, FindingCollector& findings)
{
    const auto& content = ctx.content;
    int total = content.totalLevels();
    // A negative result means that no level has the toolbox topic; only then can the menu entry or
    // an end game lead nowhere.
    if (content.findToolboxLevel() < 0) {
        // Reported against the master row, because that is where the author wrote the menu.
        if (std::find(ctx.menu.begin(), ctx.menu.end(), "b toolbox") != ctx.menu.end())
            findings.warning(ctx.master->name, ctx.row, "menu buttons",
                "The menu has a toolbox entry, which scrolls the map to the level with the topic \"toolbox\", but no level has that topic: the entry only closes the menu.");
        // Assessments are left out, as in the check of the end game cell itself.
        for (int level = 1; level <= total; ++level)
            if (content.getLevelData(level, "end game") == "toolbox" && !qz::isAssessmentLevelData(content, level))
                findings.warning(levels.name, levels.rowOf(size_t(level - 1)), "end game",
                    "After this level the user collects statements into the toolbox, but no level has the topic \"toolbox\", so they are never played.");
    }
    if (!ctx.content.hasAppText("tutorial level"))
        return;
    std::string cell = content.appText("tutorial level");
    // In a table of four levels, 0 or a word gives a note, since that is a way to switch the
    // tutorial off, while 5 is an error, since a level was plainly meant.
    auto level = wholeNumberIn(cell);
    // Not a number (or no level at all) is the way to say that no level opens with the tutorial.
    if (!level || *level < 1)
        findings.note(ctx.master->name, ctx.row, "tutorial level",
            "The tutorial level " + quoted(cell) + " is no level number, so no level opens with the tutorial; the menu's tutorial entry still shows it.");
    else if (*level > total)
        findings.error(ctx.master->name, ctx.row, "tutorial level",
            "The tutorial level is " + quoted(cell) + ", but the level table has levels 1 to " + std::to_string(total) + ": no level opens with the tutorial.");
}

} // namespace

// Besides checking, this fills ctx.content with the levels, and the caller relies on that
// afterwards.
void checkLevelTable(const ParsedTable& levels, MasterRowContext& ctx, FindingCollector& findings)
{
    auto& content = ctx.content;
    // Has to come first: totalLevels() and getLevelData() below work on the levels set here.
    content.setLevels(levels.table);
    // Must run before checkTopicColumns, which compares the header with MAX_TOPICS.
    content.findMaxTopics();
    int total = content.totalLevels();
    // Without levels the header checks would say nothing useful, so this single error stands for
    // the table.
    if (total == 0) {
        findings.error(levels.name, 0, "", "The level table has a header but no levels.");
        return;
    }
    // Gathered in a pass of their own, because checkHeader needs to know about all levels before
    // the first one is checked.
    bool anyAssessment = false, anyQuiz = false;
    for (int level = 1; level <= total; ++level) {
        anyAssessment = anyAssessment || qz::isAssessmentLevelData(content, level);
        anyQuiz = anyQuiz || content.getLevelData(level, "game type") == "quiz";
    }
    checkHeader(levels, anyAssessment, anyQuiz, findings);
    checkTopicColumns(levels, content.MAX_TOPICS, findings);
    checkLevelNumbers(levels, content, findings);

    for (int level = 1; level <= total; ++level) {
        // Level 1 is rows[0].
        size_t index = size_t(level - 1);
        LevelView v { levels, content, findings, level, levels.rowOf(index) };
        const auto& cells = levels.table.rows[index];
        // A short row can lack a cell although the header has the column, so this warning explains
        // findings further down that seem to contradict the header.
        if (cells.size() != levels.table.header.size())
            v.warning("", "This row has " + std::to_string(cells.size()) + " cells but the header has " + std::to_string(levels.table.header.size())
                    + (cells.size() < levels.table.header.size() ? " columns; the missing cells read as missing columns." : " columns; the extra cells are not read."));
        if (v.has("level name") && !isSet(v.get("level name")))
            v.warning("level name", "The level has no name; the map shows a marker instead.");
        bool assessment = qz::isAssessmentLevelData(content, level);
        checkGameType(v);
        checkYesNoCells(v, assessment);
        checkGoal(v);
        // Assessments are not won against time limits, so their star columns are not checked.
        if (!assessment)
            checkStars(v);
        checkPlainRoundColumns(v, assessment);
        // checkAssessment checks the colours itself. The other levels get the same check here with
        // the scale taken as hidden, so empty scale cells are fine.
        if (assessment)
            checkAssessment(v);
        else
            checkColours(v, false);
        // Tested apart from the assessment branch, so a quiz level that also counts as an
        // assessment gets both sets of checks.
        if (isQuiz(v))
            checkQuiz(v);
    }
    checkToolboxAndTutorial(levels, ctx, findings);
}

} // namespace qzcheck
