/*
 * Walks the text once, character by character, and notes the spreadsheet row of each record that
 * is kept. A quote toggles the quoted state, a CR outside quotes closes a record, and a LF only
 * moves the line count, so rows and lines are counted apart. For "a", a row with a lone comma, and
 * "b", the kept rows are 1 and 3.
 */
#include "contentcheck/RecordLayout.h"

namespace qzcheck {

namespace {

bool isBlankOrCommas(std::string_view record)
{
    for (char c : record)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',')
            return false;
    return true;
}

} // namespace

RecordLayout locateRecords(std::string_view text)
{
    RecordLayout layout;
    bool hasCr = text.find('\r') != std::string_view::npos;
    layout.lineFeedOnly = !hasCr && text.find('\n') != std::string_view::npos;

    bool inQuotes = false;
    bool recordHasQuote = false;
    size_t recordBegin = 0;
    int rawRow = 1;
    int line = 1;
    int openedInRow = 0;
    auto endRecord = [&](size_t at) {
        // A quote keeps a record even if the rest of it is blank.
        if (recordHasQuote || !isBlankOrCommas(text.substr(recordBegin, at - recordBegin)))
            layout.rows.push_back(rawRow);
        recordBegin = at + 1;
        recordHasQuote = false;
        ++rawRow;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            recordHasQuote = true;
            if (inQuotes)
                openedInRow = rawRow;
        } else if (c == '\r' && !inQuotes) {
            endRecord(i);
        } else if (c == '\n') {
            if (hasCr && !inQuotes && (i == 0 || text[i - 1] != '\r'))
                layout.loneLineFeeds.push_back({ rawRow, line });
            ++line;
        }
    }
    // The last record has no CR after it. After a final CR LF only the LF is left, which is blank
    // and dropped.
    endRecord(text.size());
    if (inQuotes)
        layout.unclosedQuoteRow = openedInRow;
    return layout;
}

} // namespace qzcheck
