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

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class TableRows;

// One row of a table: its cells, read-only views into the table's one text block. A row stays
// valid while its table is alive and unchanged.
class TableRow {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        iterator() = default;
        iterator(const TableRow* row, size_t index) : m_row(row), m_index(index) { }
        std::string_view operator*() const { return (*m_row)[m_index]; }
        iterator& operator++() { ++m_index; return *this; }
        iterator operator++(int) { iterator old = *this; ++m_index; return old; }
        iterator& operator+=(difference_type n) { m_index += size_t(n); return *this; }
        iterator operator+(difference_type n) const { return { m_row, m_index + size_t(n) }; }
        difference_type operator-(const iterator& o) const { return difference_type(m_index) - difference_type(o.m_index); }
        bool operator==(const iterator& o) const { return m_index == o.m_index; }

    private:
        const TableRow* m_row = nullptr;
        size_t m_index = 0;
    };
    using const_iterator = iterator;
    using value_type = std::string_view;

    TableRow(const TableRows* rows, size_t index) : m_rows(rows), m_index(index) { }

    size_t size() const;
    bool empty() const { return size() == 0; }
    std::string_view operator[](size_t cell) const;
    iterator begin() const { return { this, 0 }; }
    iterator end() const { return { this, size() }; }
    std::vector<std::string> toStrings() const;

    friend bool operator==(const TableRow& row, const std::vector<std::string>& cells);

protected:
    const TableRows* m_rows;
    size_t m_index;
};

// A row of a table that may be added to (tests build tables cell by cell).
class TableRowEditor : public TableRow {
public:
    TableRowEditor(TableRows* rows, size_t index) : TableRow(rows, index), m_editable(rows) { }
    void push_back(std::string_view cell);

private:
    TableRows* m_editable;
};

// The rows of a table. Every cell's text lies in one character block and every cell's place in
// one array, so a table of any size is freed in a few steps instead of one per cell. Reading a
// row gives views (TableRow); the container also takes whole rows, for tables built by hand.
class TableRows {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TableRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        // A const value, so `for (auto& row : rows)` binds (as const TableRow&) like it would to a
        // vector's element.
        using reference = const TableRow;

        iterator() = default;
        iterator(const TableRows* rows, size_t index) : m_rows(rows), m_index(index) { }
        const TableRow operator*() const { return TableRow(m_rows, m_index); }
        const TableRow operator[](difference_type n) const { return TableRow(m_rows, m_index + size_t(n)); }
        iterator& operator++() { ++m_index; return *this; }
        iterator operator++(int) { iterator old = *this; ++m_index; return old; }
        iterator& operator--() { --m_index; return *this; }
        iterator& operator+=(difference_type n) { m_index += size_t(n); return *this; }
        iterator& operator-=(difference_type n) { m_index -= size_t(n); return *this; }
        iterator operator+(difference_type n) const { return { m_rows, m_index + size_t(n) }; }
        iterator operator-(difference_type n) const { return { m_rows, m_index - size_t(n) }; }
        difference_type operator-(const iterator& o) const { return difference_type(m_index) - difference_type(o.m_index); }
        bool operator==(const iterator& o) const { return m_index == o.m_index; }
        auto operator<=>(const iterator& o) const { return m_index <=> o.m_index; }
        size_t index() const { return m_index; }

    private:
        const TableRows* m_rows = nullptr;
        size_t m_index = 0;
    };
    using const_iterator = iterator;
    using value_type = TableRow;

    TableRows() = default;
    TableRows(std::initializer_list<std::vector<std::string>> rows);
    explicit TableRows(const std::vector<std::vector<std::string>>& rows);
    TableRows& operator=(std::initializer_list<std::vector<std::string>> rows);
    TableRows& operator=(const std::vector<std::vector<std::string>>& rows);

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const TableRow operator[](size_t row) const { return TableRow(this, row); }
    TableRowEditor operator[](size_t row) { return TableRowEditor(this, row); }
    const TableRow front() const { return (*this)[0]; }
    const TableRow back() const { return (*this)[size() - 1]; }
    iterator begin() const { return { this, 0 }; }
    iterator end() const { return { this, size() }; }

    void push_back(const std::vector<std::string>& cells);
    void emplace_back() { push_back({}); }
    void insert(iterator at, const std::vector<std::string>& cells);
    void resize(size_t rows); // new rows are empty
    void clear();
    void reserveText(size_t bytes) { m_text.reserve(bytes); }

    friend bool operator==(const TableRows& rows, const std::vector<std::vector<std::string>>& expected);
    friend bool operator==(const TableRows& a, const TableRows& b);

private:
    friend class TableRow;
    friend class TableRowEditor;
    friend class TableBuilder;

    struct Cell {
        uint32_t offset; // into m_text
        uint32_t length;
    };
    struct Row {
        uint32_t firstCell; // into m_cells
        uint32_t cellCount;
    };
    void appendCell(std::string_view text);
    void appendCellTo(size_t row, std::string_view text);

    std::string m_text;
    std::vector<Cell> m_cells;
    std::vector<Row> m_rows;
};

struct Table {
    std::vector<std::string> header;
    TableRows rows;
};

// The records of the text in order, empty ones already dropped. Records keep everything between
// their carriage returns (a leading LF included), minus the CRs that a quoted cell swallowed.
std::vector<std::string> parseTableRecords(std::string_view text);

// The cells of one record in order, quotes kept. A CR in `record` is plain text here (records
// never hold one), trimmed like a LF.
std::vector<std::string> splitCells(std::string_view record);

// Whether the text ends inside a quoted cell (its quotes are odd in number): a table export always
// closes its quotes, so such a text was cut short, whatever the transfer said.
bool endsInsideQuotedCell(std::string_view text);

// The first record is the header, every later one a row. An empty text gives an empty table.
Table readTable(std::string_view text);

// Whether a downloaded text can be a table at all. A spreadsheet's CSV export never holds a NUL
// byte (a UTF-16 text is full of them) and never opens with a tag, after a byte order mark and
// blank space, as the web page of a captive portal or a sign-in does.
bool isTableText(std::string_view text);

// The rows a table's text has, counted at every carriage return whatever the quotes (a cell
// spanning lines breaks them with line feeds only), blank rows left out, the header included.
// More than the records the reader finds when a quote in the text is never closed.
size_t countTextRows(std::string_view text);

} // namespace qz
