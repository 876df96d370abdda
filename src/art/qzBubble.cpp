#include "qzBubble.h"

#include "ClipFactory.h"
#include "runtime/Shape.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzBubble(const ArtLibrary&)
{
    auto art = rt::make<rt::Shape>();
    art->circle(0, 0, kBubbleRadius, 0xFFFFFF, 0.28);
    art->circle(0, 0, kBubbleRadius * 0.8, 0xFFFFFF, 0.12);
    art->circle(-kBubbleRadius * 0.38, -kBubbleRadius * 0.38, kBubbleRadius * 0.26, 0xFFFFFF, 0.85);
    auto bubble = makeClip("qzBubble", { { "art", art } });
    bubble->touchable = false; // a bubble under the finger must not take the touches meant for the waves
    return bubble;
}

} // namespace art
