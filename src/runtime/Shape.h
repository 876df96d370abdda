#pragma once
// Vector shapes: rectangles, rounded rectangles, circles, ellipses and polygons, each filled with a
// colour and alpha. The outlines are tessellated once into local triangles when they change.
#include "Canvas.h"
#include "DisplayObject.h"

#include <vector>

namespace rt {

class Shape : public DisplayObject {
public:
    Shape() = default;
    explicit Shape(std::string objectName) : DisplayObject(std::move(objectName)) { }

    Shape& clear();
    Shape& rect(double x, double y, double w, double h, uint32_t color, double fillAlpha = 1);
    Shape& roundRect(double x, double y, double w, double h, double radius, uint32_t color, double fillAlpha = 1);
    Shape& circle(double cx, double cy, double radius, uint32_t color, double fillAlpha = 1);
    Shape& ellipse(double cx, double cy, double rx, double ry, uint32_t color, double fillAlpha = 1);
    // A convex or concave simple polygon (ear-clipped).
    Shape& polygon(const std::vector<Point>& points, uint32_t color, double fillAlpha = 1);

    Rect contentBounds() const override { return m_bounds; }
    bool hitTestContent(Point local) const override;
    void draw(Canvas&, const Matrix&, const ColorTransform&) const override;

    // The first fill colour, for tests and simple recolouring.
    size_t primitiveCount() const { return m_fills.size(); }

private:
    struct Fill {
        std::vector<Point> outline;
        uint32_t color;
        double alpha;
        size_t firstTriangleVertex;
        size_t vertexCount;
    };
    void addOutline(std::vector<Point> outline, uint32_t color, double fillAlpha);

    std::vector<Fill> m_fills;
    std::vector<Point> m_triangles; // local space, three points per triangle
    Rect m_bounds;
    mutable std::vector<Vertex> m_scratch; // reused on every draw so steady frames do not allocate
};

} // namespace rt
