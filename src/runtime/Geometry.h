#pragma once
// Plain 2-D geometry of the display list: points, axis-aligned rectangles and affine matrices.
#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const { return p.x >= x && p.x <= right() && p.y >= y && p.y <= bottom(); }

    // Union that treats an empty rectangle as "nothing", so bounds can be accumulated from it.
    Rect united(const Rect& o) const
    {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return { l, t, r - l, b - t };
    }
};

// | a c tx |
// | b d ty |
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix fromTransform(double x, double y, double scaleX, double scaleY, double rotationDegrees)
    {
        Matrix m;
        if (rotationDegrees == 0) {
            m.a = scaleX;
            m.d = scaleY;
        } else {
            double r = rotationDegrees * M_PI / 180.0;
            double cs = std::cos(r), sn = std::sin(r);
            m.a = cs * scaleX;
            m.b = sn * scaleX;
            m.c = -sn * scaleY;
            m.d = cs * scaleY;
        }
        m.tx = x;
        m.ty = y;
        return m;
    }

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }

    // this * o: applies o first, then this.
    Matrix operator*(const Matrix& o) const
    {
        Matrix m;
        m.a = a * o.a + c * o.b;
        m.b = b * o.a + d * o.b;
        m.c = a * o.c + c * o.d;
        m.d = b * o.c + d * o.d;
        m.tx = a * o.tx + c * o.ty + tx;
        m.ty = b * o.tx + d * o.ty + ty;
        return m;
    }

    Matrix inverted() const
    {
        double det = a * d - b * c;
        if (det == 0)
            return { 0, 0, 0, 0, 0, 0 };
        Matrix m;
        m.a = d / det;
        m.b = -b / det;
        m.c = -c / det;
        m.d = a / det;
        m.tx = -(m.a * tx + m.c * ty);
        m.ty = -(m.b * tx + m.d * ty);
        return m;
    }

    // Bounding box of a transformed rectangle.
    Rect apply(const Rect& r) const
    {
        if (r.isEmpty())
            return {};
        Point p[4] = { apply(Point { r.x, r.y }), apply(Point { r.right(), r.y }),
            apply(Point { r.x, r.bottom() }), apply(Point { r.right(), r.bottom() }) };
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return { l, t, rr - l, bb - t };
    }

    // Horizontal and vertical scale of the matrix, used to pick the raster size of text and SVG.
    double scaleXAbs() const { return std::sqrt(a * a + b * b); }
    double scaleYAbs() const { return std::sqrt(c * c + d * d); }
};

} // namespace rt
