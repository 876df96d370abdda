/*
 * Runs a whole app against a local content server and plays its rounds by touch, for the tests of
 * rounds. The constructor puts a level-independent bank of statements and the given level table on
 * the server; a test may replace tables or settings until the content is loaded. startLevel() then
 * starts the app, loads and goes through tutorial and messages to the first card. From there the
 * drag helpers act on the current card, looked up anew on each call, and the records are read back
 * from what the server received.
 */
#include "RoundFixture.h"

#include "ui/qzMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qztest {

namespace {

// The header row and the order of the cells. levels() writes these columns and no others, so a
// cell under a name that is not listed here is dropped without notice; add a new column here
// first.
const std::vector<std::string> kColumns { "level", "level name", "game type", "num correct", "Topic 1", "Topic 2", "positive ratio", "1 star",
    "2 star", "3 star", "is time limit", "tip before", "tip after", "end game", "is relevancy", "relevancy group", "color", "is assessment",
    "Assess topic", "as range", "as score range", "as score v low", "as score low", "as score mid", "as score high", "as score v high", "as show feedback", "as color low", "as color mid", "as color high",
    "as color max", "as num options", "as question", "as opt 1", "as opt 2", "as opt 3", "as opt 4", "as opt 5", "as opt 1 icon",
    "as opt 2 icon", "as opt 3 icon", "as opt 4 icon", "as opt 5 icon", "asscore-1", "asscore0", "asscore+1" };

// Quotes a cell only when it has a comma, a quote or a line break, and doubles the quotes inside:
// -9,-3,3,9 is wrapped in quotes, while 0.5 stays as it is.
std::string csvCell(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// does not loop. The searched text must not be empty.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// A missing field gives a marker instead of an empty string, so a failed comparison shows whether
// the field was absent or blank.
std::string field(const httplib::Params& fields, const std::string& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? "<absent>" : it->second;
}

std::string RoundFixture::levels(const Cells& cells)
{
    Cells row { { "level", "1" }, { "level name", "Plain" }, { "num correct", "4" }, { "Topic 1", "work" }, { "positive ratio", "0.5" },
        { "1 star", "60" }, { "2 star", "40" }, { "3 star", "25" }, { "is time limit", "yes" }, { "end game", "no" }, { "is relevancy", "no" } };
    // The given cells go over the defaults, so a test names just what matters to it. A listed
    // column with no value in either becomes an empty cell.
    for (auto& [k, v] : cells)
        row[k] = v;
    std::string header, line;
    for (size_t i = 0; i < kColumns.size(); ++i) {
        header += (i ? "," : "") + csvCell(kColumns[i]);
        line += (i ? "," : "") + csvCell(row[kColumns[i]]);
    }
    // The second level is a copy of the first. With the default name, the row start 1,Plain
    // becomes 1,Second and then 2,Second; matching the number together with the name keeps other
    // cells that hold a 1 unchanged.
    std::string second = replaced(replaced(line, "Plain", "Second"), "1,Second", "2,Second");
    return header + "\r\n" + line + "\r\n" + second + "\r\n";
}

// Reads from the folder in QZ_SOURCE_DIR, or from the working directory if that is not set. A file
// that cannot be opened gives an empty table, not an error.
std::string RoundFixture::demoTable(const std::string& fileName)
{
    const char* source = std::getenv("QZ_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/demo-content/" + fileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string table = text.str();
    for (const char* lang : { "en", "he" }) {
        // The .csv ending is dropped along with the base, so that the address matches the paths
        // that useDemoContent() serves, such as /levels_en.
        table = replaced(table, std::string("{{BASE}}/demo/levels_") + lang + ".csv", std::string("{server}/levels_") + lang);
        table = replaced(table, std::string("{{BASE}}/demo/statements_") + lang + ".csv", std::string("{server}/statements_") + lang);
    }
    return table;
}

RoundFixture::RoundFixture(std::string levelTable, HarnessOptions options)
    : app(std::move(options))
{
    app.server.setTable(ContentServer::kLevelsPath, std::move(levelTable));
    // More statements than any test level needs, of both kinds, in a topic "work" and an assessed
    // topic "mood".
    std::string statements = "id,set,topic,negative,negative f,positive,positive f\r\n";
    for (int i = 1; i <= 12; ++i)
        statements += std::to_string(i) + ",a,work,Nothing ever works out for me whatever I try " + std::to_string(i) + ",f,I can learn from each day and grow a little " + std::to_string(i) + ",f\r\n";
    // The mood ids start at 21, clear of the work ids 1 to 12.
    for (int i = 1; i <= 3; ++i)
        statements += std::to_string(20 + i) + ",a,mood,I feel low " + std::to_string(i) + ",f,I feel fine " + std::to_string(i) + ",f\r\n";
    app.server.setTable(ContentServer::kStatementsPath, statements);
}

void RoundFixture::useDemoContent()
{
    app.server.setTable(ContentServer::kMasterPath, demoTable("master.csv"));
    for (const char* lang : { "en", "he" }) {
        app.server.setTable(std::string("/levels_") + lang, demoTable(std::string("levels_") + lang + ".csv"));
        app.server.setTable(std::string("/statements_") + lang, demoTable(std::string("statements_") + lang + ".csv"));
    }
    app.settings.bundleId = "com.example.qz";
}

bool RoundFixture::startLevel(int level)
{
    app.start();
    return app.loadContent() && startLoadedLevel(level);
}

// Needs loaded content. It tries up to 12 times to get past whatever covers the round and stops at
// the first card, so a level without tip or tutorial starts with little delay. False means that no
// card came up.
bool RoundFixture::startLoadedLevel(int level)
{
    app.main->gameTap(level);
    // Through what comes before the round: the tutorial of the tutorial level, the tip before.
    for (int i = 0; i < 12 && !card(); ++i) {
        app.h.advanceSeconds(0.6);
        if (app.h.find("main/tutorial"))
            app.h.tap("main/tutorial/pages/b_next/button");
        else
            closeMessage();
    }
    app.h.advanceFrames(1);
    return card() != nullptr;
}

bool RoundFixture::closeMessage()
{
    rt::DisplayObject* message = app.h.find("main/message");
    if (!message)
        return false;
    app.h.advanceSeconds(0.6); // fully faded in
    return app.h.tap("main/message/button");
}

// A game that has left the display tree counts as no round, even if something still holds it. The
// pointer does not own the game: a caller that needs it beyond the next frames should lock
// main->game itself.
qz::qzGame* RoundFixture::round() const
{
    auto game = app.main ? app.main->game.lock() : nullptr;
    return game && game->parent() ? game.get() : nullptr;
}

// Null between two cards as well as without a round, so check it before using a helper that drags.
qz::qzBlock* RoundFixture::card() const
{
    qz::qzGame* g = round();
    return g && g->mc && g->mc->parent() ? g->mc.get() : nullptr;
}

// Moves in even steps at 60 a second, with at least one: 0.2 seconds give 12 moves. The hold
// frames repeat the end point, so the finger is at rest when it lifts; with none it lifts straight
// out of the movement.
void RoundFixture::dragCard(rt::Point by, double seconds, int holdFrames)
{
    rt::Point from = Harness::centreOf(*card());
    rt::Point to { from.x + by.x, from.y + by.y };
    Harness& h = app.h;
    h.touchDown(from);
    int frames = std::max(1, int(seconds * 60));
    for (int i = 1; i <= frames; ++i)
        h.touchMove({ from.x + by.x * i / frames, from.y + by.y * i / frames });
    for (int i = 0; i < holdFrames; ++i)
        h.touchMove(to);
    h.touchUp(to);
}

void RoundFixture::flickCard(rt::Point velocity, double seconds)
{
    app.h.throwFrom(Harness::centreOf(*card()), velocity, seconds);
}

void RoundFixture::settle(int maxFrames)
{
    // The card is looked up on every frame because it may be removed while it moves, which also
    // counts as settled.
    app.h.runUntil([&] { return !card() || !card()->motion || card()->motion->isDead(); }, maxFrames);
}

void RoundFixture::playCardCorrectly()
{
    // The y axis points down, so a positive card is dragged down and a negative one up, by a full
    // screen height and without a hold.
    dragCard({ 0, card()->isPositive ? H() : -H() }, 0.2, 0);
}

std::vector<httplib::Params> RoundFixture::records(const std::string& gameType) const
{
    std::vector<httplib::Params> out;
    for (auto& r : records())
        if (field(r, "game_type") == gameType)
            out.push_back(r);
    // Records may arrive in another order than the cards were played. The numbers are compared as
    // integers, so 10 comes after 9; with two or more matches each needs a numeric block_num, or
    // stoi throws.
    std::stable_sort(out.begin(), out.end(),
        [](const httplib::Params& a, const httplib::Params& b) { return std::stoi(field(a, "block_num")) < std::stoi(field(b, "block_num")); });
    return out;
}

bool RoundFixture::waitForRecords(size_t count)
{
    // Counts records of every kind, so an answer to the relevancy question adds to those of the
    // cards.
    return app.h.runUntil([&] { return records().size() >= count; }, 6000);
}

std::vector<httplib::Params> RoundFixture::records() const
{
    std::vector<httplib::Params> out;
    for (auto& r : app.server.received(ContentServer::kResearchPath))
        out.push_back(r.params);
    return out;
}

} // namespace qztest
