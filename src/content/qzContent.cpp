/*
 * Picks one master row for an app and language, copies its cells into a dictionary, and holds the
 * level records with a parallel list of views read from them. applyMasterRow must run before
 * appText can answer from a row. Level data enters through setLevelRecords or setLevelRecord,
 * which refresh the views after changing the records. Text lookups read the records, while level()
 * and getLevelColor read the views.
 */
#include "qzContent.h"

#include "CellNumber.h"

#include <algorithm>
#include <cctype>

namespace qz {

MasterChoice chooseMasterRow(const Table& master, const std::string& bundleId, const std::string& language, double variator)
{
    MasterChoice choice;
    auto cell = [](const TableRow& row, size_t i) -> std::string { return i < row.size() ? std::string(row[i]) : std::string(); };
    size_t nameColumn = std::find(master.header.begin(), master.header.end(), "language name") - master.header.begin();

    // The matches are counted first because the band width depends on their total. With three
    // matches the bands end near 0.333, 0.667 and 1, so a variator of 0.5 fails at k = 1 and picks
    // the second match.
    for (auto& row : master.rows)
        if (cell(row, 0) == bundleId && cell(row, 1) == language)
            ++choice.matchingRows;
    // Each matching row owns the band of variators [(k-1)/n, k/n); computed in doubles as written.
    double band = choice.matchingRows > 0 ? 1.0 / choice.matchingRows : 0;
    int k = 0;
    size_t lastMatch = 0;
    for (size_t i = 0; i < master.rows.size(); ++i) {
        const auto& row = master.rows[i];
        // The bundle and language cells are compared raw, so quotes around them would prevent a
        // match; only the full name is stripped.
        if (cell(row, 0) != bundleId)
            continue;
        std::string code = cell(row, 1);
        if (code == language) {
            ++k;
            lastMatch = i;
            if (!choice.found && variator < k * band) {
                choice.found = true;
                choice.row = i;
            }
        }
        std::string fullName = stripQuotes(cell(row, nameColumn));
        bool listed = std::any_of(choice.languages.begin(), choice.languages.end(), [&](auto& l) { return l.second == fullName; });
        if (!listed)
            choice.languages.emplace_back(code, fullName);
    }
    // A variator of 1 or more falls in no band and takes the last match. With no match at all,
    // found stays false and row must not be used.
    if (!choice.found && choice.matchingRows > 0) {
        choice.found = true;
        choice.row = lastMatch;
    }
    return choice;
}

std::string stripQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"')
            out += c;
    return out;
}

std::string stripUnderscores(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

bool isRightToLeftLanguage(const std::string& code) { return code.find("he") != std::string::npos || code == "ar"; }

std::vector<std::string> splitAtCommas(std::string_view cell)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t comma = cell.find(',', start);
        // After a trailing comma start equals the cell's length, which substr accepts, giving the
        // final empty piece.
        pieces.emplace_back(cell.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return pieces;
        start = comma + 1;
    }
}

std::vector<std::string> parseGenders(const std::string& cell)
{
    std::vector<std::string> codes = splitAtCommas(cell);
    if (codes.size() < 2)
        return { "X" };
    return codes;
}

std::string levelCell(const LevelRecord& record, const std::string& column)
{
    auto it = record.find(column);
    if (it == record.end())
        return kNullCell;
    if (it->second.empty())
        return kEmptyCell;
    return stripQuotes(it->second);
}

void qzContent::applyMasterRow(const Table& master, size_t row)
{
    const auto& cells = master.rows[row];
    apps = cells.toStrings();
    variationName = cells.size() > 6 ? std::string(cells[6]) : std::string();
    // Cells without a header name are skipped. A row shorter than the header leaves earlier
    // dictionary values under the remaining names.
    for (size_t i = 0; i < cells.size() && i < master.header.size(); ++i)
        dict[master.header[i]] = cells[i];
    // Both addresses come from the dictionary, so they have to be read after the loop has filled
    // it.
    levelsURL = appText("levels");
    dataURL = appText("statements");
}

void qzContent::setLevels(const Table& levelTable)
{
    std::vector<LevelRecord> records;
    records.reserve(levelTable.rows.size());
    for (auto& row : levelTable.rows) {
        LevelRecord record;
        // With a repeated header name emplace keeps the first cell, whereas applyMasterRow keeps
        // the last. Columns beyond a short row stay absent and read "[null]".
        for (size_t i = 0; i < row.size() && i < levelTable.header.size(); ++i)
            record.emplace(levelTable.header[i], row[i]);
        records.push_back(std::move(record));
    }
    setLevelRecords(std::move(records));
}

void qzContent::setLevelRecords(std::vector<LevelRecord> records)
{
    levels.clear();
    levels.reserve(records.size() + 1);
    levels.push_back({}); // level 0 answers "[null]" for every column
    for (LevelRecord& record : records)
        levels.push_back(std::move(record));
    readViews();
}

void qzContent::setLevelRecord(int level, LevelRecord record)
{
    if (level < 0)
        return;
    // Growing fills any gap with empty records: with levels 0 to 2 held, setting level 5 also
    // creates 3 and 4, which read "[null]".
    if (size_t(level) >= levels.size())
        levels.resize(size_t(level) + 1);
    levels[size_t(level)] = std::move(record);
    // The sizes differ after growth, so all views are rebuilt; otherwise replacing the one view is
    // enough.
    if (m_views.size() != levels.size()) {
        readViews();
        return;
    }
    m_views[size_t(level)] = LevelView::read(levels[size_t(level)]);
}

void qzContent::readViews()
{
    m_views.clear();
    m_views.reserve(levels.size());
    for (const LevelRecord& record : levels)
        m_views.push_back(LevelView::read(record));
}

const LevelView& qzContent::level(int level) const
{
    // Static, so the returned reference outlives the call. References into m_views last only until
    // the views are next rebuilt or cleared.
    static const LevelView none = LevelView::read({});
    if (level < 0 || size_t(level) >= m_views.size() || size_t(level) >= levels.size())
        return none;
    return m_views[size_t(level)];
}

void qzContent::clearTables()
{
    apps.clear();
    clearLevels();
}

void qzContent::clearLevels()
{
    levels.clear();
    m_views.clear();
}

std::string qzContent::appText(const std::string& key, bool underscoreKeys) const
{
    std::string k = key;
    if (underscoreKeys)
        std::replace(k.begin(), k.end(), ' ', '_');
    auto it = dict.find(k);
    if (it == dict.end() || it->second.empty())
        return kMissingText;
    return stripQuotes(it->second);
}

// Looks the key up exactly as given, without appText's underscore option.
bool qzContent::hasAppText(const std::string& key) const
{
    auto it = dict.find(key);
    return it != dict.end() && !it->second.empty();
}

std::string qzContent::getLevelData(int level, const std::string& column) const
{
    if (level < 0 || size_t(level) >= levels.size())
        return kNullCell;
    return levelCell(levels[size_t(level)], column);
}

uint32_t qzContent::getLevelColor(int level) const
{
    // The parameter hides the method of the same name, hence this->.
    return this->level(level).color;
}

// Counts on level 1 only and stops at the first absent column: Topics 1, 2 and 4 give 2. An empty
// cell reads "[000]" and still counts. Without a level 1 the result is 0, which replaces the
// default MAX_TOPICS.
int qzContent::findMaxTopics()
{
    int count = 0;
    for (int n = 1; n <= 20; ++n) {
        if (getLevelData(1, "Topic " + std::to_string(n)) == kNullCell)
            break;
        ++count;
    }
    MAX_TOPICS = count;
    return count;
}

// Returns the lowest level with a topic cell equal to "toolbox" in any letter case, or -1. Unlike
// findMaxTopics, it looks past missing columns.
int qzContent::findToolboxLevel() const
{
    for (int level = 1; level <= totalLevels(); ++level)
        for (int n = 1; n <= 20; ++n) {
            std::string topic = getLevelData(level, "Topic " + std::to_string(n));
            // The unsigned char parameter keeps bytes above 127 from reaching toupper as negative
            // values, which is undefined behaviour.
            std::transform(topic.begin(), topic.end(), topic.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            if (topic == "TOOLBOX")
                return level;
        }
    return -1;
}

} // namespace qz
