/*
 * Wraps the accept artwork, centred on the origin, in a one-part clip.
 */
#include "qzIconAccept.h"

#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzIconAccept(const ArtLibrary& library)
{
    return makeClip("qzIconAccept", { { "icon", library.centredImage("icon_accept", kIconHintWidth, kIconHintHeight) } });
}

} // namespace art
