/*
 * Builds the map tag from a pill image and a label sharing one middle line.
 */
#include "qzMapPositionInd.h"

#include "ArtText.h"
#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzMapPositionInd(const ArtLibrary& library)
{
    auto art = library.image("map_indicator", 230, 76);
    art->x = 30;
    // 38 is half the image's height, so its top lands at -61.
    art->y = kMapIndicatorMiddleY - 38;
    auto label = makeCentredLabel({ .size = 30, .color = 0x2F2933 }, 120, kMapIndicatorMiddleY, 124);
    auto clip = makeClip("qzMapPositionInd", { { "art", art }, { "txt", label } });
    return clip;
}

} // namespace art
