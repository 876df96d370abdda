#pragma once

// The reader of the downloaded content tables (published-spreadsheet CSV exports).
//
// These are not RFC 4180 rules, and the content tables rely on them exactly as they are:
//   - Records end at a carriage return only. A line feed is ordinary text, so CR LF line ends leave
//     the LF at the start of the next record (cell trimming removes it) and a LF-only text is one
//     single record.
//   - A record whose double quotes so far are odd continues into the next piece, without the CR.
//   - A record that is only spaces, tabs, CR, LF and commas is dropped (a spreadsheet's empty row).
//   - Cells split at commas, with the same quote parity rule inside the record; the first piece of
//     a cell is trimmed, pieces joined to it are not.
//   - Quote characters stay in the cells; the lookups remove them.

#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// The records of the text in order, empty ones already dropped. Records keep everything between
// their carriage returns (a leading LF included), minus the CRs that a quoted cell swallowed.
std::vector<std::string> parseTableRecords(std::string_view text);

// The cells of one record in order, quotes kept. A CR in `record` is plain text here (records
// never hold one), trimmed like a LF.
std::vector<std::string> splitCells(std::string_view record);

// The first record is the header, every later one a row. An empty text gives an empty table.
Table readTable(std::string_view text);

} // namespace qz
