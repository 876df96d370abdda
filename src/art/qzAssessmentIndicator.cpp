#include "qzAssessmentIndicator.h"

#include "ArtText.h"
#include "ClipFactory.h"
#include "runtime/Shape.h"

#include <algorithm>

namespace art {

std::shared_ptr<rt::Clip> makeQzAssessmentIndicator(const ArtLibrary& library)
{
    auto art = library.image("assessment_marker", 180, 84);
    art->x = -90;
    art->y = -80; // the pill's bottom is 18 units above the pointer's tip
    // Drawn apart from the pill, so the pill can slide sideways while the tip stays on its cell.
    auto pointer = rt::make<rt::Shape>();
    pointer->polygon({ { -kIndicatorPointerHalfWidth, -22 }, { kIndicatorPointerHalfWidth, -22 }, { 0, 0 } }, 0xFFFFFF);
    return makeClip("qzAssessmentIndicator", {
        { "pointer", pointer },
        { "art", art },
        { "txt", makeCentredLabel({ .size = 28, .color = 0x2F2933 }, 0, kIndicatorLabelY, -2 * kIndicatorTextLeft) },
    });
}

void keepIndicatorInside(rt::Clip& indicator, double finalX, double left, double right)
{
    // In the marker's own units: how far the pill may reach on either side of the tip.
    const double scale = indicator.scaleX != 0 ? indicator.scaleX : 1;
    const double reachLeft = (finalX - left) / scale - kIndicatorHalfWidth;
    const double reachRight = (right - finalX) / scale - kIndicatorHalfWidth;
    double shift = 0;
    if (reachLeft < 0)
        shift = -reachLeft;
    else if (reachRight < 0)
        shift = reachRight;
    // The pill never leaves the pointer: its ends stop just beyond the pointer's base.
    const double most = kIndicatorHalfWidth - kIndicatorPointerHalfWidth - 2;
    shift = std::clamp(shift, -most, most);
    indicator.part("art")->x = -90 + shift;
    indicator.part("txt")->x = kIndicatorTextLeft + shift;
}

} // namespace art
