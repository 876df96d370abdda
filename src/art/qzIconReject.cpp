/*
 * Wraps the reject artwork in a one-part clip, sharing the accept icon's size constants.
 */
#include "qzIconReject.h"

#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzIconReject(const ArtLibrary& library)
{
    return makeClip("qzIconReject", { { "icon", library.centredImage("icon_reject", kIconHintWidth, kIconHintHeight) } });
}

} // namespace art
