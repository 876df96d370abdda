#include "qzAssessmentIndicator.h"

#include "ArtText.h"
#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzAssessmentIndicator(const ArtLibrary& library)
{
    auto art = library.image("assessment_marker", 180, 84);
    art->x = -90;
    art->y = -80; // the pointer's tip is at (90, 80) of the drawing
    return makeClip("qzAssessmentIndicator", {
        { "art", art },
        { "txt", makeCentredLabel({ .size = 28, .color = 0x2F2933 }, 0, kIndicatorLabelY, 150) },
    });
}

} // namespace art
