#include "content/CsvTable.h"
#include "contentcheck/RecordLayout.h"

#include <gtest/gtest.h>

using qzcheck::locateRecords;

// The rows must match the records the app's reader keeps, one for one, or every finding would
// point at the wrong row.
TEST(RecordLayout, RowsOfTheKeptRecordsMatchTheReader)
{
    struct Case {
        const char* text;
        std::vector<int> rows;
    };
    const std::vector<Case> cases {
        { "h1,h2\r\na,b\r\nc,d\r\n", { 1, 2, 3 } },
        { "h1,h2\ra,b\rc,d", { 1, 2, 3 } }, // CR only
        { ",,\r\nh1,h2\r\n,,\r\n  \r\na,b\r\n", { 2, 5 } }, // empty rows count but are not records
        { "h1,h2\r\n\"two\r\nlines\",b\r\nc,d\r\n", { 1, 2, 3 } }, // a quoted CR stays in its record
        { "h1,h2\r\n\"a\nb\",c\r\n,\"\"\r\n", { 1, 2, 3 } }, // a record of quotes alone is kept
        { "h1\r\n\"open,b\r\nc,d\r\n", { 1, 2 } }, // the open quote swallows the rest
    };
    for (auto& c : cases) {
        auto layout = locateRecords(c.text);
        EXPECT_EQ(layout.rows, c.rows) << c.text;
        EXPECT_EQ(layout.rows.size(), qz::parseTableRecords(c.text).size()) << c.text;
    }
}

TEST(RecordLayout, FindsLineEndsTheReaderDoesNotSplitAt)
{
    auto lfOnly = locateRecords("h1,h2\na,b\n");
    EXPECT_TRUE(lfOnly.lineFeedOnly);
    EXPECT_EQ(lfOnly.rows, (std::vector<int> { 1 }));

    // One line of a CR LF export lost its CR: that line joins the next one.
    auto mixed = locateRecords("h1,h2\r\na,b\nc,d\r\n\"x\ny\",z\r\n");
    EXPECT_FALSE(mixed.lineFeedOnly);
    ASSERT_EQ(mixed.loneLineFeeds.size(), 1u); // the LF inside quotes is a line break of the cell
    EXPECT_EQ(mixed.loneLineFeeds[0].row, 2);
    EXPECT_EQ(mixed.loneLineFeeds[0].line, 2);

    EXPECT_EQ(locateRecords("h1\r\na\r\n\"b\r\nc\r\n").unclosedQuoteRow, 3);
    EXPECT_EQ(locateRecords("h1\r\n\"a\"\r\n").unclosedQuoteRow, 0);
}
