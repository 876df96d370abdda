// The reader of the content tables. Any text is a table: the header and rows are the records the
// record splitter finds, cut into the cells the cell splitter finds, and no cell holds more than
// the text it came from.
#include "FuzzCheck.h"

#include "content/CsvTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The cells of a row as texts, whatever the container holds them as.
template <class Row> std::vector<std::string> cellsOf(const Row& row) { return std::vector<std::string>(row.begin(), row.end()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = qzfuzz::textOf(data, size);
    const qz::Table table = qz::readTable(text);
    const auto records = qz::parseTableRecords(text);
    FUZZ_CHECK(table.header.empty() == records.empty(), "a header exactly when there is a record");
    FUZZ_CHECK(records.empty() || table.rows.size() == records.size() - 1, "one row for each record after the header");

    // The one pass that reads the whole table agrees with splitting each record on its own.
    for (size_t i = 0; i < records.size(); ++i)
        FUZZ_CHECK(cellsOf(qz::splitCells(records[i])) == (i == 0 ? cellsOf(table.header) : cellsOf(table.rows[i - 1])),
            "the table reader and the cell splitter disagree");

    size_t cellBytes = 0;
    for (const auto& cell : table.header)
        cellBytes += cell.size();
    for (const auto& row : table.rows) {
        FUZZ_CHECK(!row.empty(), "a row without cells");
        for (const auto& cell : row)
            cellBytes += cell.size();
    }
    FUZZ_CHECK(cellBytes <= size, "cells hold more than the text");
    return 0;
}
