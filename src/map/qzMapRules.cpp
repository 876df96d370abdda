#include "qzMapRules.h"

#include "art/qzMapSegment.h"
#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "runtime/AsciiCase.h"

#include <algorithm>
#include <cmath>

namespace qz {

bool isYes(std::string_view cell)
{
    return rt::equalsIgnoringAsciiCase(cell, "yes");
}

bool isLevelShown(std::string_view isRelevancy, std::string_view relevancyGroup, const std::vector<std::string>& answeredYes)
{
    if (isYes(isRelevancy) || relevancyGroup == kEmptyCell || relevancyGroup == kNullCell)
        return true;
    return std::find(answeredYes.begin(), answeredYes.end(), relevancyGroup) != answeredYes.end();
}

std::optional<int> colorScaleFrame(int assessmentValue, std::string_view asRange)
{
    if (assessmentValue < 0)
        return std::nullopt;
    std::vector<std::string> ends = splitAtCommas(asRange);
    double first = cellNumber(ends.front());
    double last = cellNumber(ends.back());
    if (!std::isfinite(first) || !std::isfinite(last))
        return std::nullopt;
    // The stored value is a distance from the first end, so a range written high to low spans the
    // same cells as one written low to high.
    const double span = std::abs(double(wholePart(last)) - double(wholePart(first)));
    if (span == 0)
        return std::nullopt;
    const int cells = art::kMapScaleCells;
    const int frame = int(std::floor(assessmentValue * double(cells - 1) / span + 0.5)) + 1;
    return std::clamp(frame, 1, cells);
}

double scrollSeconds(double distance, double s) { return std::clamp(std::abs(distance) * s * 0.001, 0.5, 2.0); }

} // namespace qz
