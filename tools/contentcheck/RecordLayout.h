#pragma once
// Where the records that the table reader keeps lie in the spreadsheet, and the faults of the
// text that make the reader see other rows than the spreadsheet shows. The walk follows the
// reader's rules (content/CsvTable.h): records end at a CR outside quotes, and records that are
// only blanks and commas are dropped, though the spreadsheet still counts them as rows.
#include <string_view>
#include <vector>

namespace qzcheck {

struct LoneLineFeed {
    int row = 0; // spreadsheet row of the record it lies in
    int line = 0; // line of the file, counting every LF
};

struct RecordLayout {
    std::vector<int> rows; // spreadsheet row of every kept record, the header's first
    bool lineFeedOnly = false; // line feeds but no carriage return anywhere: one single record
    std::vector<LoneLineFeed> loneLineFeeds; // LF without CR outside quotes, in a text that has CRs
    int unclosedQuoteRow = 0; // row whose quote is still open at the end of the text, or 0
};

RecordLayout locateRecords(std::string_view text);

} // namespace qzcheck
