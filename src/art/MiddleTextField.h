#pragma once
// A text field whose lines are centred vertically in a box of fixed height, so a statement of one
// line and one of three both sit in the middle of the card or panel drawn for them. The screen
// fills it like any other text field; only where the lines are drawn differs.
#include "runtime/TextField.h"

namespace art {

class MiddleTextField : public rt::TextField {
public:
    explicit MiddleTextField(double boxHeight) : m_boxHeight(boxHeight) { }

    double boxHeight() const { return m_boxHeight; }
    // Where the first line's box starts below the field's top: half the room the text leaves.
    double textTop() const;

    rt::Rect contentBounds() const override;
    void draw(rt::Canvas&, const rt::Matrix&, const rt::ColorTransform&) const override;

private:
    double m_boxHeight;
};

} // namespace art
