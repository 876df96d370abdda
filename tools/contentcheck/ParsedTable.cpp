#include "contentcheck/ParsedTable.h"

#include "contentcheck/FindingCollector.h"

#include <algorithm>

namespace qzcheck {

int ParsedTable::rowOf(size_t dataIndex) const
{
    size_t record = dataIndex + 1;
    // The walk and the reader agree record for record; counting would do if they ever did not.
    if (layout.rows.size() == table.rows.size() + 1)
        return layout.rows[record];
    return int(record) + 1;
}

bool ParsedTable::hasColumn(const std::string& column) const
{
    return std::find(table.header.begin(), table.header.end(), column) != table.header.end();
}

std::string ParsedTable::cell(size_t dataIndex, const std::string& column) const
{
    auto at = std::find(table.header.begin(), table.header.end(), column);
    if (at == table.header.end() || dataIndex >= table.rows.size())
        return {};
    size_t i = size_t(at - table.header.begin());
    const auto& row = table.rows[dataIndex];
    return i < row.size() ? std::string(row[i]) : std::string();
}

ParsedTable parseTable(std::string name, std::string_view text)
{
    return { std::move(name), qz::readTable(text), locateRecords(text) };
}

bool checkTableText(const ParsedTable& table, std::string_view what, FindingCollector& findings)
{
    std::string kind(what);
    if (table.layout.lineFeedOnly) {
        findings.error(table.name, 0, "",
            "The lines of this file end with a line feed only. The app takes the whole file as one single row, so the " + kind
                + " is empty for it. Export the sheet again as CSV with CR LF (Windows) line ends.");
        return false;
    }
    if (table.table.header.empty()) {
        findings.error(table.name, 0, "", "The " + kind + " is empty: it has no header row.");
        return false;
    }
    for (auto& lone : table.layout.loneLineFeeds)
        findings.error(table.name, lone.row, "",
            "Line " + std::to_string(lone.line)
                + " of the file ends with a line feed only, so the app joins it with the next line into one row. Export the sheet "
                  "again with CR LF (Windows) line ends.");
    if (table.layout.unclosedQuoteRow > 0)
        findings.error(table.name, table.layout.unclosedQuoteRow, "",
            "A double quote opened in this row is never closed, so the app reads everything after it as part of this row. "
            "Remove the quote character: no text may contain one.");
    return true;
}

} // namespace qzcheck
