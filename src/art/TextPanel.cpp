/*
 * Draws a rounded panel that follows a text field it does not keep alive. textBox() measures the
 * field, and both the bounds and the drawing are derived from it, so they agree; a field that is
 * gone or hidden gives an empty box and no panel.
 */
#include "TextPanel.h"

#include <algorithm>

namespace art {

rt::Rect TextPanel::textBox() const
{
    auto field = m_field.lock();
    if (!field || !field->visible)
        return {};
    double height = std::max(field->textHeight() + 2 * rt::TextField::kGutter, m_style.minTextHeight);
    return { field->x, field->y, field->fieldWidth(), height };
}

rt::Rect TextPanel::contentBounds() const
{
    rt::Rect box = textBox();
    if (box.isEmpty())
        return {};
    double p = m_style.padding;
    // The shadow only lengthens the bottom edge, since it is the same shape moved down.
    return { box.x - p, box.y - p, box.width + 2 * p, box.height + 2 * p + m_style.shadowDrop };
}

void TextPanel::draw(rt::Canvas& canvas, const rt::Matrix& m, const rt::ColorTransform& ct) const
{
    rt::Rect box = textBox();
    if (box.isEmpty())
        return;
    // The shape is rebuilt only when the text box has changed, and the shadow goes in first so
    // that the panel covers it.
    if (box.x != m_shapeBox.x || box.y != m_shapeBox.y || box.width != m_shapeBox.width || box.height != m_shapeBox.height) {
        double p = m_style.padding;
        m_shape.clear();
        if (m_style.shadowDrop > 0)
            m_shape.roundRect(box.x - p, box.y - p + m_style.shadowDrop, box.width + 2 * p, box.height + 2 * p, m_style.radius, 0x000000, 0.16 * m_style.alpha);
        m_shape.roundRect(box.x - p, box.y - p, box.width + 2 * p, box.height + 2 * p, m_style.radius, m_style.color, m_style.alpha);
        m_shapeBox = box;
    }
    m_shape.draw(canvas, m, ct);
}

} // namespace art
