/*
 * Turns rectangles, rounded boxes, ellipses and polygons into one shared list of local triangles
 * plus one fill record per primitive. The builders make an outline and pass it to addOutline,
 * which triangulates it, records the fill and grows the bounds. Hit-testing reads the bounds and
 * triangles; drawing hands the whole shape to the canvas, and drawAsTriangles emits the fills as
 * plain vertices in the order they were added.
 */
#include "Shape.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Twice the signed area of the triangle o, a, b; the sign tells which way it winds.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool pointInTriangle(Point p, Point a, Point b, Point c)
{
    // The three signs agree when p is inside, whichever way the triangle winds. Zero counts for
    // neither sign, so points on an edge are inside.
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(hasNeg && hasPos);
}

double signedArea(const std::vector<Point>& pts)
{
    double a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i)
        a += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    return a / 2;
}

// Ear clipping for simple polygons; enough for the handful of icon outlines the app draws.
void triangulate(std::vector<Point> pts, std::vector<Point>& out)
{
    if (pts.size() < 3)
        return;
    // The ear test below takes a positive cross product as a convex corner, which holds only for
    // an outline of positive area.
    if (signedArea(pts) < 0)
        std::reverse(pts.begin(), pts.end());
    std::vector<size_t> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    size_t guard = 0;
    // Each pass clips one corner or stops, so n points give at most n - 2 triangles: 5 points lose
    // two ears here and the last three become the third triangle.
    while (idx.size() > 3 && guard++ < pts.size() * pts.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            Point a = pts[idx[(i + idx.size() - 1) % idx.size()]], b = pts[idx[i]], c = pts[idx[(i + 1) % idx.size()]];
            if (cross(a, b, c) <= 0)
                continue;
            bool inside = false;
            for (size_t j : idx) {
                Point p = pts[j];
                // Compared by position, not index: a repeated point lying on a corner would count
                // as inside and block the ear.
                if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y))
                    continue;
                if (pointInTriangle(p, a, b, c)) {
                    inside = true;
                    break;
                }
            }
            if (inside)
                continue;
            out.insert(out.end(), { a, b, c });
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped)
            break; // degenerate outline: draw what was clipped
    }
    if (idx.size() == 3)
        out.insert(out.end(), { pts[idx[0]], pts[idx[1]], pts[idx[2]] });
}

int segmentsFor(double radius) { return std::clamp(int(radius / 2), 16, 96); }

} // namespace

Shape& Shape::clear()
{
    m_fills.clear();
    m_triangles.clear();
    m_bounds = {};
    return *this;
}

void Shape::addOutline(FillKind kind, std::vector<Point> outline, uint32_t color, double fillAlpha, double rx, double ry)
{
    Fill f { kind, {}, rx, ry, color, fillAlpha, m_triangles.size(), 0 };
    triangulate(outline, m_triangles);
    f.vertexCount = m_triangles.size() - f.firstTriangleVertex;
    double l = outline[0].x, t = outline[0].y, r = l, b = t;
    for (auto& p : outline) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    f.box = { l, t, r - l, b - t };
    // United before the curve builders replace the fill's box, so the shape's bounds follow the
    // outline: a circle of radius 100 has 50 points, the topmost about 99.8 from the centre, while
    // its box reaches 100.
    m_bounds = m_bounds.united(f.box);
    m_fills.push_back(f);
}

Shape& Shape::rect(double x0, double y0, double w, double h, uint32_t color, double fillAlpha)
{
    if (w < 0) {
        x0 += w;
        w = -w;
    }
    if (h < 0) {
        y0 += h;
        h = -h;
    }
    addOutline(FillKind::Box, { { x0, y0 }, { x0 + w, y0 }, { x0 + w, y0 + h }, { x0, y0 + h } }, color, fillAlpha);
    // The outline's bounds would round the sides through the corner points; keep them as given.
    m_fills.back().box = { x0, y0, w, h };
    return *this;
}

Shape& Shape::roundRect(double x0, double y0, double w, double h, double radius, uint32_t color, double fillAlpha)
{
    // A 100 by 40 box asked for radius 30 gets 20, so the arcs cannot overlap. A zero or negative
    // side brings the radius to zero or below and goes to rect, which handles the sign.
    radius = std::min({ radius, w / 2, h / 2 });
    if (radius <= 0)
        return rect(x0, y0, w, h, color, fillAlpha);
    std::vector<Point> pts;
    int seg = std::max(4, segmentsFor(radius) / 4);
    // Both ends are included, so straight sides join neighbouring arcs. With y pointing down, 270
    // degrees is the top, and the four calls walk the outline in one loop.
    auto arc = [&](double cx, double cy, double from) {
        for (int i = 0; i <= seg; ++i) {
            double a = (from + 90.0 * i / seg) * M_PI / 180.0;
            pts.push_back({ cx + radius * std::cos(a), cy + radius * std::sin(a) });
        }
    };
    arc(x0 + w - radius, y0 + radius, 270);
    arc(x0 + w - radius, y0 + h - radius, 0);
    arc(x0 + radius, y0 + h - radius, 90);
    arc(x0 + radius, y0 + radius, 180);
    addOutline(FillKind::RoundedBox, std::move(pts), color, fillAlpha, radius, radius);
    m_fills.back().box = { x0, y0, w, h };
    return *this;
}

Shape& Shape::circle(double cx, double cy, double radius, uint32_t color, double fillAlpha)
{
    return ellipse(cx, cy, radius, radius, color, fillAlpha);
}

Shape& Shape::ellipse(double cx, double cy, double rx, double ry, uint32_t color, double fillAlpha)
{
    int seg = segmentsFor(std::max(rx, ry));
    std::vector<Point> pts;
    pts.reserve(seg);
    for (int i = 0; i < seg; ++i) {
        double a = 2 * M_PI * i / seg;
        pts.push_back({ cx + rx * std::cos(a), cy + ry * std::sin(a) });
    }
    // Negative radii trace the same curve, but the box needs positive sides.
    rx = std::abs(rx);
    ry = std::abs(ry);
    addOutline(FillKind::RoundedBox, std::move(pts), color, fillAlpha, rx, ry);
    // The true curve, not the polygon that approximates it.
    m_fills.back().box = { cx - rx, cy - ry, 2 * rx, 2 * ry };
    return *this;
}

Shape& Shape::polygon(const std::vector<Point>& points, uint32_t color, double fillAlpha)
{
    if (points.size() >= 3)
        addOutline(FillKind::Polygon, points, color, fillAlpha);
    return *this;
}

bool Shape::hitTestContent(Point local) const
{
    if (!m_bounds.contains(local))
        return false;
    // Tests the tessellated outline, not the true curve, and ignores the fill's alpha.
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3)
        if (pointInTriangle(local, m_triangles[i], m_triangles[i + 1], m_triangles[i + 2]))
            return true;
    return false;
}

void Shape::draw(Canvas& canvas, const Matrix& m, const ColorTransform& ct) const
{
    if (!m_fills.empty())
        canvas.drawShape(*this, m, ct);
}

void Shape::drawAsTriangles(Canvas& canvas, const Matrix& m, const ColorTransform& ct) const
{
    if (m_triangles.empty())
        return;
    // The fills' ranges cover the triangle list without gaps, so every slot is overwritten and
    // nothing from an earlier draw is sent.
    m_scratch.resize(m_triangles.size());
    for (auto& f : m_fills) {
        Rgba c = ct.apply(rgbaFromHex(f.color, f.alpha));
        for (size_t i = f.firstTriangleVertex; i < f.firstTriangleVertex + f.vertexCount; ++i)
            m_scratch[i] = { m.apply(m_triangles[i]), c };
    }
    canvas.fillTriangles(m_scratch.data(), m_scratch.size());
}

} // namespace rt
