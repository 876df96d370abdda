/*
 * Builds page pieces from library artwork and text fields. The cards go through placedImage, and
 * makeCardText repeats their centre and scale so that its field lands on the card.
 */
#include "PageArt.h"

namespace art {

rt::DisplayObjectPtr makePageBackground(const ArtLibrary& library)
{
    return library.centredImage("page_bg", 640, 1136);
}

rt::DisplayObjectPtr placedImage(const ArtLibrary& library, const char* art, double cx, double cy, double w, double h, double turn)
{
    auto image = library.centredImage(art, w, h);
    // Place and turn are set on the holder, whose origin is the artwork's middle, so turning does
    // not shift the centre.
    image->x = cx;
    image->y = cy;
    image->rotation = turn;
    return image;
}

rt::DisplayObjectPtr makeCard(const ArtLibrary& library, double cx, double cy, double scale, double turn)
{
    return placedImage(library, "card", cx, cy, kCardWidth * scale, kCardHeight * scale, turn);
}

rt::DisplayObjectPtr makeSketchCard(const ArtLibrary& library, double cx, double cy, double scale, double turn)
{
    return placedImage(library, "card_lines", cx, cy, kCardWidth * scale, kCardHeight * scale, turn);
}

std::shared_ptr<rt::TextField> makeCardText(double cx, double cy, double scale)
{
    TextStyle style { .font = rt::TextField::kStatementFont, .size = 28 * scale, .color = 0x333333, .multiline = true };
    // At scale 1 this leaves 420 by 130 for the text, a margin of 30 at the sides and 20 above and
    // below.
    double width = (kCardWidth - 60) * scale;
    double height = (kCardHeight - 40) * scale;
    // The card's face sits 3 units above its shadow.
    return makeMiddleText(style, cx - width / 2, cy - 3 * scale - height / 2, width, height);
}

} // namespace art
