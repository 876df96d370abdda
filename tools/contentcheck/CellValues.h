#pragma once
// How the app reads the kinds of values that authors type into cells, so a cell can be checked
// against the way it will be read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzcheck {

std::string trimmed(std::string_view text);
// A decimal number, spaces around it allowed; nothing else in the cell.
std::optional<double> numberIn(std::string_view cell);
std::optional<long> wholeNumberIn(std::string_view cell);
// Exactly six hexadecimal digits, RRGGBB, without "#" or "0x".
bool isHexColour(std::string_view cell);
// Split at every comma, pieces kept as they are (the app does not trim them).
std::vector<std::string> splitAtCommas(std::string_view cell);
// The numbers of a comma-separated list; empty when any piece is not a number.
std::optional<std::vector<double>> numberList(std::string_view cell);
// Not empty and not one of the lookup markers "[null]" and "[000]".
bool isSet(std::string_view lookedUp);
// Quoted for a message: "abc".
std::string quoted(std::string_view text);
// The candidate a misspelling most likely means: equal but for case and spaces, or at most two
// letters added, left out or changed; empty when none is that close.
std::string likelyMeant(std::string_view cell, const std::vector<std::string>& candidates);

} // namespace qzcheck
