#pragma once
// Vector shapes: rectangles, rounded rectangles, circles, ellipses and polygons, each filled with a
// colour and alpha. The outlines are tessellated once into local triangles when they change; the
// triangles serve hit-testing and canvases without faster ways (Canvas::drawShape). Each fill also
// keeps what it is (a box, a rounded box, a polygon), so a renderer can fill boxes directly and
// draw the curved ones anti-aliased.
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

    size_t primitiveCount() const { return m_fills.size(); }

    enum class FillKind {
        Box, // rect(): `box`
        RoundedBox, // roundRect(), circle(), ellipse(): `box` with corner radii; an ellipse is a
                    // box whose radii are half its sides
        Polygon, // polygon(): only the outline
    };
    struct Fill {
        FillKind kind;
        Rect box; // the bounds of the outline
        double radiusX, radiusY; // corner radii of a rounded box
        uint32_t color;
        double alpha;
        size_t firstTriangleVertex;
        size_t vertexCount;
    };
    const std::vector<Fill>& fills() const { return m_fills; }
    // The fill's triangles in local space, three points each.
    const Point* trianglesOf(const Fill& fill) const { return m_triangles.data() + fill.firstTriangleVertex; }
    // Every fill as transformed triangles, in order: the drawing of a canvas without shape support.
    void drawAsTriangles(Canvas&, const Matrix&, const ColorTransform&) const;

private:
    void addOutline(FillKind kind, std::vector<Point> outline, uint32_t color, double fillAlpha, double rx = 0, double ry = 0);

    std::vector<Fill> m_fills;
    std::vector<Point> m_triangles; // local space, three points per triangle
    Rect m_bounds;
    mutable std::vector<Vertex> m_scratch; // reused on every draw so steady frames do not allocate
};

} // namespace rt
