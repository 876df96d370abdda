/*
 * Centres text by shifting its bounds: 40 units of text in a box of 100 start at 30.
 */
#include "MiddleTextField.h"

namespace art {

double MiddleTextField::textTop() const { return (m_boxHeight - fieldHeight()) / 2; }

rt::Rect MiddleTextField::contentBounds() const { return { 0, textTop(), fieldWidth(), fieldHeight() }; }

} // namespace art
