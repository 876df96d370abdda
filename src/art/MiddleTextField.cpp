#include "MiddleTextField.h"

#include <algorithm>

namespace art {

double MiddleTextField::textTop() const { return (m_boxHeight - fieldHeight()) / 2; }

rt::Rect MiddleTextField::contentBounds() const
{
    double top = std::min(0.0, textTop());
    return { 0, top, fieldWidth(), std::max(m_boxHeight, fieldHeight()) };
}

void MiddleTextField::draw(rt::Canvas& canvas, const rt::Matrix& m, const rt::ColorTransform& ct) const
{
    rt::TextField::draw(canvas, m * rt::Matrix::fromTransform(0, textTop(), 1, 1, 0), ct);
}

} // namespace art
