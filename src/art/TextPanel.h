#pragma once
// A rounded panel that fits a sibling text field's lines: when a screen changes the text, the
// panel grows or shrinks with it on the next draw, keeping the same padding above and below the
// lines, and its bounds (which layouts read) follow too. It shows only while the field does, so a
// screen that hides a field hides its panel with it. Put it in the same parent, below the field.
#include "runtime/Shape.h"
#include "runtime/TextField.h"

#include <cstdint>
#include <memory>

namespace art {

struct PanelStyle {
    uint32_t color = 0xFFFFFF;
    double alpha = 1;
    double padding = 16; // around the text's box
    double radius = 20;
    double shadowDrop = 6; // a darker copy this far below; 0 for none
    double minTextHeight = 0; // the box never gets lower than this (an empty input field keeps its box)
};

class TextPanel : public rt::DisplayObject {
public:
    TextPanel(std::shared_ptr<rt::TextField> field, PanelStyle style) : m_field(std::move(field)), m_style(style) { }

    rt::Rect contentBounds() const override;
    void draw(rt::Canvas&, const rt::Matrix&, const rt::ColorTransform&) const override;

private:
    rt::Rect textBox() const; // the field's lines in the parent's (and so this panel's) space

    std::weak_ptr<rt::TextField> m_field; // a sibling; the parent owns both
    PanelStyle m_style;
    // Rebuilt when the text's box changes; drawn through this panel, never on the display list.
    mutable rt::Shape m_shape;
    mutable rt::Rect m_shapeBox { 0, 0, -1, -1 };
};

} // namespace art
