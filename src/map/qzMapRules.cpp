#include "qzMapRules.h"

#include "art/qzMapSegment.h"
#include "content/CellNumber.h"
#include "content/qzLevelView.h"

#include <algorithm>
#include <cmath>

namespace qz {

bool isLevelShown(const LevelView& level, const std::vector<std::string>& answeredYes)
{
    if (level.asksRelevancy || !level.inRelevancyGroup)
        return true;
    return std::find(answeredYes.begin(), answeredYes.end(), level.relevancyGroup) != answeredYes.end();
}

std::optional<int> colorScaleFrame(int assessmentValue, double first, double last)
{
    if (assessmentValue < 0)
        return std::nullopt;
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
