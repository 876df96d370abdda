#include "content/CsvTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz {
namespace {

// Splitting at a CR or comma only when the quote count so far is even is the same as the
// piece-by-piece rule (split everywhere, rejoin while the count is odd), and it lets one pass
// over the text find records and cells together.

// The characters the scan stops at; every other byte is only ever looked at in bulk.
template<bool SplitRecords>
constexpr std::array<bool, 256> makeStopCharacters()
{
    std::array<bool, 256> stops{};
    stops[static_cast<unsigned char>('"')] = true;
    stops[static_cast<unsigned char>(',')] = true;
    stops[static_cast<unsigned char>('\r')] = SplitRecords;
    return stops;
}

template<bool SplitRecords>
constexpr std::array<bool, 256> kStopCharacters = makeStopCharacters<SplitRecords>();

template<bool SplitRecords>
std::uint64_t stopMaskOf(const char* block, std::size_t length)
{
    std::uint64_t mask = 0;
    for (std::size_t j = 0; j < length; ++j)
        mask |= std::uint64_t(kStopCharacters<SplitRecords>[static_cast<unsigned char>(block[j])]) << j;
    return mask;
}

// One bit per byte of a 64-byte block, set where the byte is a stop character. The scan visits
// only those bits, so the plain text between commas and quotes costs a few vector compares.
template<bool SplitRecords>
std::uint64_t stopMaskOfBlock(const char* block)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, comma));
        if constexpr (SplitRecords)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, cr));
        mask |= std::uint64_t(unsigned(_mm_movemask_epi8(found))) << (16 * part);
    }
    return mask;
#else
    return stopMaskOf<SplitRecords>(block, 64);
#endif
}

constexpr bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where one cell lies in the scanned text. [begin, joinedAt) is the cell's first piece, the only
// part that is trimmed; [joinedAt, end) holds the pieces that quoted commas joined to it.
struct CellSpan {
    std::size_t begin;
    std::size_t joinedAt;
    std::size_t end;
    bool swallowedCr; // a CR inside quotes lies in the span and must not reach the cell
};

void appendWithoutCr(std::string& out, std::string_view part)
{
    for (std::size_t cr; (cr = part.find('\r')) != std::string_view::npos; part.remove_prefix(cr + 1))
        out.append(part.substr(0, cr));
    out.append(part);
}

bool isBlankOrCommas(std::string_view record)
{
    for (char c : record) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',')
            return false;
    }
    return true;
}

// Trims the cell's first piece in place and appends the cell to `out` (the table's text block, so
// no string per cell), the swallowed CRs left out. CR is itself a trim character, so trimming
// before removing the swallowed CRs gives the same first piece as removing them first.
void appendCellText(std::string& out, std::string_view text, const CellSpan& span)
{
    std::size_t first = span.begin;
    std::size_t last = span.joinedAt;
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    std::string_view head = text.substr(first, last - first);
    std::string_view joined = text.substr(span.joinedAt, span.end - span.joinedAt);
    if (span.swallowedCr) {
        appendWithoutCr(out, head);
        appendWithoutCr(out, joined);
    } else {
        out.append(head);
        out.append(joined);
    }
}

std::string makeCell(std::string_view text, const CellSpan& span)
{
    std::string cell;
    cell.reserve(span.end - span.begin);
    appendCellText(cell, text, span);
    return cell;
}

// Walks the text once. Calls visitor.cell(span) for every cell as it ends, then
// visitor.record(begin, end, swallowedCr, hasContent) when its record ends; the visitor drops the
// cells of a record without content. With SplitRecords false the whole text is one record and a CR
// is plain (trimmable) text.
template<bool SplitRecords, typename Visitor>
void scanTable(std::string_view text, Visitor& visitor)
{
    constexpr std::size_t none = std::string_view::npos;
    const char* chars = text.data();
    const std::size_t size = text.size();

    bool inQuotes = false;
    bool recordHasQuote = false;
    bool recordSwallowedCr = false;
    bool cellSwallowedCr = false;
    std::size_t recordBegin = 0;
    std::size_t cellBegin = 0;
    std::size_t joinedAt = none;

    auto endCell = [&](std::size_t at) {
        visitor.cell(CellSpan{cellBegin, joinedAt == none ? at : joinedAt, at, cellSwallowedCr});
        cellBegin = at + 1;
        joinedAt = none;
        cellSwallowedCr = false;
    };
    // Only a record without quotes can be empty, so the test reads at most up to its first real
    // character.
    auto endRecord = [&](std::size_t at) {
        bool hasContent = recordHasQuote || !isBlankOrCommas(text.substr(recordBegin, at - recordBegin));
        visitor.record(recordBegin, at, recordSwallowedCr, hasContent);
        recordBegin = at + 1;
        recordHasQuote = false;
        recordSwallowedCr = false;
    };

    for (std::size_t base = 0; base < size; base += 64) {
        std::uint64_t stops = base + 64 <= size ? stopMaskOfBlock<SplitRecords>(chars + base)
                                                : stopMaskOf<SplitRecords>(chars + base, size - base);
        for (; stops; stops &= stops - 1) {
            const std::size_t i = base + std::size_t(std::countr_zero(stops));
            switch (chars[i]) {
            case '"':
                inQuotes = !inQuotes;
                recordHasQuote = true;
                break;
            case ',':
                if (!inQuotes)
                    endCell(i);
                else if (joinedAt == none)
                    joinedAt = i;
                break;
            default: // '\r', a stop only while splitting records
                if (inQuotes) {
                    recordSwallowedCr = true;
                    cellSwallowedCr = true;
                    break;
                }
                endCell(i);
                endRecord(i);
                break;
            }
        }
    }
    endCell(size);
    endRecord(size);
}

struct RecordCollector {
    std::string_view text;
    std::vector<std::string> records;

    void cell(const CellSpan&) { }
    void record(std::size_t begin, std::size_t end, bool swallowedCr, bool hasContent)
    {
        if (!hasContent)
            return;
        std::string_view record = text.substr(begin, end - begin);
        if (!swallowedCr) {
            records.emplace_back(record);
            return;
        }
        std::string& joined = records.emplace_back();
        joined.reserve(record.size());
        appendWithoutCr(joined, record);
    }
};

struct CellCollector {
    std::string_view text;
    std::vector<std::string> cells;

    void cell(const CellSpan& span) { cells.push_back(makeCell(text, span)); }
    void record(std::size_t, std::size_t, bool, bool) { }
};

} // namespace

// Fills a table during the scan. Cells go straight into the row block; a record that turns out to
// have no content is cut off again; the first record with content moves into the header.
class TableBuilder {
public:
    explicit TableBuilder(std::string_view text) : m_text(text)
    {
        TableRows& rows = m_table.rows;
        // The cells together are never longer than the text.
        rows.m_text.reserve(text.size());
        rows.m_cells.reserve(text.size() / 16);
    }

    void cell(const CellSpan& span)
    {
        TableRows& rows = m_table.rows;
        std::size_t offset = rows.m_text.size();
        appendCellText(rows.m_text, m_text, span);
        rows.m_cells.push_back({uint32_t(offset), uint32_t(rows.m_text.size() - offset)});
    }

    void record(std::size_t, std::size_t, bool, bool hasContent)
    {
        TableRows& rows = m_table.rows;
        if (!hasContent) {
            rows.m_cells.resize(m_recordFirstCell);
            rows.m_text.resize(m_recordTextStart);
        } else if (!m_haveHeader) {
            for (std::size_t i = m_recordFirstCell; i < rows.m_cells.size(); ++i)
                m_table.header.emplace_back(rows.m_text.data() + rows.m_cells[i].offset, rows.m_cells[i].length);
            rows.m_cells.clear();
            rows.m_text.clear();
            m_haveHeader = true;
        } else {
            rows.m_rows.push_back({uint32_t(m_recordFirstCell), uint32_t(rows.m_cells.size() - m_recordFirstCell)});
        }
        m_recordFirstCell = rows.m_cells.size();
        m_recordTextStart = rows.m_text.size();
    }

    Table take()
    {
        m_table.rows.m_cells.shrink_to_fit();
        return std::move(m_table);
    }

private:
    std::string_view m_text;
    Table m_table;
    bool m_haveHeader = false;
    std::size_t m_recordFirstCell = 0;
    std::size_t m_recordTextStart = 0;
};

namespace {
} // namespace

std::vector<std::string> parseTableRecords(std::string_view text)
{
    RecordCollector collector{text, {}};
    scanTable<true>(text, collector);
    return std::move(collector.records);
}

std::vector<std::string> splitCells(std::string_view record)
{
    CellCollector collector{record, {}};
    scanTable<false>(record, collector);
    return std::move(collector.cells);
}

Table readTable(std::string_view text)
{
    // Offsets into the block are 32-bit; response bodies are capped far below that.
    if (text.size() >= UINT32_MAX)
        text = text.substr(0, UINT32_MAX - 1);
    TableBuilder builder(text);
    scanTable<true>(text, builder);
    return builder.take();
}

bool isTableText(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return false;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos || text[first] != '<';
}

size_t countTextRows(std::string_view text)
{
    size_t rows = 0;
    while (!text.empty()) {
        size_t end = text.find('\r');
        std::string_view row = text.substr(0, end);
        if (row.find_first_not_of(" \t\n,") != std::string_view::npos)
            ++rows;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return rows;
}

// ---- TableRow, TableRows -------------------------------------------------------------------

size_t TableRow::size() const { return m_rows->m_rows[m_index].cellCount; }

std::string_view TableRow::operator[](size_t cell) const
{
    const TableRows::Cell& c = m_rows->m_cells[m_rows->m_rows[m_index].firstCell + cell];
    return std::string_view(m_rows->m_text).substr(c.offset, c.length);
}

std::vector<std::string> TableRow::toStrings() const { return std::vector<std::string>(begin(), end()); }

bool operator==(const TableRow& row, const std::vector<std::string>& cells)
{
    return std::equal(row.begin(), row.end(), cells.begin(), cells.end());
}

void TableRowEditor::push_back(std::string_view cell) { m_editable->appendCellTo(m_index, cell); }

TableRows::TableRows(std::initializer_list<std::vector<std::string>> rows)
{
    for (const auto& row : rows)
        push_back(row);
}

TableRows::TableRows(const std::vector<std::vector<std::string>>& rows)
{
    for (const auto& row : rows)
        push_back(row);
}

TableRows& TableRows::operator=(std::initializer_list<std::vector<std::string>> rows)
{
    clear();
    for (const auto& row : rows)
        push_back(row);
    return *this;
}

TableRows& TableRows::operator=(const std::vector<std::vector<std::string>>& rows)
{
    clear();
    for (const auto& row : rows)
        push_back(row);
    return *this;
}

void TableRows::appendCell(std::string_view text)
{
    m_cells.push_back({uint32_t(m_text.size()), uint32_t(text.size())});
    m_text.append(text);
}

void TableRows::push_back(const std::vector<std::string>& cells)
{
    m_rows.push_back({uint32_t(m_cells.size()), uint32_t(cells.size())});
    for (const std::string& cell : cells)
        appendCell(cell);
}

void TableRows::insert(iterator at, const std::vector<std::string>& cells)
{
    push_back(cells);
    Row added = m_rows.back();
    m_rows.pop_back();
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(at.index()), added);
}

void TableRows::appendCellTo(size_t row, std::string_view text)
{
    Row& r = m_rows[row];
    // A row's cells must stay together: unless they are the last in the block, they move to its
    // end first (the old places stay unused; tables built by hand are small).
    if (r.firstCell + r.cellCount != m_cells.size()) {
        std::size_t first = m_cells.size();
        for (uint32_t i = 0; i < r.cellCount; ++i)
            m_cells.push_back(m_cells[r.firstCell + i]);
        r.firstCell = uint32_t(first);
    }
    appendCell(text);
    ++r.cellCount;
}

void TableRows::resize(size_t rows)
{
    while (m_rows.size() < rows)
        emplace_back();
    m_rows.resize(rows);
}

void TableRows::clear()
{
    m_text.clear();
    m_cells.clear();
    m_rows.clear();
}

bool operator==(const TableRows& rows, const std::vector<std::vector<std::string>>& expected)
{
    return std::equal(rows.begin(), rows.end(), expected.begin(), expected.end(),
        [](const TableRow& a, const std::vector<std::string>& b) { return a == b; });
}

bool operator==(const TableRows& a, const TableRows& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const TableRow& x, const TableRow& y) { return std::equal(x.begin(), x.end(), y.begin(), y.end()); });
}

bool endsInsideQuotedCell(std::string_view text) { return std::count(text.begin(), text.end(), '"') % 2 == 1; }

} // namespace qz
