/*
 * Turns the text of a spreadsheet cell into typed values, or into an empty result when it does not
 * fit, so callers can tell a bad cell from a zero. Number parsing builds up in layers: trimming,
 * then one number, then whole numbers and comma lists on top. A separate edit-distance search
 * proposes the word a misspelt cell was probably meant to be. Nothing here keeps state between
 * calls.
 */
#include "contentcheck/CellValues.h"

#include "content/qzContent.h"
#include "runtime/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace qzcheck {

std::string trimmed(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<double> numberIn(std::string_view cell)
{
    std::string text = trimmed(cell);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses leftovers such as "12px" or "1,5", and the finite check is needed
    // because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long> wholeNumberIn(std::string_view cell)
{
    auto value = numberIn(cell);
    // Judged by value, not spelling: "3.0" gives 3, while "2.5" gives nothing.
    if (!value || std::trunc(*value) != *value)
        return std::nullopt;
    return long(*value);
}

bool isHexColour(std::string_view cell)
{
    return cell.size() == 6 && std::all_of(cell.begin(), cell.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::vector<std::string> splitAtCommas(std::string_view cell)
{
    std::vector<std::string> pieces;
    while (true) {
        size_t comma = cell.find(',');
        // Without a comma this takes the whole rest, so an empty cell yields one empty piece and
        // "1," yields "1" and "", which makes numberList refuse both.
        pieces.emplace_back(cell.substr(0, comma));
        if (comma == std::string_view::npos)
            return pieces;
        cell.remove_prefix(comma + 1);
    }
}

std::optional<std::vector<double>> numberList(std::string_view cell)
{
    std::vector<double> numbers;
    for (auto& piece : splitAtCommas(cell)) {
        auto value = numberIn(piece);
        if (!value)
            return std::nullopt;
        numbers.push_back(*value);
    }
    return numbers;
}

bool isSet(std::string_view lookedUp) { return !trimmed(lookedUp).empty() && lookedUp != qz::kNullCell && lookedUp != qz::kEmptyCell; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

namespace {

size_t editDistance(std::string_view a, std::string_view b)
{
    // One row of the Levenshtein table is enough; row[j] holds the distance from the part of a
    // read so far to the first j letters of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before being overwritten, as it is the next column's diagonal.
            size_t above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string likelyMeant(std::string_view cell, const std::vector<std::string>& candidates)
{
    std::string word = rt::lowerAscii(trimmed(cell));
    std::string best;
    // Starting at 3 admits at most two edits; on a tie the earlier candidate stays.
    size_t bestDistance = 3;
    for (auto& candidate : candidates) {
        // Only the cell is lowercased, so capitals in a candidate count as edits.
        size_t d = editDistance(word, candidate);
        // A short word is only taken for another one letter away ("no" is not "to").
        if (d < bestDistance && (d <= 1 || candidate.size() > 4)) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace qzcheck
