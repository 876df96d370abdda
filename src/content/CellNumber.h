#pragma once
// Numbers in content cells and app texts, read the way content authors write them: surrounding
// spaces are ignored, and anything else that is not a decimal number (an empty cell, the lookup
// markers, words) is not a number (NaN), which callers treat as a value that is not set.
#include <cstdint>
#include <string_view>

namespace qz {

double cellNumber(std::string_view text);
// The whole part of a number, saturated at the range of int; NaN gives 0.
int wholePart(double value);
// cellNumber's whole part, saturated; not a number gives 0.
inline int cellWhole(std::string_view text) { return wholePart(cellNumber(text)); }
// A colour cell: a hexadecimal number up to FFFFFF (RRGGBB, no prefix, no spaces). Anything else,
// the lookup markers included, is `fallback`.
uint32_t cellColour(std::string_view text, uint32_t fallback);

} // namespace qz
