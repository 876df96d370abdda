/*
 * Builds the menu button as one clip in which two frames choose which of four parts show; the
 * title belongs to "on" alone.
 */
#include "bMenuArt.h"

#include "ArtText.h"
#include "ClipFactory.h"
#include "runtime/Shape.h"

namespace art {

std::shared_ptr<rt::Clip> makeBMenu(const ArtLibrary& library)
{
    auto square = rt::make<rt::Shape>();
    square->rect(-kBMenuSize / 2, -kBMenuSize / 2, kBMenuSize, kBMenuSize, kBMenuBackdrop);
    auto bg = makeClip("bg", { { "square", square } });
    bg->x = bg->y = kBMenuSize / 2;

    auto open = library.image("menu_open", kBMenuSize, kBMenuSize);
    auto close = library.image("menu_close", kBMenuSize, kBMenuSize);
    // The label is placed by its centre, so 90 + 250 = 340 with a width of 500 puts its left edge
    // at 90.
    auto title = makeCentredLabel({ .size = 34, .align = rt::TextAlign::Left }, kBMenuSize + 250, kBMenuSize / 2, 500);

    return makeClip("bMenu", { { "bg", bg }, { "open", open }, { "close", close }, { "txt", title } },
        {
            { "off", std::vector<std::string> { "bg", "open" }, {} },
            { "on", std::vector<std::string> { "bg", "close", "txt" }, {} },
        });
}

} // namespace art
