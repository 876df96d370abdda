#pragma once
// A text field whose lines are centred vertically in a box of fixed height, so a statement of one
// line and one of three both sit in the middle of the card or panel drawn for them. The screen
// fills it like any other text field; only where its lines go differs. Its bounds are where the
// lines are drawn (the renderer draws a field's text at the top of its content bounds).
#include "runtime/TextField.h"

namespace art {

class MiddleTextField : public rt::TextField {
public:
    explicit MiddleTextField(double boxHeight) : m_boxHeight(boxHeight) { }

    double boxHeight() const { return m_boxHeight; }
    // How far below the field's top the text's box starts: half the room the text leaves (less
    // than 0 when the text is taller than the box, which then overflows evenly).
    double textTop() const;

    rt::Rect contentBounds() const override;

private:
    double m_boxHeight;
};

} // namespace art
