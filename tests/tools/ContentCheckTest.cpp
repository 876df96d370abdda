/*
 * Feeds the content checker tables with known faults and compares the findings it returns. The
 * tests start from ContentFixture::clean(), alter its sheets or the sources made from them, run
 * the check and look for a finding by severity, table, row and column. The sources hold the master
 * table as text and the other two as functions that take an address, so a test can replace what a
 * download would bring. The central test is a table of faults, which relies on the unaltered
 * fixture having no finding of its own.
 */
#include "ContentFixture.h"

#include "contentcheck/ContentCheck.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qztest;
using qzcheck::Finding;
using qzcheck::Severity;

namespace {

// Severity, table, row and column must match exactly, while the message need just contain `says`;
// the empty default is found in every message and so accepts any wording. Row 0 stands for the
// table as a whole, row 1 for the header, and data row r of a sheet for row r + 2. Further
// findings in the list do not matter here.
bool hasFinding(const std::vector<Finding>& findings, Severity severity, const std::string& table, int row, const std::string& column,
    const std::string& says = "")
{
    for (auto& f : findings)
        if (f.severity == severity && f.table == table && f.row == row && f.column == column && f.message.find(says) != std::string::npos)
            return true;
    return false;
}

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
constexpr Severity N = Severity::Note;

// The level table's numbers 1 to 6 in a "level" column, as authors keep them.
void numberLevels(ContentFixture& c)
{
    // The fixture has no such column of its own. Data row 0 gets level 1, so level n sits in
    // spreadsheet row n + 1.
    c.levels.addColumn("level");
    for (size_t r = 0; r < c.levels.rows.size(); ++r)
        c.levels.set(r, "level", std::to_string(r + 1));
}

// The quiz (level 4, row 5) as an assessment of the topic "mood": three options over three of
// its six statements (three unhelpful), so scores from -9 to 9; the scale -9..9.
void quizAssessment(ContentFixture& c)
{
    // Data row 3 is spreadsheet row 5. The ends of the range equal the lowest and highest score,
    // so a change to the number of options or statements has to move the range with it.
    c.levels.set(3, "is assessment", "yes");
    c.levels.set(3, "Assess topic", "mood");
    c.levels.set(3, "as range", "\"-9,-3,3,9\"");
    for (const char* column : { "as color low", "as color mid", "as color high", "as color max" })
        c.levels.set(3, column, "00FF00");
}

// A table written with semicolons instead of commas.
void semicolons(Sheet& sheet)
{
    auto join = [](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i ? ";" : "") + cells[i];
        // The whole line becomes a single cell, so {"a", "b"} turns into {"a;b"} and a reader that
        // splits at commas sees one column.
        return std::vector<std::string> { line };
    };
    // The header is joined as well, because the fault is expected to be reported there, at row 1.
    sheet.header = join(sheet.header);
    for (auto& row : sheet.rows)
        row = join(row);
}

} // namespace

TEST(ContentCheck, CleanContentHasNoFinding)
{
    std::vector<std::string> checked;
    // The last argument collects the names of the master rows that were checked. Without it, an
    // empty list of findings could also mean that nothing was looked at.
    auto findings = qzcheck::checkContent(ContentFixture::clean().sources(), kFixtureBundle, &checked);
    EXPECT_TRUE(findings.empty()) << describe(findings);
    EXPECT_EQ(checked, (std::vector<std::string> { "en / A (master row 2)", "he / A (master row 3)" }));
}

// Each fault, made in a copy of the clean content, is named with its table, spreadsheet row and
// column. Master rows: 2 en, 3 he. Level rows: 2 blocks, 3 and 4 assessments (per-score texts,
// bands), 5 quiz, 6 waves, 7 toolbox. Statement rows 2-4 work, 5-7 family, 8-10 mood.
TEST(ContentCheck, EachFaultIsNamedWithItsRowAndColumn)
{
    // One fault and the one finding it must cause. `fault` is a label for failure output;
    // `breakIt` edits a copy of the fixture in place.
    struct Case {
        const char* fault;
        std::function<void(ContentFixture&)> breakIt;
        Severity severity;
        const char* table;
        int row;
        const char* column;
        const char* says = nullptr; // part of the finding's message, where it matters
    };
    // In set(r, ...) r counts data rows from 0, so index 3 is expected as row 5. A missing column
    // is expected at row 1, or at the row that needs it. Where one edit has two consequences, as
    // with the toolbox topic, it appears twice with a finding for each. Goals are set just past
    // the supply: with "neg f" blank in data rows 0 to 5, the work and family topics keep 3 + 3 =
    // 6 female statements, one short of a goal of 7.
    const std::vector<Case> cases {
        { "address column missing", [](ContentFixture& c) { c.master.removeColumn("levels"); }, E, kMasterName, 1, "levels" },
        { "statements address empty", [](ContentFixture& c) { c.master.set(1, "statements", ""); }, E, kMasterName, 3, "statements" },
        { "levels address without a query", [](ContentFixture& c) { c.master.set(0, "levels", "https://tables.test/levels.csv"); }, W, kMasterName, 2, "levels" },
        { "statements address without a query", [](ContentFixture& c) { c.master.set(1, "statements", "https://tables.test/s.csv"); }, W, kMasterName, 3, "statements" },
        { "genders empty", [](ContentFixture& c) { c.master.set(0, "genders", ""); }, E, kMasterName, 2, "genders" },
        { "text column missing", [](ContentFixture& c) { c.master.removeColumn("b play"); }, W, kMasterName, 1, "b play" },
        { "text empty", [](ContentFixture& c) { c.master.set(0, "b ok", ""); }, W, kMasterName, 2, "b ok" },
        { "no row of the app", [](ContentFixture& c) { for (auto& r : c.master.rows) r[0] = "com.example.other"; }, E, kMasterName, 0, "app id" },
        { "identifier in quotes", [](ContentFixture& c) { c.master.set(1, "app id", "\"com.example.qz\""); }, E, kMasterName, 3, "app id" },
        { "no English row", [](ContentFixture& c) { c.master.set(0, "language", "fr"); c.master.set(0, "language name", "French"); }, W, kMasterName, 0, "language" },
        { "space in gender codes", [](ContentFixture& c) { c.master.set(0, "genders", "\"M, F\""); }, E, kMasterName, 2, "genders" },
        { "space in menu list", [](ContentFixture& c) { c.master.set(0, "menu buttons", "\"b map, b lang\""); }, E, kMasterName, 2, "menu buttons" },
        { "menu link missing", [](ContentFixture& c) { c.master.set(1, "about link", ""); }, E, kMasterName, 3, "about link" },
        { "menu label missing", [](ContentFixture& c) { c.master.removeColumn("b sound off"); }, W, kMasterName, 2, "b sound off" },
        { "tutorial level out of range", [](ContentFixture& c) { c.master.set(0, "tutorial level", "9"); }, E, kMasterName, 2, "tutorial level" },
        // Not a number means no tutorial level: worth a note only.
        { "tutorial level none", [](ContentFixture& c) { c.master.set(1, "tutorial level", "none"); }, N, kMasterName, 3, "tutorial level",
            "no level opens with the tutorial" },
        { "toolbox entry points nowhere", [](ContentFixture& c) { c.levels.set(5, "Topic 1", "family"); }, W, kMasterName, 2, "menu buttons" },
        { "toolbox game feeds nothing", [](ContentFixture& c) { c.levels.set(5, "Topic 1", "family"); }, W, kLevelsName, 2, "end game" },
        { "level column missing", [](ContentFixture& c) { c.levels.removeColumn("1 star"); }, E, kLevelsName, 1, "1 star" },
        { "star limit not a number", [](ContentFixture& c) { c.levels.set(0, "1 star", "sixty"); }, E, kLevelsName, 2, "1 star" },
        { "star limit empty", [](ContentFixture& c) { c.levels.set(3, "1 star", ""); }, E, kLevelsName, 5, "1 star" },
        { "third star limit not a number", [](ContentFixture& c) { c.levels.set(0, "3 star", "25s"); }, E, kLevelsName, 2, "3 star" },
        { "star limits rising", [](ContentFixture& c) { c.levels.set(0, "1 star", "20"); }, W, kLevelsName, 2, "1 star" },
        { "waves length missing", [](ContentFixture& c) { c.levels.set(4, "1 star", ""); }, E, kLevelsName, 6, "1 star" },
        { "goal not a number", [](ContentFixture& c) { c.levels.set(0, "num correct", "four"); }, E, kLevelsName, 2, "num correct" },
        { "positive ratio not a number", [](ContentFixture& c) { c.levels.set(0, "positive ratio", "half"); }, W, kLevelsName, 2, "positive ratio" },
        { "colour with a hash", [](ContentFixture& c) { c.levels.set(0, "color", "#D0E076"); }, E, kLevelsName, 2, "color" },
        { "colour too short", [](ContentFixture& c) { c.levels.set(4, "color", "FFF"); }, E, kLevelsName, 6, "color" },
        { "scale colour not hex", [](ContentFixture& c) { c.levels.set(1, "as color mid", "yellow"); }, E, kLevelsName, 3, "as color mid" },
        { "scale colour empty", [](ContentFixture& c) { c.levels.set(2, "as color max", ""); }, E, kLevelsName, 4, "as color max" },
        { "range descending", [](ContentFixture& c) { c.levels.set(1, "as range", "\"2,1,-1,-2\""); }, E, kLevelsName, 3, "as range" },
        { "range not numbers", [](ContentFixture& c) { c.levels.set(1, "as range", "low-high"); }, E, kLevelsName, 3, "as range" },
        { "range too short for the scale", [](ContentFixture& c) { c.levels.set(2, "as range", "\"-2,2\""); }, E, kLevelsName, 4, "as range" },
        { "score column missing", [](ContentFixture& c) { c.levels.removeColumn("asscore+2"); }, E, kLevelsName, 3, "asscore+2" },
        { "score text empty", [](ContentFixture& c) { c.levels.set(1, "asscore0", ""); }, E, kLevelsName, 3, "asscore0" },
        { "six band limits", [](ContentFixture& c) { c.levels.set(2, "as score range", "\"-2,-1,0,1,2,3\""); }, E, kLevelsName, 4, "as score range" },
        { "first band above the lowest score", [](ContentFixture& c) { c.levels.set(2, "as score range", "\"-1,0,1,2,3\""); }, E, kLevelsName, 4, "as score range" },
        { "band text empty", [](ContentFixture& c) { c.levels.set(2, "as score high", ""); }, E, kLevelsName, 4, "as score high" },
        { "hidden feedback without its text", [](ContentFixture& c) { c.levels.set(1, "as show feedback", "no"); }, E, kLevelsName, 3, "as msg no feedback" },
        { "assessment topic unknown", [](ContentFixture& c) { c.levels.set(1, "Assess topic", "moods"); }, E, kLevelsName, 3, "Assess topic" },
        { "quiz option without label", [](ContentFixture& c) { c.levels.set(3, "as opt 2", ""); }, E, kLevelsName, 5, "as opt 2" },
        { "quiz option column missing", [](ContentFixture& c) { c.levels.set(3, "as num options", "4"); }, E, kLevelsName, 5, "as opt 4" },
        { "quiz option count not a number", [](ContentFixture& c) { c.levels.set(3, "as num options", "three"); }, W, kLevelsName, 5, "as num options",
            "the trainee gets 3 options" },
        { "quiz option count zero", [](ContentFixture& c) { c.levels.set(3, "as num options", "0"); }, W, kLevelsName, 5, "as num options" },
        { "quiz option count huge", [](ContentFixture& c) { c.levels.set(3, "as num options", "1000000"); c.levels.addColumn("as opt 4", "x");
              // With these columns there are six option labels, so the count of 1000000 is cut
              // down to 6, the number the message has to name.
              c.levels.addColumn("as opt 5", "x"); c.levels.addColumn("as opt 6", "x"); },
            W, kLevelsName, 5, "as num options", "the trainee gets 6 options" },
        { "end game unknown", [](ContentFixture& c) { c.levels.set(0, "end game", "memory"); }, E, kLevelsName, 2, "end game" },
        { "game type in capitals", [](ContentFixture& c) { c.levels.set(3, "game type", "Quiz"); }, W, kLevelsName, 5, "game type" },
        { "game type misspelt", [](ContentFixture& c) { c.levels.set(3, "game type", "quizz"); }, E, kLevelsName, 5, "game type",
            "plain block round (cards to pull down or throw away) instead of the quiz round, without its answer buttons" },
        { "game type of another word", [](ContentFixture& c) { c.levels.set(0, "game type", "cards"); }, W, kLevelsName, 2, "game type" },
        { "end game misspelt", [](ContentFixture& c) { c.levels.set(0, "end game", "tolbox"); }, E, kLevelsName, 2, "end game",
            "probably meant as \"toolbox\"" },
        { "yes/no cell outside its values", [](ContentFixture& c) { c.levels.set(0, "is major", "maybe"); }, W, kLevelsName, 2, "is major",
            "neither yes nor no" },
        { "exact yes in capitals", [](ContentFixture& c) { c.levels.set(0, "is relevancy", "Yes"); }, W, kLevelsName, 2, "is relevancy" },
        { "master switch outside its values", [](ContentFixture& c) { c.master.set(0, "show mood", "yess"); }, W, kMasterName, 2, "show mood" },
        { "five feedback texts, three limits", [](ContentFixture& c) { c.levels.set(2, "as score range", "\"-2,-1,0\""); }, E, kLevelsName, 4,
            "as score high", "no score reaches this band" },
        { "quiz limits above its lowest score", [](ContentFixture& c) { quizAssessment(c); c.levels.set(3, "as range", "\"-3,-1,1,3\""); c.levels.set(3, "as score range", "\"-3,-1,0,2,5\"");
              // The five band texts are filled in so that they are not at fault themselves. The
              // first limit is -3 while this quiz can score as low as -9, so scores below -3 have
              // no band.
              for (const char* band : { "as score v low", "as score low", "as score mid", "as score high", "as score v high" })
                  c.levels.set(3, band, band); },
            E, kLevelsName, 5, "as score range", "scores from -9" },
        { "quiz scores without their texts", [](ContentFixture& c) { quizAssessment(c); c.levels.set(3, "as range", "\"-2,-1,1,2\"");
              // Texts exist for the scores -2 to 2, which suits the range in the cell but not the
              // quiz: its lowest score, -9, has no column, and that is the column the finding
              // names.
              for (const char* score : { "asscore-2", "asscore-1", "asscore0", "asscore+1", "asscore+2" })
                  c.levels.set(3, score, score); },
            E, kLevelsName, 5, "asscore-9", "is shown \"[null]\"" },
        { "language code no device reports", [](ContentFixture& c) { c.master.set(1, "language", "iw"); }, E, kMasterName, 3, "language",
            "likely meant as \"he\"" },
        { "language code with its country", [](ContentFixture& c) { c.master.set(1, "language", "he-IL"); }, E, kMasterName, 3, "language",
            "likely meant as \"he\"" },
        { "duplicated level number", [](ContentFixture& c) { numberLevels(c); c.levels.set(3, "level", "3"); }, E, kLevelsName, 5, "level",
            "also in row 4" },
        { "semicolon separators", [](ContentFixture& c) { semicolons(c.statements); }, E, kStatementsName, 1, "", "semicolons" },
        { "tip column missing", [](ContentFixture& c) { c.levels.removeColumn("tip before"); }, W, kLevelsName, 1, "tip before",
            "reads \"[null]\"" },
        { "topic matches nothing", [](ContentFixture& c) { c.levels.set(0, "Topic 2", "famly"); }, W, kLevelsName, 2, "Topic 2" },
        { "topics give fewer than the goal", [](ContentFixture& c) { c.levels.set(0, "num correct", "13"); }, E, kLevelsName, 2, "num correct" },
        { "assessment queue below the goal", [](ContentFixture& c) { c.levels.set(1, "num correct", "13"); }, E, kLevelsName, 3, "num correct" },
        { "toolbox level's other topics too few", [](ContentFixture& c) { c.levels.set(5, "num correct", "7"); }, W, kLevelsName, 7, "num correct" },
        { "topic column misspelt", [](ContentFixture& c) { c.levels.addColumn("topic 3"); }, W, kLevelsName, 1, "topic 3" },
        { "topic column after a gap", [](ContentFixture& c) { c.levels.addColumn("Topic 4"); }, W, kLevelsName, 1, "Topic 4" },
        { "female form missing", [](ContentFixture& c) { c.statements.set(3, "pos f", ""); }, W, kStatementsName, 5, "pos f" },
        { "female forms below the goal", [](ContentFixture& c) { for (size_t r = 0; r < 6; ++r) c.statements.set(r, "neg f", ""); c.levels.set(0, "num correct", "7"); }, E, kLevelsName, 2, "num correct" },
        { "statement row too short", [](ContentFixture& c) { c.statements.rows[4].resize(5); }, E, kStatementsName, 6, "" },
    };
    for (auto& c : cases) {
        // A fresh copy for every case keeps one fault from hiding or causing the finding of
        // another.
        ContentFixture content = ContentFixture::clean();
        c.breakIt(content);
        auto findings = content.check();
        // A null `says` is turned into an empty string first, since a std::string must not be
        // built from a null pointer.
        EXPECT_TRUE(hasFinding(findings, c.severity, c.table, c.row, c.column, c.says ? c.says : ""))
            << c.fault << ": expected " << qzcheck::severityName(c.severity) << " at " << c.table << " row " << c.row << " column \"" << c.column
            << "\"" << (c.says ? std::string(" saying \"") + c.says + "\"" : std::string()) << ", got\n"
            << describe(findings);
        // A warning or a note must leave the whole result free of errors, so a fault that also
        // sets off an error elsewhere fails its case. Additional warnings are tolerated.
        EXPECT_EQ(qzcheck::hasErrors(findings), c.severity == E) << c.fault << "\n" << describe(findings);
    }
}

TEST(ContentCheck, FemaleFormsMatterOnlyWhenSomeoneSeesThem)
{
    ContentFixture content = ContentFixture::clean();
    // Data row 3 is spreadsheet row 5, the first family statement. Both languages share this
    // table, so whether the gap matters depends on the genders of each master row.
    content.statements.set(3, "pos f", "");
    content.master.set(0, "genders", "M,O");
    auto findings = content.check();
    // The he row still has F; the en row no longer shows female forms to anyone.
    ASSERT_TRUE(hasFinding(findings, W, kStatementsName, 5, "pos f")) << describe(findings);
    // Goes through the complete list, so a single finding under the en row would fail the test.
    for (auto& f : findings)
        EXPECT_EQ(f.group, "he / A (master row 3)") << describe(findings);
}

TEST(ContentCheck, LineFeedOnlyTablesAreErrorsWithAnExportHint)
{
    // One table is damaged per round, while the other two keep their proper line ends.
    for (const char* which : { kMasterName, kLevelsName, kStatementsName }) {
        ContentFixture content = ContentFixture::clean();
        auto sources = content.sources();
        std::string name = which;
        if (name == kMasterName) {
            sources.master.text = toLineFeedOnly(*sources.master.text);
        } else {
            // The master table is plain text in the sources, but the other two come from
            // functions. The good table is therefore fetched first, altered, and handed back by a
            // new function that keeps its own copy, whatever address it is asked for.
            auto& loader = name == kLevelsName ? sources.levels : sources.statements;
            qzcheck::TableText broken = loader("");
            broken.text = toLineFeedOnly(*broken.text);
            loader = [broken](const std::string&) { return broken; };
        }
        auto findings = qzcheck::checkContent(sources, kFixtureBundle);
        // Row 0 and no column: with its line ends wrong, the table cannot be blamed on one row.
        ASSERT_TRUE(hasFinding(findings, E, which, 0, "")) << which << "\n" << describe(findings);
        // The hint may stand in any finding about this table; one about another table does not
        // count.
        bool hinted = false;
        for (auto& f : findings)
            hinted = hinted || (f.table == which && f.message.find("CR LF") != std::string::npos);
        EXPECT_TRUE(hinted) << describe(findings);
    }
}

// A sheet that is not published answers with a sign-in or an error page, or with nothing; the
// check says that instead of blaming the line ends of what it took for a table.
TEST(ContentCheck, AnAnswerThatIsNoTableIsToldAsSuch)
{
    const std::string published = "is the sheet published to the web as CSV?";
    struct Case {
        const char* what;
        std::string body;
        std::string message; // the start of the one finding's message
    };
    // The variants show what recognition has to cope with: lower and upper case tags, a byte order
    // mark, and blank space ahead of the markup. A page with a password form gets its own wording,
    // and white space alone counts as nothing.
    const std::vector<Case> cases {
        { "an error page", "<!DOCTYPE html>\n<html><head><title>Error 404</title></head><body>Not found</body></html>\n",
            "The address answers with a web page, not a table: " + published },
        { "a page after a byte order mark and blank lines", "\xEF\xBB\xBF\r\n  <HTML>\n<p>This document is not published.</p></HTML>",
            "The address answers with a web page, not a table: " + published },
        { "a sign-in page", "<!doctype html><html><body><form action=\"https://accounts.google.com/ServiceLogin\"><input type=\"password\"></form></body></html>",
            "The address answers with a sign-in page, not a table: " + published },
        { "an empty answer", "", "The address answers with nothing, not a table: " + published },
        { "white space only", " \r\n\r\n", "The address answers with nothing, not a table: " + published },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* which : { "master", "levels", "statements" }) {
            SCOPED_TRACE(which);
            ContentFixture content = ContentFixture::clean();
            auto sources = content.sources();
            const std::string address = std::string("https://tables.test/") + which + "?gid=0";
            // The table is named by its address here, so findings carry the address. The text is
            // present and the error is empty: the download worked and brought the wrong thing.
            qzcheck::TableText page { address, c.body, "" };
            if (std::string(which) == "master")
                sources.master = page;
            else
                (std::string(which) == "levels" ? sources.levels : sources.statements) = [page](const std::string&) { return page; };
            auto findings = qzcheck::checkContent(sources, kFixtureBundle);
            ASSERT_TRUE(hasFinding(findings, E, address, 0, "")) << describe(findings);
            // Findings about other tables are passed over. Those about this address must all open
            // with the expected message, so a second complaint that takes the page for a broken
            // table fails.
            for (auto& f : findings) {
                if (f.table != address)
                    continue;
                EXPECT_TRUE(f.message.starts_with(c.message)) << f.message;
                EXPECT_EQ(f.message.find("CR LF"), std::string::npos) << f.message;
            }
        }
    }

    // A file that holds a page was saved from the browser; an empty file is an empty table.
    ContentFixture content = ContentFixture::clean();
    auto sources = content.sources();
    // A plain file name instead of an address changes the wording from "The address answers" to
    // "The file holds", and there is no advice about publishing to expect.
    sources.master = { "master.csv", "<html><body>Sheet</body></html>", "" };
    auto findings = qzcheck::checkContent(sources, kFixtureBundle);
    // Exactly one finding: a master table that cannot be read must not bring further complaints
    // after it. The assertion also protects findings[0] below.
    ASSERT_EQ(findings.size(), 1u) << describe(findings);
    EXPECT_TRUE(findings[0].message.starts_with("The file holds a web page, not a table")) << findings[0].message;
    sources.master = { "master.csv", "", "" };
    findings = qzcheck::checkContent(sources, kFixtureBundle);
    ASSERT_EQ(findings.size(), 1u) << describe(findings);
    EXPECT_NE(findings[0].message.find("is empty"), std::string::npos) << findings[0].message;
}

TEST(ContentCheck, ATableWhoseCellsMentionPagesIsStillATable)
{
    ContentFixture content = ContentFixture::clean();
    // The tag sits inside a cell, after a normal header row. Searching the whole text for markup
    // would wrongly turn this table into a page.
    content.master.set(0, "b ok", "\"<b>Log in</b> to <html> pages\"");
    auto findings = content.check();
    for (auto& f : findings)
        EXPECT_EQ(f.message.find("not a table"), std::string::npos) << f.message;
}

TEST(ContentCheck, RowsAreCountedAsTheSpreadsheetShowsThem)
{
    ContentFixture content = ContentFixture::clean();
    // A statement that spans two lines is one row, and an empty row still counts as a row.
    content.statements.rows[0][3] = "\"I fail at work\nand everywhere\"";
    // Seven empty cells make a blank row between the first and second work statements and push the
    // later rows down by one.
    content.statements.rows.insert(content.statements.rows.begin() + 1, std::vector<std::string>(7));
    content.statements.rows[3].resize(6); // the work 3 row, now spreadsheet row 5
    auto findings = content.check();
    EXPECT_TRUE(hasFinding(findings, E, kStatementsName, 5, "")) << describe(findings);
}

TEST(ContentCheck, UnreadableTablesOfARowAreErrorsOnThatRow)
{
    ContentFixture content = ContentFixture::clean();
    auto sources = content.sources();
    // No text together with an error message is how a failed download looks. Unlike a page that
    // did arrive, it is reported in the master table, at the cell that holds the address.
    sources.levels = [](const std::string& address) { return qzcheck::TableText { address, std::nullopt, "HTTP 404" }; };
    auto findings = qzcheck::checkContent(sources, kFixtureBundle);
    // Both rows name a levels table, and each has to be told about its own failure.
    EXPECT_TRUE(hasFinding(findings, E, kMasterName, 2, "levels")) << describe(findings);
    EXPECT_TRUE(hasFinding(findings, E, kMasterName, 3, "levels")) << describe(findings);
}

TEST(ContentCheck, AFindingSharedByTwoRowsIsListedOnceUnderTheFirst)
{
    ContentFixture content = ContentFixture::clean();
    // Not a hexadecimal colour. Both master rows use this levels table, so the fault is met once
    // for each language.
    content.levels.set(0, "color", "red");
    auto findings = content.check();
    // Repeats are merged, and the one that stays belongs to the row checked first. The size is
    // asserted before findings[0] is read.
    ASSERT_EQ(findings.size(), 1u) << describe(findings);
    EXPECT_EQ(findings[0].group, "en / A (master row 2)");
}
