/*
 * Default drawing of a shape, which passes this canvas to the shape's own triangle routine.
 */
#include "Canvas.h"

#include "Shape.h"

namespace rt {

void Canvas::drawShape(const Shape& shape, const Matrix& global, const ColorTransform& ct)
{
    shape.drawAsTriangles(*this, global, ct);
}

} // namespace rt
