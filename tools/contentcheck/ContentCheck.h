#pragma once
// The content check for authors: reads the master table, and for every row of the app (each
// language and variation) the level and statement tables that row names, with the app's own
// reader and lookups, and lists what would go wrong when the app runs on them.
#include "contentcheck/Finding.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qzcheck {

struct TableText {
    std::string name; // how findings name the table: a file name or an address
    std::optional<std::string> text; // empty when it could not be read
    std::string error; // why it could not be read
};

// The table at an address that a master row names in "levels" or "statements".
using TableLoader = std::function<TableText(const std::string& address)>;

struct ContentSources {
    TableText master;
    TableLoader levels;
    TableLoader statements;
};

// Findings in order: the master table's own first (empty group), then those of each row of the
// app in table order. A finding that an earlier row already gave is not repeated.
// `checked`, when given, receives the name of every language and variation that was checked.
std::vector<Finding> checkContent(const ContentSources& sources, const std::string& bundleId, std::vector<std::string>* checked = nullptr);

bool hasErrors(const std::vector<Finding>& findings);

} // namespace qzcheck
