#include "content/CsvTable.h"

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

std::string makeCell(std::string_view text, const CellSpan& span)
{
    std::size_t first = span.begin;
    std::size_t last = span.joinedAt;
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    std::string_view head = text.substr(first, last - first);
    if (span.joinedAt == span.end && !span.swallowedCr)
        return std::string(head);
    std::string_view joined = text.substr(span.joinedAt, span.end - span.joinedAt);
    std::string cell;
    cell.reserve(head.size() + joined.size());
    // CR is itself a trim character, so trimming before removing the swallowed CRs gives the same
    // first piece as removing them first.
    if (span.swallowedCr) {
        appendWithoutCr(cell, head);
        appendWithoutCr(cell, joined);
    } else {
        cell.append(head);
        cell.append(joined);
    }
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

struct TableCollector {
    std::string_view text;
    Table table;
    std::vector<std::string> row;
    bool haveHeader = false;

    void cell(const CellSpan& span) { row.push_back(makeCell(text, span)); }
    void record(std::size_t, std::size_t, bool, bool hasContent)
    {
        if (hasContent) {
            if (haveHeader) {
                table.rows.push_back(std::move(row));
            } else {
                table.header = std::move(row);
                haveHeader = true;
            }
            row = {};
            // Rows almost always have the header's width.
            row.reserve(table.header.size());
        }
        row.clear();
    }
};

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
    TableCollector collector{text, {}, {}};
    scanTable<true>(text, collector);
    return std::move(collector.table);
}

} // namespace qz
