#pragma once
// The downloaded content and its lookups: the app-text dictionary from the chosen master row, the
// level records, and the choice of that row by bundle identifier, language and variator.
//
// Lookups never fail: a missing app text reads "[missing text]", a missing level column "[null]"
// and an empty level cell "[000]"; numbers read from these are not numbers.
#include "content/CsvTable.h"
#include "content/LevelRecord.h"
#include "content/qzLevelView.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qz {

inline constexpr const char* kMissingText = "[missing text]";
using LanguageList = std::vector<std::pair<std::string, std::string>>; // code, full name

// The outcome of walking the master table for one language.
struct MasterChoice {
    bool found = false;
    size_t row = 0; // index into Table::rows
    int matchingRows = 0; // rows of this app in the language
    LanguageList languages; // every language of the app, first code per full name
};

MasterChoice chooseMasterRow(const Table& master, const std::string& bundleId, const std::string& language, double variator);

std::string stripQuotes(std::string_view text);
std::string stripUnderscores(std::string_view text);
// Right-to-left languages: any code containing "he", and "ar".
bool isRightToLeftLanguage(const std::string& code);
// A cell split at every comma, without trimming ("a,,b" gives "a", "", "b"; "" gives one "").
std::vector<std::string> splitAtCommas(std::string_view cell);
// The genders cell split at every comma without trimming; fewer than two codes give the single "X".
std::vector<std::string> parseGenders(const std::string& cell);

class qzContent {
public:

    // Writes every cell of the chosen row into the dictionary under its header name.
    void applyMasterRow(const Table& master, size_t row);
    // The level records after the placeholder level 0.
    void setLevels(const Table& levelTable);
    void setLevelRecords(std::vector<LevelRecord> records);
    // Replaces (or adds, growing the list) the record of one level, as the gateway answers it.
    void setLevelRecord(int level, LevelRecord record);
    void clearTables(); // empties apps and levels; the dictionary stays
    void clearLevels();

    // The text under the key with quotes removed, "[missing text]" when absent or empty. With
    // underscoreKeys (the gateway's spelling) spaces in the key become underscores first.
    std::string appText(const std::string& key, bool underscoreKeys = false) const;
    bool hasAppText(const std::string& key) const;
    std::string getLevelData(int level, const std::string& column) const;
    // The level's cells that the flow and the map decide by (level 0 and levels past the last one
    // read as all cells missing).
    const LevelView& level(int level) const;
    uint32_t getLevelColor(int level) const;
    int findMaxTopics();
    int findToolboxLevel() const;
    int totalLevels() const { return levels.empty() ? 0 : int(levels.size()) - 1; }

    std::map<std::string, std::string> dict;
    std::vector<std::string> apps; // cells of the chosen master row; empty until the master step
    // [0] is the placeholder; empty until the level step. Changed through the setters only, which
    // keep the views in step.
    std::vector<LevelRecord> levels;
    int MAX_TOPICS = 12;
    // The data rows of the level table's text, counted at its line ends: more than the levels
    // read when a quote in it is never closed (0 when unknown, as on the gateway path).
    int levelTableRows = 0;
    std::string levelsURL;
    std::string dataURL;
    std::string variationName;

private:
    void readViews();
    std::vector<LevelView> m_views; // one per record of `levels`
};

} // namespace qz
