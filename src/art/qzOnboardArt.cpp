#include "qzOnboardArt.h"

#include "ClipFactory.h"
#include "PageArt.h"

namespace art {

namespace {

rt::DisplayObjectPtr makeCardsIllustration(const ArtLibrary& library)
{
    auto art = rt::make<rt::DisplayObject>("art");
    // The card that is thrown away: smaller, faded, tilted towards the top edge.
    auto away = makeSketchCard(library, 60, -350, 0.52, 7);
    away->alpha = 0.7;
    art->addChild(away);
    art->addChild(placedImage(library, "badge_cross", 176, -382, 50, 50));
    art->addChild(placedImage(library, "arrow_up", -150, -360, 44, 62, -8));
    // The card that is kept: larger, in front, pulled towards the bottom edge.
    art->addChild(makeSketchCard(library, -20, -205, 0.7, -4));
    art->addChild(placedImage(library, "badge_check", 140, -250, 62, 62));
    art->addChild(placedImage(library, "arrow_up", 210, -170, 44, 62, 172));
    return art;
}

} // namespace

std::shared_ptr<rt::Clip> makeQzOnboard(const ArtLibrary& library)
{
    auto text = makeText(kPageTextStyle, -280, -95, 560);
    auto button = rt::make<rt::DisplayObject>();
    button->y = kOnboardButtonTop;
    return makeClip("qzOnboard", {
        { "bg", makePageBackground(library) },
        { "art", makeCardsIllustration(library) },
        { "tf_0_sp", text },
        { "b_next", button },
    });
}

} // namespace art
