#pragma once
// One thing in the content that goes wrong when the app runs, located the way an author finds it
// in the spreadsheet: the table, the row as the spreadsheet numbers it, and the column's header.
#include <string>

namespace qzcheck {

enum class Severity {
    Warning, // the app goes on, but shows or does something the author did not mean
    Error, // something breaks: a table cannot be read, a level cannot be played or won, a marker is shown
    Note, // how the app reads a cell that may be meant so: worth knowing, nothing to mend
};

struct Finding {
    Severity severity = Severity::Error;
    std::string group; // "en / Variation A (master row 2)"; empty for the master table as a whole
    std::string table; // file name or address of the table
    int row = 0; // spreadsheet row, the header being row 1; 0 when the finding has no single row
    std::string column; // header name; empty when the finding has no single column
    std::string message;

    bool operator==(const Finding&) const = default;
};

const char* severityName(Severity severity);
// "error: levels_en.csv, row 4, column "1 star": ..."
std::string formatFinding(const Finding& finding);

} // namespace qzcheck
