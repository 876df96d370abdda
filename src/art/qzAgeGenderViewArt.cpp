/*
 * Lays out the intake view as one clip of text fields, a disc image and empty button placeholders.
 * The name field is made first because its panel takes both the field and its height.
 */
#include "qzAgeGenderViewArt.h"

#include "ArtText.h"
#include "ClipFactory.h"
#include "PageArt.h"
#include "TextPanel.h"

namespace art {

namespace {

constexpr double kTextLeft = 40;
constexpr double kTextWidth = 560;
constexpr double kGenderTop = 676;

std::shared_ptr<rt::TextField> title(double size, double top)
{
    return makeText({ .size = size, .multiline = true }, kTextLeft, top, kTextWidth);
}

// Turns a wanted centre into the left edge of a standard-width button: centre 160 gives x = 160 -
// 74.375 = 85.625.
rt::DisplayObjectPtr buttonAt(double centreX, double top)
{
    auto placeholder = rt::make<rt::DisplayObject>();
    placeholder->x = centreX - kIntakeButtonWidth / 2;
    placeholder->y = top;
    return placeholder;
}

} // namespace

std::shared_ptr<rt::Clip> makeQzAgeGenderView(const ArtLibrary& library)
{
    auto name = makeText({ .size = 32, .color = 0x2F2933 }, 110, 294, 420);
    name->setEditable(true);
    name->setMaxChars(30);
    // One line plus the gutter above and below. This must precede the panel style, which reads the
    // height as its minimum so that an empty name keeps its box.
    name->setFieldHeight(name->lineHeight() + 2 * rt::TextField::kGutter);
    PanelStyle box { .padding = 14, .radius = 22, .shadowDrop = 5, .minTextHeight = name->fieldHeight() };

    // A little above the disc's centre: the disc's face sits above its shadow.
    auto age = makeCentredLabel({ .size = 40, .color = 0x2F2933 }, kAgeCentre.x, kAgeCentre.y - 3, 116);
    // Centres the buttons on the disc's middle: 504 - 37 = 467.
    double stepperTop = kAgeCentre.y - kIntakeButtonHeight / 2;

    return makeClip("qzAgeGenderView", {
        { "title", title(34, 90) },
        { "title_name", title(28, 236) },
        { "name_box", rt::make<TextPanel>(name, box) },
        { "fullname", name },
        { "title_age", title(28, 400) },
        { "age_disc", placedImage(library, "number_disc", kAgeCentre.x, kAgeCentre.y, 124, 124) },
        { "age", age },
        { "b1", buttonAt(160, stepperTop) },
        { "b2", buttonAt(480, stepperTop) },
        { "title_gender", title(28, 584) },
        { "b_male", buttonAt(120, kGenderTop) },
        { "b_female", buttonAt(320, kGenderTop) },
        { "b_other", buttonAt(520, kGenderTop) },
    });
}

} // namespace art
