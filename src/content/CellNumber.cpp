#include "CellNumber.h"

#include "runtime/NumberText.h"

#include <charconv>

namespace qz {

// One reading of numbers from outside for cells and stored attributes alike: a cell of "1e-400"
// is zero, one of "1e400" infinite, and neither wraps when it is made whole.
double cellNumber(std::string_view text) { return rt::numberOfText(text); }

int wholePart(double value) { return rt::saturatedWhole<int>(value); }

uint32_t cellColour(std::string_view text, uint32_t fallback)
{
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 0xFFFFFF)
        return fallback;
    return value;
}

} // namespace qz
