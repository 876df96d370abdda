#include "TurnedRaster.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace rt {

namespace {

// SDL's triangle code works on points doubled (one bit of fixed point).
constexpr int kFixedBits = 1;

struct Point2 {
    int x = 0, y = 0;
};

// Cross product AB x AC, as SDL computes it (in int).
int crossProduct(Point2 a, Point2 b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

bool isTopLeft(Point2 a, Point2 b, bool clockwise)
{
    if (clockwise)
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// One triangle as SDL_SW_BlitTriangle walks it: for each row of pixels it covers, `run(x, y,
// length)` gives where the texels of that run go, and they are written there. False when SDL's
// own arithmetic would overflow (then its result is not one this code can promise to repeat), or
// `run` refuses.
template <class Run>
bool walkTriangle(Point2 d0, Point2 d1, Point2 d2, Point2 s0, Point2 s1, Point2 s2, const PixelSource& texture, Run&& run)
{
    int area = crossProduct(d0, d1, d2.x, d2.y);
    if (area == 0)
        return true;
    // The texel coordinates reach the source's largest ones inclusive: those are one less.
    {
        const int maxX = std::max({ s0.x, s1.x, s2.x }), minX = std::min({ s0.x, s1.x, s2.x });
        const int maxY = std::max({ s0.y, s1.y, s2.y }), minY = std::min({ s0.y, s1.y, s2.y });
        for (Point2* s : { &s0, &s1, &s2 }) {
            if (maxX > minX && s->x == maxX)
                --s->x;
            if (maxY > minY && s->y == maxY)
                --s->y;
        }
    }
    const int minX = std::min({ d0.x, d1.x, d2.x }), maxX = std::max({ d0.x, d1.x, d2.x });
    const int minY = std::min({ d0.y, d1.y, d2.y }), maxY = std::max({ d0.y, d1.y, d2.y });
    const int rectX = minX >> kFixedBits, rectY = minY >> kFixedBits;
    const int rectW = (maxX - minX) >> kFixedBits, rectH = (maxY - minY) >> kFixedBits;

    const bool clockwise = area > 0;
    area = std::abs(area);
    int d2d1y = (d1.y - d2.y) << kFixedBits, d0d2y = (d2.y - d0.y) << kFixedBits, d1d0y = (d0.y - d1.y) << kFixedBits;
    int d1d2x = (d2.x - d1.x) << kFixedBits, d2d0x = (d0.x - d2.x) << kFixedBits, d0d1x = (d1.x - d0.x) << kFixedBits;
    const int s2s0x = s0.x - s2.x, s2s1x = s1.x - s2.x, s2s0y = s0.y - s2.y, s2s1y = s1.y - s2.y;
    const int half = (1 << kFixedBits) / 2;
    const int px = (rectX << kFixedBits) + half, py = (rectY << kFixedBits) + half;
    int w0Row = crossProduct(d1, d2, px, py), w1Row = crossProduct(d2, d0, px, py), w2Row = crossProduct(d0, d1, px, py);
    if (!clockwise) {
        d2d1y = -d2d1y, d0d2y = -d0d2y, d1d0y = -d1d0y;
        d1d2x = -d1d2x, d2d0x = -d2d0x, d0d1x = -d0d1x;
        w0Row = -w0Row, w1Row = -w1Row, w2Row = -w2Row;
    }
    const int bias0 = isTopLeft(d1, d2, clockwise) ? 0 : -1;
    const int bias1 = isTopLeft(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = isTopLeft(d0, d1, clockwise) ? 0 : -1;
    // SDL keeps s2 * area in an int.
    const int64_t s2AreaX = int64_t(s2.x) * area, s2AreaY = int64_t(s2.y) * area;
    if (s2AreaX > INT_MAX || s2AreaX < INT_MIN || s2AreaY > INT_MAX || s2AreaY < INT_MIN)
        return false;
    // The texel coordinate is the floor of a numerator that grows by a fixed step a pixel (it is
    // never negative inside the triangle), so it is stepped with its remainder instead of divided.
    const int64_t stepX = int64_t(d2d1y) * s2s0x + int64_t(d0d2y) * s2s1x;
    const int64_t stepY = int64_t(d2d1y) * s2s0y + int64_t(d0d2y) * s2s1y;
    struct Step {
        int64_t quotient, remainder; // remainder in (-area, area)
    };
    const Step stepTexelX { stepX / area, stepX % area }, stepTexelY { stepY / area, stepY % area };
    auto advance = [area](int64_t& q, int64_t& r, const Step& step) {
        q += step.quotient;
        r += step.remainder;
        // Without branches: which way the remainder leaves its range is as good as random.
        const int64_t carry = int64_t(r >= area) - int64_t(r < 0);
        q += carry;
        r -= carry * area;
    };
    const uint32_t* const texels = texture.pixels;
    const size_t pitch = size_t(texture.pitch);
    for (int y = 0; y < rectH; ++y) {
        int w0 = w0Row, w1 = w1Row, w2 = w2Row;
        w0Row += d1d2x;
        w1Row += d2d0x;
        w2Row += d0d1x;
        // A triangle's row is one run: where it starts, and how long it is.
        int x = 0;
        while (x < rectW && !(w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0)) {
            w0 += d2d1y;
            w1 += d0d2y;
            w2 += d1d0y;
            ++x;
        }
        if (x == rectW)
            continue;
        const int64_t nx = int64_t(w0) * s2s0x + int64_t(w1) * s2s1x + s2AreaX;
        const int64_t ny = int64_t(w0) * s2s0y + int64_t(w1) * s2s1y + s2AreaY;
        if (nx < 0 || ny < 0)
            return false;
        const int start = x;
        while (x < rectW && w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
            w0 += d2d1y;
            w1 += d0d2y;
            w2 += d1d0y;
            ++x;
        }
        uint32_t* out = run(rectX + start, rectY + y, x - start);
        if (!out)
            return false;
        int64_t qx = nx / area, rx = nx % area, qy = ny / area, ry = ny % area;
        for (int i = 0; i < x - start; ++i) {
            if (uint64_t(qx) >= uint64_t(texture.width) || uint64_t(qy) >= uint64_t(texture.height))
                return false;
            out[i] = texels[size_t(qy) * pitch + size_t(qx)];
            advance(qx, rx, stepTexelX);
            advance(qy, ry, stepTexelY);
        }
    }
    return true;
}

} // namespace

std::optional<TurnedCorners> TurnedCorners::of(const float (&x)[4], const float (&y)[4])
{
    // SDL's software renderer copies two triangles that make an upright box as a box instead;
    // corners that share no coordinate never do.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (x[i] == x[j] || y[i] == y[j])
                return std::nullopt;
    TurnedCorners c;
    constexpr float kFar = 1 << 24; // far outside any target, and far inside SDL's doubled int
    for (int i = 0; i < 4; ++i) {
        if (!(std::abs(x[i]) < kFar / 4 && std::abs(y[i]) < kFar / 4))
            return std::nullopt;
        c.x[i] = int(x[i]);
        c.y[i] = int(y[i]);
    }
    return c;
}

int TurnedCorners::left() const { return std::min({ x[0], x[1], x[2], x[3] }); }
int TurnedCorners::top() const { return std::min({ y[0], y[1], y[2], y[3] }); }

bool TurnedRaster::isFor(const TurnedCorners& c, int textureW, int textureH) const
{
    if (textureW != textureWidth || textureH != textureHeight)
        return false;
    const int l = c.left(), t = c.top();
    for (int i = 0; i < 4; ++i)
        if (shape[2 * i] != c.x[i] - l || shape[2 * i + 1] != c.y[i] - t)
            return false;
    return true;
}

std::shared_ptr<TurnedRaster> TurnedRaster::gather(const TurnedCorners& c, const PixelSource& texture, int minPixels)
{
    auto out = std::make_shared<TurnedRaster>();
    const int l = c.left(), t = c.top();
    for (int i = 0; i < 4; ++i) {
        out->shape[2 * i] = c.x[i] - l;
        out->shape[2 * i + 1] = c.y[i] - t;
    }
    out->textureWidth = texture.width;
    out->textureHeight = texture.height;
    // In corner-relative pixels, doubled as SDL doubles them.
    Point2 d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = { out->shape[2 * i] << kFixedBits, out->shape[2 * i + 1] << kFixedBits };
    const Point2 s[4] = { { 0, 0 }, { texture.width, 0 }, { texture.width, texture.height }, { 0, texture.height } };
    int right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        right = std::max(right, out->shape[2 * i]);
        bottom = std::max(bottom, out->shape[2 * i + 1]);
    }
    constexpr int kMaxPixels = 4096 * 4096;
    if (right <= 0 || bottom <= 0 || int64_t(right) * bottom > kMaxPixels || int64_t(right) * bottom < minPixels)
        return out; // not gathered
    out->width = right;
    out->height = bottom;
    out->pixels.assign(size_t(right) * size_t(bottom), 0);
    // The rows of the first triangle, to see that the second covers none of their pixels again.
    std::vector<std::pair<int, int>> firstRuns(size_t(bottom), { 0, 0 });
    bool second = false;
    auto run = [&](int x, int y, int length) -> uint32_t* {
        if (x < 0 || y < 0 || x + length > right || y >= bottom)
            return nullptr;
        auto& first = firstRuns[size_t(y)];
        if (!second)
            first = { x, x + length };
        else if (x < first.second && first.first < x + length)
            return nullptr; // SDL would blend these pixels twice
        return out->pixels.data() + size_t(y) * size_t(right) + size_t(x);
    };
    // The order of SDL_RenderGeometry's indices { 0, 1, 2, 0, 2, 3 }.
    const bool walked = walkTriangle(d[0], d[1], d[2], s[0], s[1], s[2], texture, run)
        && (second = true, walkTriangle(d[0], d[2], d[3], s[0], s[2], s[3], texture, run));
    if (!walked) {
        out->pixels.clear();
        out->width = out->height = 0;
        return out;
    }
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(out->pixels.data(), right, bottom, 32, right * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!view) {
        out->pixels.clear();
        out->width = out->height = 0;
        return out;
    }
    out->parts = RasterParts::of(view);
    SDL_FreeSurface(view);
    out->gathered = true;
    return out;
}

void TurnedRaster::draw(const PixelTarget& target, const TurnedCorners& corners, Rgba mod) const
{
    if (!gathered)
        return;
    const int x = corners.left() + offsetX, y = corners.top() + offsetY;
    const PixelSource source { pixels.data(), width, width, height };
    for (const RasterPart& part : parts.parts) {
        const PixelRect from { part.x, part.y, part.width, part.height };
        if (part.opaque && mod.a == 255)
            blitPart(target, source, from, x + part.x, y + part.y, mod, false);
        else
            blendPartAsTriangles(target, source, from, x + part.x, y + part.y, mod);
    }
}

const TurnedRaster& TurnedRasters::get(const TurnedCorners& corners, const PixelSource& texture, int minPixels)
{
    ++m_uses;
    for (auto& r : m_rasters)
        if (r->isFor(corners, texture.width, texture.height)) {
            r->lastUsed = m_uses;
            return *r;
        }
    if (m_rasters.size() >= m_kept)
        m_rasters.erase(std::min_element(m_rasters.begin(), m_rasters.end(),
            [](const auto& a, const auto& b) { return a->lastUsed < b->lastUsed; }));
    m_rasters.push_back(TurnedRaster::gather(corners, texture, minPixels));
    m_rasters.back()->lastUsed = m_uses;
    return *m_rasters.back();
}

} // namespace rt
