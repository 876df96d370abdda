#pragma once
// A downloaded table as the app reads it, with the spreadsheet row of every record.
#include "content/CsvTable.h"
#include "contentcheck/RecordLayout.h"

#include <string>
#include <string_view>

namespace qzcheck {

class FindingCollector;

// What an address answered, or a file holds, before it is read as a table. A sheet that is not
// published (or not shared) answers with a sign-in or an error page instead of CSV.
enum class TextKind {
    Table,
    Empty, // nothing but white space
    WebPage, // HTML
    SignInPage, // HTML that asks to sign in
};

TextKind kindOfText(std::string_view text);

struct ParsedTable {
    std::string name;
    qz::Table table;
    RecordLayout layout;
    TextKind kind = TextKind::Table;

    int headerRow() const { return layout.rows.empty() ? 1 : layout.rows.front(); }
    int rowOf(size_t dataIndex) const;
    bool hasColumn(const std::string& name) const;
    // The cell of a data record under a header name, as stored (quotes kept); empty when absent.
    std::string cell(size_t dataIndex, const std::string& column) const;
};

ParsedTable parseTable(std::string name, std::string_view text);

// Faults of the text itself: no table at all (a web page, nothing), line ends the reader does not
// take as row ends, an unclosed quote, an empty text. Returns whether the table is worth checking
// further.
bool checkTableText(const ParsedTable& table, std::string_view what, FindingCollector& findings);

} // namespace qzcheck
