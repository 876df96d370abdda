/*
 * Builds a small set of tables that the content check accepts, and turns them into the text the
 * check reads. clean() assembles three Sheet objects cell by cell; a test may then change a cell
 * or column, and check() renders the sheets through sources() and csv() and hands them to qzcheck.
 * Nothing is cached between these steps, so an edit counts if it is made before sources() or
 * check() is called. The Sheet editing methods rely on the header and every row having the same
 * length, since a column is found by its place in the header.
 */
#include "ContentFixture.h"

#include "contentcheck/ContentIndex.h"

#include <algorithm>
#include <cassert>

namespace qztest {

std::string Sheet::csv() const
{
    // Cells with a comma or a line break are quoted, as a spreadsheet exports them; a cell that a
    // test wrote with its own quotes is left as written.
    auto line = [](const std::vector<std::string>& cells) {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i) {
            const std::string& cell = cells[i];
            // So "M,F,O" goes out in quotes, "b map" goes out bare, and a cell that already starts
            // with a quote is not wrapped a second time.
            bool quote = cell.find_first_of(",\n") != std::string::npos && (cell.empty() || cell[0] != '"');
            text += (i ? "," : "") + (quote ? "\"" + cell + "\"" : cell);
        }
        return text + "\r\n";
    };
    std::string text = line(header);
    for (auto& row : rows)
        text += line(row);
    return text;
}

// The index comes from the header alone and fits a row only while that row has a cell for each
// header name. If a name occurs twice, the first column wins.
size_t Sheet::column(const std::string& name) const
{
    auto at = std::find(header.begin(), header.end(), name);
    assert(at != header.end() && "the fixture has this column");
    return size_t(at - header.begin());
}

// Both at() calls check their range, so a row that the sheet does not have throws
// std::out_of_range instead of writing outside the table.
void Sheet::set(size_t row, const std::string& name, const std::string& value) { rows.at(row).at(column(name)) = value; }

void Sheet::removeColumn(const std::string& name)
{
    // Look the index up before erasing: afterwards the name is gone from the header, and the rows
    // still need the same index.
    size_t i = column(name);
    header.erase(header.begin() + long(i));
    for (auto& row : rows)
        row.erase(row.begin() + long(i));
}

void Sheet::addColumn(const std::string& name, const std::string& value)
{
    // The new column goes last, so the indexes of the existing columns stay valid.
    header.push_back(name);
    for (auto& row : rows)
        row.push_back(value);
}

namespace {

Sheet cleanMaster()
{
    Sheet master;
    master.header = { "app id", "language", "note", "owner", "sheet", "updated", "variation" };
    // These cells are matched to the header by position: seven names above, seven cells here and
    // in the Hebrew row. A name added to one list needs a cell in both others.
    std::vector<std::string> en = { kFixtureBundle, "en", "", "", "", "", "A" };
    std::vector<std::string> he = { kFixtureBundle, "he", "", "", "", "", "A" };
    master.header.push_back("language name");
    en.push_back("English");
    he.push_back("Hebrew");
    // Adds one header name and one cell to each row in the same step, which keeps the three lists
    // equally long. It does not look for a name that is already there.
    auto add = [&](const std::string& key, const std::string& value) {
        master.header.push_back(key);
        en.push_back(value);
        he.push_back(value);
    };
    const std::vector<std::pair<std::string, std::string>> values {
        { "levels", "https://tables.test/levels?gid=1" },
        { "statements", "https://tables.test/statements?gid=2" },
        { "genders", "M,F,O" },
        { "menu buttons", "b map,b sound on,b about,b lang,b toolbox" },
        { "tutorial level", "1" },
        { "mood hour gap", "4" },
        { "levels rec limit", "5" },
        { "levels rec tipcolor", "D0E076" },
        { "mood factor", "0.8,0.9,1,1.1,1.2" },
        { "user default age", "30" },
        { "waves time", "15" },
        { "push days", "3" },
        { "push base hour", "18" },
        { "rate days", "5" },
        { "rate launches", "5" },
        { "show mood", "yes" },
        { "show onboard", "no" },
        { "show icons", "yes" },
    };
    // These go in before the app texts, so a key that is in both lists keeps the value given here.
    for (auto& [key, value] : values)
        add(key, value);
    // Every app text key without a column yet gets the filler "text " plus its name. The search
    // prevents a second column of the same name, and new keys in appTextKeys() are picked up
    // without an edit here.
    for (auto& key : qzcheck::appTextKeys())
        if (std::find(master.header.begin(), master.header.end(), key.key) == master.header.end())
            add(key.key, "text " + key.key);
    for (const char* key : { "b map game", "b map main", "b sound on", "b sound off", "b about", "about link", "b lang", "b toolbox" })
        add(key, std::string("text ") + key);
    // The rows are copied here, so every add() call has to come before this line.
    master.rows = { en, he };
    return master;
}

Sheet cleanLevels()
{
    Sheet levels;
    levels.header = { "level name", "color", "game type", "is assessment", "num correct", "Topic 1", "Topic 2", "Assess topic", "is mix",
        "positive ratio", "1 star", "2 star", "3 star", "is time limit", "tip before", "tip after", "end game", "is relevancy",
        "relevancy group", "is major", "invert scores", "as range", "as score range", "as score v low", "as score low", "as score mid",
        "as score high", "as score v high", "as show feedback", "as msg no feedback", "as color low", "as color mid", "as color high",
        "as color max", "as num options", "as question", "as opt 1", "as opt 2", "as opt 3", "asscore-2", "asscore-1", "asscore0",
        "asscore+1", "asscore+2" };
    // Appends a row with a blank cell for each header name, then fills in the named cells. Each
    // name must be spelled exactly as in the header, because the search result is used as an index
    // without a check. If a name is given twice, the later value stays.
    auto level = [&](std::vector<std::pair<std::string, std::string>> cells) {
        std::vector<std::string> row(levels.header.size());
        for (auto& [name, value] : cells)
            row[size_t(std::find(levels.header.begin(), levels.header.end(), name) - levels.header.begin())] = value;
        levels.rows.push_back(row);
    };
    const std::vector<std::pair<std::string, std::string>> stars { { "1 star", "60" }, { "2 star", "40" }, { "3 star", "25" } };
    // Takes the first list by value, so the shared stars and scale lists can be appended to many
    // levels without being changed.
    auto with = [](std::vector<std::pair<std::string, std::string>> a, const std::vector<std::pair<std::string, std::string>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::pair<std::string, std::string>> scale { { "as color low", "FF0000" }, { "as color mid", "FFFF00" },
        { "as color high", "00FF00" }, { "as color max", "0000FF" }, { "as range", "-2,-1,1,2" } };
    // The topic is "Work" here and "work" in the statements, and "family" stands against "Family",
    // so the clean set also covers topics that differ only in letter case.
    level(with({ { "level name", "Start" }, { "color", "D0E076" }, { "game type", "blocks" }, { "num correct", "4" }, { "Topic 1", "Work" },
                   { "Topic 2", "family" }, { "positive ratio", "0.5" }, { "end game", "toolbox" } },
        stars));
    // Two cards of the assessment topic move the score by at most two either way: the range -2..2.
    level(with({ { "level name", "How are you" }, { "color", "A0B0C0" }, { "game type", "assessment" }, { "num correct", "2" },
                   { "Topic 1", "work" }, { "Assess topic", "mood" }, { "asscore-2", "low" }, { "asscore-1", "lowish" },
                   { "asscore0", "middle" }, { "asscore+1", "good" }, { "asscore+2", "great" } },
        scale));
    // This level has no game type and is marked by "is assessment" instead. Its five band texts
    // stand beside the five numbers of "as score range".
    level(with({ { "level name", "Again" }, { "color", "A0B0C1" }, { "is assessment", "yes" }, { "num correct", "2" }, { "Topic 1", "family" },
                   { "Assess topic", "Mood" }, { "as score range", "-2,-1,0,1,2" }, { "as score v low", "v low" }, { "as score low", "low" },
                   { "as score mid", "mid" }, { "as score high", "high" }, { "as score v high", "v high" } },
        scale));
    // The option count of 3 goes with the three filled cells "as opt 1" to "as opt 3"; change them
    // together.
    level(with({ { "level name", "Rate" }, { "color", "123456" }, { "game type", "quiz" }, { "num correct", "3" }, { "Topic 1", "work" },
                   { "as num options", "3" }, { "as question", "How true?" }, { "as opt 1", "no" }, { "as opt 2", "some" }, { "as opt 3", "yes" } },
        stars));
    level({ { "level name", "Breathe" }, { "color", "abcdef" }, { "game type", "waves" }, { "Topic 1", "family" }, { "1 star", "60" } });
    level(with({ { "level name", "Yours" }, { "color", "FEDCBA" }, { "num correct", "3" }, { "Topic 1", "toolbox" }, { "Topic 2", "work" } }, stars));
    return levels;
}

Sheet cleanStatements()
{
    Sheet statements;
    statements.header = { "module", "language", "topic", "neg m", "neg f", "pos m", "pos f" };
    for (const char* topic : { "work", "Family", "mood" })
        for (int i = 1; i <= 3; ++i) {
            std::string id = std::string(topic) + " " + std::to_string(i);
            statements.rows.push_back({ "m1", "en", topic, "I fail at " + id, "I fail at " + id + " (f)", "I manage " + id, "I manage " + id + " (f)" });
        }
    return statements;
}

} // namespace

ContentFixture ContentFixture::clean() { return { cleanMaster(), cleanLevels(), cleanStatements() }; }

qzcheck::ContentSources ContentFixture::sources() const
{
    // The text is rendered now, so later edits to the fixture do not reach sources that were
    // already returned.
    qzcheck::TableText levelTable { kLevelsName, levels.csv(), "" };
    qzcheck::TableText statementTable { kStatementsName, statements.csv(), "" };
    // The lambdas hold their own copies of the tables, because the locals are gone by the time the
    // check calls them. They ignore the address they are asked for.
    return { { kMasterName, master.csv(), "" }, [levelTable](const std::string&) { return levelTable; },
        [statementTable](const std::string&) { return statementTable; } };
}

// The bundle passed here is the one cleanMaster() writes into the "app id" column of both rows.
std::vector<qzcheck::Finding> ContentFixture::check() const { return qzcheck::checkContent(sources(), kFixtureBundle); }

std::string toLineFeedOnly(std::string crlf)
{
    // std::remove only moves the kept characters forward; erase then cuts off the rest.
    // "a\r\nb\r\n" becomes "a\nb\n", and a carriage return inside a cell goes too.
    crlf.erase(std::remove(crlf.begin(), crlf.end(), '\r'), crlf.end());
    return crlf;
}

std::string describe(const std::vector<qzcheck::Finding>& findings)
{
    std::string text;
    for (auto& f : findings)
        text += "[" + f.group + "] " + qzcheck::formatFinding(f) + "\n";
    return text.empty() ? "(no findings)\n" : text;
}

} // namespace qztest
