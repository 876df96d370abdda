/*
 * Turns the text of a table into a ParsedTable and reports the faults that concern the text as a
 * whole. parseTable runs three independent passes over the same text: the table reader, the record
 * walk that finds spreadsheet rows, and the guess at what kind of text it is. The lookups then
 * join the results, so that a data index leads to a cell or to the row a person sees in the
 * spreadsheet. checkTableText is meant to come before checks of the cells: when it returns false,
 * the header and rows say nothing useful.
 */
#include "contentcheck/ParsedTable.h"

#include "contentcheck/FindingCollector.h"
#include "runtime/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace qzcheck {

namespace {

bool isAddress(const std::string& name) { return name.starts_with("http://") || name.starts_with("https://"); }

// The separator a header uses instead of commas: a header of hardly more cells than it has
// semicolons (or tabs) in them was written with those.
const char* otherSeparatorOf(const std::vector<std::string>& header)
{
    // A header written with semicolons has no commas to split it, so "a;b;c" arrives as one cell
    // holding two semicolons, and 2 >= 1 names the separator. Seven proper cells with two
    // semicolons somewhere in their names stay below the limit, as 2 < 7.
    size_t semicolons = 0, tabs = 0;
    for (auto& cell : header) {
        semicolons += size_t(std::count(cell.begin(), cell.end(), ';'));
        tabs += size_t(std::count(cell.begin(), cell.end(), '\t'));
    }
    if (semicolons >= 2 && semicolons >= header.size())
        return "semicolons (;)";
    if (tabs >= 2 && tabs >= header.size())
        return "tabs";
    return nullptr;
}

} // namespace

TextKind kindOfText(std::string_view text)
{
    // The byte order mark has to go first, because it is not in the white space set below and
    // would hide a leading tag.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return TextKind::Empty;
    // A table's first cell never opens with a tag; a page always does, after at most a byte order
    // mark and white space.
    std::string head = rt::lowerAscii(text.substr(start, 4096));
    // The last test catches pages that open with something else in angle brackets, such as a
    // comment or an XML declaration, as long as <html follows within the 4096 bytes taken.
    bool html = head.starts_with("<!doctype html") || head.starts_with("<html") || head.starts_with("<head") || head.starts_with("<body")
        || (head.starts_with("<") && head.find("<html") != std::string::npos);
    if (!html)
        return TextKind::Table;
    // The whole text is searched this time, since the words that give away a sign-in page may
    // stand far below its head.
    std::string page = rt::lowerAscii(text);
    for (const char* sign : { "accounts.google.com", "sign in", "signin", "log in", "login", "type=\"password\"" })
        if (page.find(sign) != std::string::npos)
            return TextKind::SignInPage;
    return TextKind::WebPage;
}

int ParsedTable::rowOf(size_t dataIndex) const
{
    // Record 0 is the header, so data row 0 is record 1. With kept records in rows 1, 3 and 4,
    // data index 0 gives row 3; counting alone would give 2. The index must be below
    // table.rows.size(), as the lookup does not check it.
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
    // With a repeated column name the first one wins. Rows may be shorter than the header, which
    // is why the position is checked against the row too.
    size_t i = size_t(at - table.header.begin());
    const auto& row = table.rows[dataIndex];
    return i < row.size() ? std::string(row[i]) : std::string();
}

ParsedTable parseTable(std::string name, std::string_view text)
{
    // The values fill the struct by position, so their order has to follow the fields of
    // ParsedTable.
    return { std::move(name), qz::readTable(text), locateRecords(text), kindOfText(text) };
}

bool checkTableText(const ParsedTable& table, std::string_view what, FindingCollector& findings)
{
    std::string kind(what);
    const bool address = isAddress(table.name);
    // An empty file is told below as an empty table; an address that answers nothing is a
    // publishing problem.
    if (table.kind != TextKind::Table && (address || table.kind != TextKind::Empty)) {
        const std::string source = address ? "The address answers with " : "The file holds ";
        const std::string question = address ? "is the sheet published to the web as CSV?"
                                              : "was it saved from a browser instead of exported from the sheet as CSV?";
        // The Empty case is reached for addresses only; the condition above lets an empty file
        // pass on to the checks below. Row 0 marks a finding about the text as a whole.
        switch (table.kind) {
        case TextKind::Empty:
            findings.error(table.name, 0, "", source + "nothing, not a table: " + question);
            break;
        case TextKind::SignInPage:
            findings.error(table.name, 0, "", source + "a sign-in page, not a table: " + question
                + (address ? " (A sheet that is only shared asks to sign in; File > Share > Publish to web gives a CSV address.)" : ""));
            break;
        default:
            findings.error(table.name, 0, "", source + "a web page, not a table: " + question);
            break;
        }
        return false;
    }
    // This comes before the header check, so a file of nothing but line feeds is told about its
    // line ends and not about a missing header.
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
    if (const char* separator = otherSeparatorOf(table.table.header)) {
        findings.error(table.name, table.headerRow(), "",
            std::string("The cells of this table are separated by ") + separator
                + ", not by commas. The app splits rows at commas only, so it reads each row as one cell and finds none of its columns. "
                  "Export the sheet again as CSV with commas (a spreadsheet set to a language that writes decimal commas may save with "
                  "semicolons).");
        return false;
    }
    // Neither lone line feeds nor an open quote end the check: the rows that can be read are still
    // worth checking, so the result stays true.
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
