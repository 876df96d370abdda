#pragma once
// What the display list draws onto. The SDL renderer implements it; benchmarks and tests may use a
// canvas that only records or counts. Points arrive in stage pixels, colours already transformed.
#include "ColorTransform.h"
#include "Geometry.h"

#include <cstddef>

namespace rt {

class Shape;
class TextField;
class SvgImage;

struct Vertex {
    Point position;
    Rgba color;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    // Triangles, three vertices each.
    virtual void fillTriangles(const Vertex* vertices, size_t count) = 0;
    // A shape's fills in order. By default as triangles; a renderer may know faster or smoother ways
    // (boxes filled directly, curves anti-aliased) as long as the colours stay c * m + o.
    virtual void drawShape(const Shape&, const Matrix& global, const ColorTransform&);
    virtual void drawText(const TextField&, const Matrix& global, const ColorTransform&) = 0;
    virtual void drawSvg(const SvgImage&, const Matrix& global, const ColorTransform&) = 0;
};

} // namespace rt
