#include "CellNumber.h"

#include "runtime/HexColour.h"
#include "runtime/NumberText.h"

namespace qz {

// One reading of numbers from outside for cells and stored attributes alike: a cell of "1e-400"
// is zero, one of "1e400" infinite, and neither wraps when it is made whole.
double cellNumber(std::string_view text) { return rt::numberOfText(text); }

int wholePart(double value) { return rt::saturatedWhole<int>(value); }

uint32_t cellColour(std::string_view text, uint32_t fallback) { return rt::hexColour(text).value_or(fallback); }

} // namespace qz
