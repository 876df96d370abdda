/*
 * Runs the whole check: parses the master table, picks the app's rows and checks the level and
 * statement tables each row names. All findings go to one collector, whose group is set before a
 * row's checks so that they carry that row's name. Loaded tables are cached and shared between
 * rows, while each row has a context of its own, which the level check fills before the later
 * steps use it.
 */
#include "contentcheck/ContentCheck.h"

#include "contentcheck/Checks.h"
#include "contentcheck/CellValues.h"

#include <algorithm>
#include <map>
#include <memory>

namespace qzcheck {

namespace {

// A table of a master row, read once however many rows name its address.
struct LoadedTable {
    std::string name;
    std::string error;
    std::unique_ptr<ParsedTable> parsed; // null when it could not be read
};

// The address is the key exactly as given. A failed load is kept too, so it is not tried again,
// yet each row naming it still gets its error. References from get() stay valid as long as the
// cache, because map entries do not move and none is erased.
class TableCache {
public:
    explicit TableCache(TableLoader loader) : m_loader(std::move(loader)) { }

    const LoadedTable& get(const std::string& address)
    {
        auto it = m_tables.find(address);
        if (it != m_tables.end())
            return it->second;
        // Calling an empty std::function would throw, so a missing loader is turned into a table
        // that could not be read.
        TableText text = m_loader ? m_loader(address) : TableText { address, std::nullopt, "no way to load it" };
        LoadedTable loaded { text.name, text.error, nullptr };
        if (text.text)
            loaded.parsed = std::make_unique<ParsedTable>(parseTable(text.name, *text.text));
        return m_tables.emplace(address, std::move(loaded)).first->second;
    }

private:
    TableLoader m_loader;
    std::map<std::string, LoadedTable> m_tables;
};

// The table a row names under `key`, or null with the reason reported against the row.
const ParsedTable* tableOfRow(TableCache& cache, const MasterRowContext& row, const std::string& key, const std::string& what,
    FindingCollector& findings)
{
    if (!row.content.hasAppText(key))
        return nullptr; // reported with the row's app texts
    std::string address = row.content.appText(key);
    const LoadedTable& table = cache.get(address);
    if (!table.parsed) {
        findings.error(row.master->name, row.row, key, "The " + what + " at " + quoted(address) + " cannot be read: " + table.error + ".");
        return nullptr;
    }
    // Runs again for each row that names the table; the identical findings this gives are dropped
    // in take(). The pointer returned below belongs to the cache and must not outlive it.
    if (!checkTableText(*table.parsed, what, findings))
        return nullptr;
    return table.parsed.get();
}

} // namespace

std::vector<Finding> checkContent(const ContentSources& sources, const std::string& bundleId, std::vector<std::string>* checked)
{
    FindingCollector findings;
    if (!sources.master.text) {
        findings.error(sources.master.name, 0, "", "The master table cannot be read: " + sources.master.error + ".");
        return findings.take();
    }
    ParsedTable master = parseTable(sources.master.name, *sources.master.text);
    if (!checkTableText(master, "master table", findings))
        return findings.take();
    std::vector<size_t> appRows = checkMasterTable(master, bundleId, findings);

    TableCache levelTables(sources.levels);
    TableCache statementTables(sources.statements);
    for (size_t index : appRows) {
        findings.setGroup(groupNameOf(master, index));
        // Recorded before the row's checks, so a language counts as checked even when its tables
        // cannot be read.
        if (checked)
            checked->push_back(findings.group());
        MasterRowContext row = checkMasterRow(master, index, findings);
        const ParsedTable* levels = tableOfRow(levelTables, row, "levels", "level table", findings);
        const ParsedTable* statements = tableOfRow(statementTables, row, "statements", "statement table", findings);
        // Must come before the test of totalLevels() below, because this call puts the level table
        // into row.content.
        if (levels)
            checkLevelTable(*levels, row, findings);
        if (statements)
            checkStatementTable(*statements, row, findings);
        // A level table without levels has been reported by checkLevelTable, and there is nothing
        // to match statements against.
        if (levels && statements && row.content.totalLevels() > 0)
            checkLevelStatements(*levels, *statements, row, findings);
    }
    return findings.take();
}

bool hasErrors(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Error; });
}

} // namespace qzcheck
