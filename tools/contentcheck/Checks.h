#pragma once
// The check steps that checkContent runs, one file per table.
#include "content/qzContent.h"
#include "contentcheck/FindingCollector.h"
#include "contentcheck/ParsedTable.h"

#include <string>
#include <vector>

namespace qzcheck {

// One row of the master table for this app, and what the app derives from it.
struct MasterRowContext {
    const ParsedTable* master = nullptr;
    size_t index = 0; // data record
    int row = 0; // spreadsheet row
    qz::qzContent content; // the row's app texts; the level records once the level table is read
    std::vector<std::string> genders;
    bool femaleForms = false; // some user sees the female forms of the statements
    std::vector<std::string> menu; // the main menu's entries
};

// Checks that concern the master table as a whole. Returns the data records of the app's rows.
std::vector<size_t> checkMasterTable(const ParsedTable& master, const std::string& bundleId, FindingCollector& findings);
std::string groupNameOf(const ParsedTable& master, size_t index);
MasterRowContext checkMasterRow(const ParsedTable& master, size_t index, FindingCollector& findings);

// Reads the level records into the row's content and checks them.
void checkLevelTable(const ParsedTable& levels, MasterRowContext& row, FindingCollector& findings);
void checkStatementTable(const ParsedTable& statements, const MasterRowContext& row, FindingCollector& findings);
// What each level draws from the statement bank.
void checkLevelStatements(const ParsedTable& levels, const ParsedTable& statements, const MasterRowContext& row, FindingCollector& findings);

} // namespace qzcheck
