/*
 * Builds a map over a made-up level table that a test can vary cell by cell. Rows of named cells
 * become CSV text, which the constructor puts on the fixture's content server next to a master
 * table that points to it. A test then calls load() to start the app and read the tables, sets the
 * player's state, and calls openMap() to build a map from the loaded levels. The remaining methods
 * let the motion end and pick out the sounds played since a given moment.
 */
#include "MapFixture.h"

#include "runtime/Clip.h"

#include <set>

namespace qztest {

namespace {

constexpr uint32_t kColours[] = { 0x4FB0C6, 0x7E6BC4, 0xF2A541, 0x5DBB63, 0xE86A92, 0x3D8FD1 };

// Quotes a cell only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// M,F becomes "M,F" and a"b becomes "a""b".
std::string csvCell(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string hex6(uint32_t colour)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text(6, '0');
    // Fills from the last digit back, so short values keep their leading zeros: 0xAB gives 0000AB.
    // Bits above the lowest 24 are dropped.
    for (int i = 5; i >= 0; --i, colour >>= 4)
        text[size_t(i)] = digits[colour & 0xF];
    return text;
}

} // namespace

std::vector<MapFixture::Row> MapFixture::plainLevels(int count)
{
    std::vector<Row> rows;
    // The colours repeat after six levels, so level 7 has the colour of level 1.
    for (int i = 1; i <= count; ++i)
        rows.push_back({ { "level name", "Level " + std::to_string(i) }, { "game type", "blocks" }, { "num correct", "4" }, { "Topic 1", "work" },
            { "color", hex6(kColours[size_t(i - 1) % std::size(kColours)]) } });
    return rows;
}

std::string MapFixture::levelTable(const std::vector<Row>& rows)
{
    std::vector<std::string> columns { "level" };
    // Starting with level in the set keeps that column first and single, even if a row brings a
    // cell of that name.
    std::set<std::string> seen { "level" };
    for (const Row& row : rows)
        for (const auto& [column, value] : row)
            if (seen.insert(column).second)
                columns.push_back(column);
    std::string table;
    for (size_t c = 0; c < columns.size(); ++c)
        table += (c ? "," : "") + csvCell(columns[c]);
    table += "\r\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            auto it = rows[r].find(columns[c]);
            // The level is the row's position plus one, whatever the row says. A column that only
            // other rows have gives an empty cell, so every line has the same number of cells.
            std::string cell = columns[c] == "level" ? std::to_string(r + 1) : it == rows[r].end() ? std::string() : it->second;
            table += (c ? "," : "") + csvCell(cell);
        }
        table += "\r\n";
    }
    return table;
}

MapFixture::MapFixture(const std::vector<Row>& rows, HarnessOptions options)
    : app(std::move(options))
{
    // Both tables must be in place before load() reads them. The genders cell is quoted because it
    // contains a comma.
    app.server.setTable(ContentServer::kMasterPath,
        "app,lang,language name,levels,statements,genders,variation,b play\r\n"
        "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,Play\r\n");
    app.server.setTable(ContentServer::kLevelsPath, levelTable(rows));
}

bool MapFixture::load()
{
    app.start();
    return app.loadContent();
}

qz::qzMap& MapFixture::openMap()
{
    // The old map goes first, so that map() finds the new one by name. A reference from an earlier
    // call must not be used after this.
    app.main->removeMap();
    auto map = std::make_shared<qz::qzMap>(*app.main, app.main->content.levels);
    app.main->addChild(map);
    app.h.advanceFrames(1);
    return *map;
}

qz::qzMap* MapFixture::map() const
{
    rt::DisplayObject* child = app.main ? app.main->childByName("map") : nullptr;
    return child ? child->as<qz::qzMap>() : nullptr;
}

void MapFixture::settle(int maxFrames)
{
    // The tag and the current dot may still be moving after the scroll has ended.
    auto still = [&](const rt::DisplayObject* o) { return !o || !app.h.scheduler().isTweening(o); };
    // Without a map there is nothing to wait for and the wait ends at once. If maxFrames runs out
    // first, settle() returns without a sign of it.
    app.h.runUntil([&] {
        qz::qzMap* m = map();
        if (!m)
            return true;
        // The current level may have no segment, and still() takes null as at rest.
        rt::Clip* current = m->segment(m->currentMapPosition);
        return !m->inPositionTween && !m->isGliding() && still(m->posInd.get()) && still(current ? current->part("dot") : nullptr);
    }, maxFrames);
}

// A position in the sound history, to be passed to soundsSince() later; sounds already played lie
// before it.
size_t MapFixture::soundMark() { return app.h.sound().history().size(); }

std::vector<std::string> MapFixture::soundsSince(size_t from)
{
    std::vector<std::string> ids;
    const auto& history = app.h.sound().history();
    for (size_t i = from; i < history.size(); ++i)
        ids.push_back(history[i].id);
    return ids;
}

} // namespace qztest
