/*
 * Checks how content text is cut into records and cells, from three sides. A shared list of
 * hand-written cases is run through readTable and through parseTableRecords followed by
 * splitCells, which must give the same result. A slow, literal reader written here then serves as
 * the reference for readTable on thousands of generated texts. Further tests pin down the two
 * separate steps and the editing of rows after reading. Throughout, a quote count that is odd so
 * far means the next separator belongs to the content.
 */
#include "content/CsvTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {
namespace {

using Cells = std::vector<std::string>;

// The cells are what the reader should return: trimmed, but with their quote characters still in
// place. An empty header together with no rows stands for a text without records.
struct TableCase {
    const char* name;
    std::string text;
    Cells header;
    std::vector<Cells> rows;
};

const std::vector<TableCase>& tableCases()
{
    // Built once and shared by the tests that loop over it. Only CR ends a record; LF is ordinary
    // content that trimming removes at the edges of a cell. So "a,b\nc,d\n" is one record whose
    // middle cell keeps its inner LF, while the LF of a CR LF pair vanishes from the front of the
    // next record's first cell.
    static const std::vector<TableCase> cases = {
        {"CR line ends", "a,b\rc,d\r", {"a", "b"}, {{"c", "d"}}},
        {"CR LF line ends", "a,b\r\nc,d\r\ne,f\r\n", {"a", "b"}, {{"c", "d"}, {"e", "f"}}},
        {"LF-only text is one header record", "a,b\nc,d\n", {"a", "b\nc", "d"}, {}},
        {"line of commas is no record, also before the header",
         ",,,\r\nkey,value\r\n,,\r\nx,1\r\n , ,\t\r\n", {"key", "value"}, {{"x", "1"}}},
        {"quoted cell over two lines keeps the LF and loses the CR",
         "k,v\r\nx,\"line one\r\nline two\",y\r\n", {"k", "v"}, {{"x", "\"line one\nline two\"", "y"}}},
        {"CR inside quotes vanishes without a LF", "k\r\n\"open,x\ry\"\r\n", {"k"}, {{"\"open,xy\""}}},
        {"quoted comma stays in the cell with its quotes", "k,v\r\nx,\"a, b\"\r\n", {"k", "v"}, {{"x", "\"a, b\""}}},
        {"doubled quotes stay doubled", "k,v\r\nx,\"say \"\"hi\"\", then go\"\r\n", {"k", "v"},
         {{"x", "\"say \"\"hi\"\", then go\""}}},
        {"empty and blank records dropped", "a\r\r\n\r\n \t\r\n\n\rb\r\n", {"a"}, {{"b"}}},
        {"trailing CRs add nothing", "a,b\rc,d\r\r\r", {"a", "b"}, {{"c", "d"}}},
        {"last record needs no line end", "a,b\r\nc,d", {"a", "b"}, {{"c", "d"}}},
        {"header-only table", "h1,h2,h3\r\n", {"h1", "h2", "h3"}, {}},
        {"empty text", "", {}, {}},
        {"UTF-8 Hebrew cell", "key,he\r\nb ok,\"אישור, המשך\"\r\ntitle, שלום \r\n", {"key", "he"},
         {{"b ok", "\"אישור, המשך\""}, {"title", "שלום"}}},
        {"first piece trimmed, joined pieces not", "k,v\r\n  \" x , y \"  ,\tz\t\r\n", {"k", "v"},
         {{"\" x, y \"  ", "z"}}},
        {"empty cells kept, ragged rows kept", "a,b,c\r\n1,,\r\n,2\r\n", {"a", "b", "c"}, {{"1", "", ""}, {"", "2"}}},
        {"a pair of quotes is content", "a\r\n\"\"\r\n", {"a"}, {{"\"\""}}},
        {"unclosed quote runs to the end of the text", "a,b\r\n\"x,y\r\nz", {"a", "b"}, {{"\"x,y\nz"}}},
    };
    return cases;
}

TEST(CsvTable, ReadsHeaderAndRowsByTheContentRules)
{
    for (const TableCase& c : tableCases()) {
        SCOPED_TRACE(c.name);
        Table table = readTable(c.text);
        EXPECT_EQ(table.header, c.header);
        EXPECT_EQ(table.rows, c.rows);
    }
}

// readTable takes its own single pass; it must agree with the two steps it fuses.
TEST(CsvTable, RecordsThenCellsGiveTheSameTable)
{
    for (const TableCase& c : tableCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Cells> split;
        // Records are cut before cells, so splitCells gets each record whole, with its quotes and
        // any LF in it.
        for (const std::string& record : parseTableRecords(c.text))
            split.push_back(splitCells(record));
        std::vector<Cells> expected;
        // An empty text has no records at all. Adding its empty header would expect one record
        // without cells, which the two steps don't produce.
        if (!c.header.empty())
            expected.push_back(c.header);
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(split, expected);
    }
}

// The reading rules taken literally, piece by piece, to check the single-pass reader against.
std::vector<std::string> splitAt(std::string_view text, char separator)
{
    // Gives one piece more than there are separators and keeps empty ones: "a,,b" cut at commas is
    // "a", "" and "b", and an empty text is one empty piece.
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (std::size_t at; (at = text.find(separator, begin)) != std::string_view::npos; begin = at + 1)
        pieces.emplace_back(text.substr(begin, at - begin));
    pieces.emplace_back(text.substr(begin));
    return pieces;
}

// Callers use the count only for whether the running total is odd, which is why a doubled quote
// inside a quoted cell changes nothing.
std::size_t quotesIn(std::string_view text)
{
    return std::size_t(std::count(text.begin(), text.end(), '"'));
}

std::string trimmed(std::string_view text, std::string_view characters)
{
    std::size_t first = text.find_first_not_of(characters);
    // With nothing left to keep, substr would be given npos as its start and throw.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(characters) - first + 1));
}

std::vector<Cells> readLiterally(std::string_view text)
{
    std::vector<std::string> records;
    // Runs on over the whole text without a reset. A record ends only when the total is even, so
    // each new record starts from an even count anyway.
    std::size_t quotes = 0;
    bool continuing = false;
    for (const std::string& piece : splitAt(text, '\r')) {
        // The first piece never comes here because continuing starts false, so back() always has a
        // record to extend. The CR is dropped and the LF after it stays: the pieces of "x\r\ny"
        // inside quotes join as "x\ny".
        if (continuing)
            records.back() += piece;
        else
            records.push_back(piece);
        quotes += quotesIn(piece);
        continuing = quotes % 2 == 1;
    }
    std::vector<Cells> table;
    for (const std::string& record : records) {
        // Trimming here only decides whether anything besides blanks and commas is left. The
        // record itself is split untouched below.
        if (trimmed(record, " \t\n\r,").empty())
            continue;
        Cells cells;
        // Starts afresh for each record. Only the last record can end inside an open quote, so no
        // count needs to be carried over.
        std::size_t cellQuotes = 0;
        bool joining = false;
        for (const std::string& piece : splitAt(record, ',')) {
            // A joined piece gets its comma back and is not trimmed, unlike the first piece of a
            // cell. For the record `" x , y "  ` the first piece becomes `" x`, and adding `, y "
            // ` gives `" x, y "  `.
            if (joining)
                cells.back() += "," + piece;
            else
                cells.push_back(trimmed(piece, " \t\n\r"));
            cellQuotes += quotesIn(piece);
            joining = cellQuotes % 2 == 1;
        }
        table.push_back(cells);
    }
    // The header is simply the first entry here, so callers must put a Table's header in front of
    // its rows before comparing.
    return table;
}

TEST(CsvTable, AgreesWithTheRulesTakenLiterallyOnRandomTexts)
{
    // Commas and quotes are listed twice to be drawn more often, which makes quoted separators and
    // unclosed quotes common. CR, LF and the pair are separate entries, so lone line-end
    // characters turn up too.
    const std::string_view alphabet[] = {"a", "\u05e9", ",", ",", "\"", "\"", "\r", "\n", "\r\n", " ", "\t"};
    // A fixed start value gives the same texts on every run, so a failing round can be repeated.
    std::uint32_t state = 12345;
    auto next = [&] {
        // Unsigned overflow wraps by definition, which the generator relies on. The shift drops
        // the lowest bits, which repeat soonest in a generator of this kind.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Long enough to cross the reader's 64-byte blocks, short enough to hit many edge cases.
        const std::size_t length = next() % 160;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[next() % std::size(alphabet)];
        // PrintToString shows control characters as escapes, so CR and LF can be told apart in a
        // failure message.
        SCOPED_TRACE(testing::PrintToString(text));
        const std::vector<Cells> expected = readLiterally(text);
        Table table = readTable(text);
        std::vector<Cells> actual;
        // A text with nothing but blanks and commas gives an empty table, and the reference has no
        // entries then either.
        if (!table.header.empty() || !table.rows.empty())
            actual.push_back(table.header);
        for (const TableRow& row : table.rows)
            actual.push_back(row.toStrings());
        // Asserted so that the first differing text ends the test instead of flooding the output
        // with later rounds.
        ASSERT_EQ(actual, expected);
    }
}

TEST(CsvTable, RecordsKeepTheLineFeedAfterACarriageReturn)
{
    // The quoted CR goes and its LF stays inside the second record. The record of commas and the
    // final lone LF are dropped.
    EXPECT_EQ(parseTableRecords("a\r\nb\"x\r\ny\"\r\n,,\r\n"), (Cells{"a", "\nb\"x\ny\""}));
    // Nothing is trimmed at this step: blanks and the trailing comma survive for splitCells to
    // deal with.
    EXPECT_EQ(parseTableRecords(" a ,\r"), (Cells{" a ,"}));
}

TEST(CsvTable, SplitsOneRecordIntoCells)
{
    struct CellCase {
        std::string record;
        Cells cells;
    };
    // Dropping blank records isn't splitCells' work: an empty record still gives one empty cell
    // and a lone comma gives two. In "a,b,c" within quotes the count stays odd until the closing
    // quote, so all three pieces join.
    const std::vector<CellCase> cases = {
        {"", {""}},
        {",", {"", ""}},
        {"a,b", {"a", "b"}},
        {" x ,\ty\t,\nz", {"x", "y", "z"}},
        {"\"a,b\",c", {"\"a,b\"", "c"}},
        {"\"a,b,c\"", {"\"a,b,c\""}},
        {"\"\"\"q\"\"\",r", {"\"\"\"q\"\"\"", "r"}},
        {"a\r,b", {"a", "b"}},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(splitCells(c.record), c.cells);
    }
}

// Rows built by hand share the table's one block: cells added to an earlier row, rows put in front,
// rows dropped and added again must each keep their own cells.
TEST(CsvTable, RowsBuiltByHandKeepTheirOwnCells)
{
    Table table = readTable("h1,h2\r\na,b\r\nc,d\r\n");
    // Extends the first row while the second already exists, so the new cell must not run into the
    // neighbour's.
    table.rows[0].push_back("added to the first");
    table.rows.push_back({"e"});
    table.rows[1].push_back("added to the middle");
    // Inserting in front moves every row up by one: the row holding "e" goes from index 2 to 3,
    // where the next line extends it.
    table.rows.insert(table.rows.begin(), {"in front", ""});
    table.rows[3].push_back("to the last");
    EXPECT_EQ(table.rows, (std::vector<Cells>{{"in front", ""}, {"a", "b", "added to the first"}, {"c", "d", "added to the middle"},
                              {"e", "to the last"}}));

    table.rows.resize(2);
    // The new row takes the index of a row just dropped by resize. It must start empty, so that
    // "new" ends up as its only cell.
    table.rows.emplace_back();
    table.rows[2].push_back("new");
    EXPECT_EQ(table.rows, (std::vector<Cells>{{"in front", ""}, {"a", "b", "added to the first"}, {"new"}}));

    // Assigning a whole list replaces the earlier rows, and their cells must not show through in
    // the new ones.
    table.rows = {{"x"}, {"y", "z"}};
    EXPECT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1][1], "z");
    EXPECT_EQ(table.rows.back().toStrings(), (Cells{"y", "z"}));
}

} // namespace
} // namespace qz
