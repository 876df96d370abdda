/*
 * Wraps the toolbox artwork in a one-part clip centred on its origin.
 */
#include "qzIconToolbox.h"

#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzIconToolbox(const ArtLibrary& library)
{
    return makeClip("qzIconToolbox", { { "art", library.centredImage("toolbox", 160, 140) } });
}

} // namespace art
