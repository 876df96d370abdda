#include "RowUniformRaster.h"

#include <SDL.h>
#include <nanosvg.h>
#include <nanosvgrast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

namespace {

struct ImageDeleter {
    void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
struct RasterizerDeleter {
    void operator()(NSVGrasterizer* r) const { nsvgDeleteRasterizer(r); }
};

constexpr unsigned kOpaque = 0xFFu << 24; // nanosvg's colours are 0xAABBGGRR
// Beyond this a vertical edge's whole-pixel position would overflow nanosvg's fixed point.
constexpr float kFarEdge = float(1 << 20);

bool opaqueColour(unsigned colour) { return (colour & kOpaque) == kOpaque; }

bool opaqueRowPaint(const NSVGshape& shape)
{
    if (shape.opacity != 1.0f)
        return false;
    if (shape.fill.type == NSVG_PAINT_COLOR)
        return opaqueColour(shape.fill.color);
    if (shape.fill.type != NSVG_PAINT_LINEAR_GRADIENT)
        return false;
    const NSVGgradient& g = *shape.fill.gradient;
    // xform[1] multiplies the pixel's x in nanosvg's gradient lookup.
    if (g.xform[1] != 0.0f || g.nstops < 2)
        return false;
    for (float t : g.xform)
        if (!std::isfinite(t))
            return false;
    for (int i = 0; i < g.nstops; ++i)
        if (!opaqueColour(g.stops[i].color))
            return false;
    return true;
}

struct Span {
    float left = 0, right = 0; // x of the vertical edges, in the art's units
};

// A path that traces only the corners of one axis-aligned rectangle along its sides (vertical
// and horizontal straight segments, as nanosvg stores a <rect>), so that flattened its only
// edges that are not skipped are vertical ones at two x positions. Its sides must be at least a
// pixel long at `scale`, so nanosvg's merging of nearby points never joins two corners.
std::optional<Span> rectangleSides(const NSVGpath& path, float scale)
{
    if (path.npts < 4 || (path.npts - 1) % 3 != 0)
        return std::nullopt;
    const float* pts = path.pts;
    float x0 = pts[0], x1 = pts[0], y0 = pts[1], y1 = pts[1];
    for (int i = 0; i < path.npts; i += 3) {
        x0 = std::min(x0, pts[i * 2]);
        x1 = std::max(x1, pts[i * 2]);
        y0 = std::min(y0, pts[i * 2 + 1]);
        y1 = std::max(y1, pts[i * 2 + 1]);
    }
    if (!(x1 * scale - x0 * scale >= 1.0f) || !(y1 * scale - y0 * scale >= 1.0f))
        return std::nullopt;
    auto corner = [&](const float* p) { return (p[0] == x0 || p[0] == x1) && (p[1] == y0 || p[1] == y1); };
    for (int i = 0; i + 3 < path.npts; i += 3) {
        const float* p = &pts[i * 2];
        const bool sameX = p[0] == p[2] && p[0] == p[4] && p[0] == p[6];
        const bool sameY = p[1] == p[3] && p[1] == p[5] && p[1] == p[7];
        // A side from corner to corner flattens to its end point; a loop back to where it began
        // would flatten to points between, which could be merged into a corner.
        const bool side = (sameX && p[1] != p[7]) || (sameY && p[0] != p[6]) || (sameX && sameY);
        if (!side || !corner(p) || !corner(p + 6))
            return std::nullopt;
    }
    // The rasteriser closes every path with a straight edge back to its start.
    const float* last = &pts[(path.npts - 1) * 2];
    if (last[0] != pts[0] && last[1] != pts[1])
        return std::nullopt;
    return Span { x0, x1 };
}

uint32_t argb(const unsigned char* rgba)
{
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]);
}

} // namespace

float svgFitScale(const NSVGimage& image, int width, int height)
{
    // As IMG_LoadSizedSVG_RW sizes it, float for float.
    if (width > 0 && height > 0) {
        const float scaleX = float(width) / image.width;
        const float scaleY = float(height) / image.height;
        return scaleX < scaleY ? scaleX : scaleY;
    }
    if (width > 0)
        return float(width) / image.width;
    if (height > 0)
        return float(height) / image.height;
    return 1.0f;
}

std::shared_ptr<const RowRaster> rasteriseRowUniform(std::string markup, int width, int height)
{
    // As IMG_LoadSizedSVG_RW parses it.
    std::unique_ptr<NSVGimage, ImageDeleter> image(nsvgParse(markup.data(), "px", 96.0f));
    if (!image || image->width <= 0.0f || image->height <= 0.0f)
        return nullptr;
    return rasteriseRowUniform(*image, svgFitScale(*image, width, height));
}

std::shared_ptr<const RowRaster> rasteriseRowUniform(NSVGimage& image, float scale)
{
    const int w = int(SDL_ceilf(image.width * scale)), h = int(SDL_ceilf(image.height * scale));
    constexpr int kStrip = 4, kEdgeStrip = 5; // see the columns taken below
    if (w < 8 || h < 1)
        return nullptr;

    const NSVGshape* shape = image.shapes;
    if (!shape || shape->next || !(shape->flags & NSVG_FLAGS_VISIBLE) || shape->stroke.type != NSVG_PAINT_NONE)
        return nullptr;
    if (!opaqueRowPaint(*shape) || !shape->paths || shape->paths->next)
        return nullptr;
    const std::optional<Span> sides = rectangleSides(*shape->paths, scale);
    if (!sides)
        return nullptr;
    // The edges where the rasteriser puts them: the left one before the second column (so only
    // the first may be partly covered), the right one in the last column or beyond.
    const float left = sides->left * scale, right = sides->right * scale;
    if (!(left < 1.0f && left > -kFarEdge && right >= float(w - 1) && right < kFarEdge))
        return nullptr;

    std::unique_ptr<NSVGrasterizer, RasterizerDeleter> rasterizer(nsvgCreateRasterizer());
    if (!rasterizer)
        return nullptr;
    // Strips at whole-pixel offsets; in each, the pixels two away from a cut end (or at the
    // raster's own end) are exact. The left strip gives columns 0-2, the right one the last three
    // (its columns 2-4), the middle one (its column 2) the column all those between share.
    const int middle = w / 2;
    struct Strip {
        int offset, width;
        std::vector<unsigned char> rgba; // nanosvg's RGBA
    };
    Strip strips[3] = { { 0, kStrip, {} }, { middle - 2, kStrip, {} }, { w - kEdgeStrip, kEdgeStrip, {} } };
    for (Strip& s : strips) {
        s.rgba.resize(size_t(s.width) * size_t(h) * 4);
        nsvgRasterize(rasterizer.get(), &image, -float(s.offset), 0.0f, scale, s.rgba.data(), s.width, h, s.width * 4);
    }

    auto out = std::make_shared<RowRaster>();
    out->width = w;
    out->height = h;
    out->rows.resize(size_t(h) * RowRaster::kPerRow);
    const Strip &l = strips[0], &m = strips[1], &r = strips[2];
    uint32_t alphas = 0xFFFFFFFFu;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = &out->rows[size_t(y) * RowRaster::kPerRow];
        const unsigned char* lRow = &l.rgba[size_t(y) * size_t(l.width) * 4];
        const unsigned char* mRow = &m.rgba[size_t(y) * size_t(m.width) * 4];
        const unsigned char* rRow = &r.rgba[size_t(y) * size_t(r.width) * 4];
        const uint32_t pixels[RowRaster::kPerRow] = { argb(lRow), argb(lRow + 4), argb(lRow + 8), argb(mRow + 8), argb(rRow + 8),
            argb(rRow + 12), argb(rRow + 16) };
        for (int i = 0; i < RowRaster::kPerRow; ++i) {
            row[i] = pixels[i];
            alphas &= pixels[i];
        }
    }
    out->opaque = alphas >> 24 == 0xFF;
    return out;
}

void RowRaster::expandRow(int y, uint32_t* out) const
{
    const uint32_t* row = &rows[size_t(y) * kPerRow];
    out[0] = row[0];
    out[1] = row[1];
    out[2] = row[2];
    std::fill(out + 3, out + width - 3, row[3]);
    out[width - 3] = row[4];
    out[width - 2] = row[5];
    out[width - 1] = row[6];
}

bool RowRaster::sameRows(int a, int b) const
{
    const uint32_t* rowA = &rows[size_t(a) * kPerRow];
    return std::equal(rowA, rowA + kPerRow, &rows[size_t(b) * kPerRow]);
}

SDL_Surface* RowRaster::surface() const
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    for (int y = 0; y < height; ++y)
        expandRow(y, reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + size_t(y) * size_t(s->pitch)));
    return s;
}

} // namespace rt
