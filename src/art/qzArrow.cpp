#include "qzArrow.h"

#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzArrow(const ArtLibrary& library)
{
    auto arrow = makeClip("qzArrow", { { "art", library.centredImage("arrow_right", kArrowWidth, kArrowHeight) } });
    arrow->touchChildren = false; // the round tells the arrows apart by the clip's own name
    return arrow;
}

} // namespace art
