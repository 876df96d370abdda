#include "ArtText.h"

namespace art {

namespace {

void applyStyle(rt::TextField& field, const TextStyle& style, double left, double top, double width)
{
    field.setFont(style.font);
    field.setSize(style.size);
    field.setColor(style.color);
    field.setAlign(style.align);
    field.setMultiline(style.multiline);
    field.setWordWrap(style.multiline);
    field.setFieldWidth(width);
    field.x = left;
    field.y = top;
}

} // namespace

std::shared_ptr<rt::TextField> makeText(const TextStyle& style, double left, double top, double width)
{
    auto field = rt::make<rt::TextField>();
    applyStyle(*field, style, left, top, width);
    return field;
}

std::shared_ptr<MiddleTextField> makeMiddleText(const TextStyle& style, double left, double top, double width, double height)
{
    auto field = rt::make<MiddleTextField>(height);
    applyStyle(*field, style, left, top, width);
    return field;
}

std::shared_ptr<rt::TextField> makeCentredLabel(const TextStyle& style, double cx, double cy, double width)
{
    auto field = makeText(style, cx - width / 2, 0, width);
    // A line box holds the font's descent below the baseline, which digits and most capitals do
    // not use; lowering the box by a tenth of the size centres the visible glyphs instead.
    double lineBox = field->lineHeight() + 2 * rt::TextField::kGutter;
    field->setFieldHeight(lineBox);
    field->y = cy - lineBox / 2 + style.size * 0.1;
    return field;
}

} // namespace art
