/*
 * Builds a row of two touch buttons at equal distances left and right of the row's origin, both
 * from one helper that is given a name, an artwork stem and an x.
 */
#include "qzRelevancyRow.h"

#include "ClipFactory.h"

#include <string>

namespace art {

namespace {

std::shared_ptr<rt::Clip> makeAnswerButton(const ArtLibrary& library, const std::string& name, const std::string& art, double x)
{
    // The stem is completed here: "relevancy_yes" needs the images "relevancy_yes_off" and
    // "relevancy_yes_on" in the library.
    auto button = makeStateClip(name, {
        { "off", library.centredImage(art + "_off", kRelevancyButtonWidth, kRelevancyButtonHeight) },
        { "on", library.centredImage(art + "_on", kRelevancyButtonWidth, kRelevancyButtonHeight) },
    });
    button->x = x;
    button->touchChildren = false; // the round tells the answers apart by the button's name
    return button;
}

} // namespace

std::shared_ptr<rt::Clip> makeQzRelevancyRow(const ArtLibrary& library)
{
    return makeClip("qzRelevancyRow", {
        { "b_yes", makeAnswerButton(library, "b_yes", "relevancy_yes", -kRelevancyButtonX) },
        { "b_no", makeAnswerButton(library, "b_no", "relevancy_no", kRelevancyButtonX) },
    });
}

} // namespace art
