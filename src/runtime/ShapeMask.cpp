#include "ShapeMask.h"

#include "TextureUpload.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rt {

namespace {

constexpr double kQuarters = 4;
// A mask side is capped like the renderer's other rasters, so a wild scale cannot ask for a giant
// allocation.
constexpr int kMaxMaskSide = 4096;

int quarters(double pixels) { return int(std::lround(std::clamp(pixels, 0.0, double(kMaxMaskSide)) * kQuarters)); }

// Signed distance from (x, y) (both > 0, relative to the ellipse's centre) to an ellipse of radii
// a and b: the first-order estimate f / |grad f|, exact for circles and good within the pixel or
// so around the outline that the coverage needs.
double ellipseDistance(double x, double y, double a, double b)
{
    double f = std::sqrt((x * x) / (a * a) + (y * y) / (b * b));
    double gradient = std::sqrt((x * x) / (a * a * a * a) + (y * y) / (b * b * b * b)) / f;
    return (f - 1) / gradient;
}

// Signed distance (negative inside) from a point to the outline of a box of half sides (hx, hy)
// centred on the origin whose corners are rounded with radii (rx, ry).
double roundedBoxDistance(double px, double py, double hx, double hy, double rx, double ry)
{
    double qx = std::abs(px) - (hx - rx);
    double qy = std::abs(py) - (hy - ry);
    if (qx > 0 && qy > 0 && rx > 0 && ry > 0)
        return ellipseDistance(qx, qy, rx, ry);
    return std::max(qx - rx, qy - ry);
}

} // namespace

MaskKey MaskKey::of(const MaskShape& s)
{
    MaskKey k { quarters(s.width), quarters(s.height), 0, 0 };
    // Radii beyond half a side mean half that side.
    k.radiusX = std::min(quarters(s.radiusX), k.width / 2);
    k.radiusY = std::min(quarters(s.radiusY), k.height / 2);
    return k;
}

MaskShape MaskKey::shape() const
{
    return { width / kQuarters, height / kQuarters, radiusX / kQuarters, radiusY / kQuarters };
}

SDL_Surface* rasteriseMask(const MaskShape& s)
{
    if (s.width <= 0 || s.height <= 0)
        return nullptr;
    int w = int(std::ceil(s.width)) + 2 * kMaskPadding;
    int h = int(std::ceil(s.height)) + 2 * kMaskPadding;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    double hx = s.width / 2, hy = s.height / 2;
    double rx = std::min(s.radiusX, hx), ry = std::min(s.radiusY, hy);
    auto pixelOf = [](double distance) { return uint32_t(std::lround(std::clamp(0.5 - distance, 0.0, 1.0) * 255)) << 24 | 0xFFFFFFu; };
    // Between the corners' rows the distance is the larger of a column's (qx - rx) and the row's
    // (qy - ry); where the row's is half a pixel inside or more, the column's alone decides the
    // pixel, so all those rows are one row, worked out once (most of a wide box).
    std::vector<uint32_t> middleRow(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        double px = x + 0.5 - kMaskPadding - hx;
        middleRow[size_t(x)] = pixelOf(std::abs(px) - (hx - rx) - rx);
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        double py = y + 0.5 - kMaskPadding - hy;
        const double qy = std::abs(py) - (hy - ry);
        if (qy <= 0 && qy - ry <= -0.5) {
            std::copy(middleRow.begin(), middleRow.end(), row);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            double px = x + 0.5 - kMaskPadding - hx;
            row[x] = pixelOf(roundedBoxDistance(px, py, hx, hy, rx, ry));
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

size_t ShapeMaskCache::KeyHash::operator()(const MaskKey& k) const
{
    size_t h = size_t(k.width);
    for (int v : { k.height, k.radiusX, k.radiusY })
        h = h * 1000003u ^ size_t(v);
    return h;
}

ShapeMaskCache::~ShapeMaskCache()
{
    for (auto& [key, entry] : m_entries)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
}

ShapeMaskCache::ShapeMaskCache(SDL_Renderer* renderer) : m_renderer(renderer), m_readable(hasReadableTextures(renderer)) { }

SDL_Texture* ShapeMaskCache::get(const MaskKey& key, int* width, int* height)
{
    auto [it, inserted] = m_entries.try_emplace(key);
    Entry& e = it->second;
    if (inserted) {
        ++m_rasterizations;
        if (SDL_Surface* mask = rasteriseMask(key.shape())) {
            e.texture = uploadTexture(m_renderer, mask, m_readable);
            e.width = mask->w;
            m_turnedOverBytes += 4 * uint64_t(mask->w) * uint64_t(mask->h);
            e.height = mask->h;
            SDL_FreeSurface(mask);
        }
    }
    e.lastUsedFrame = m_frame;
    *width = e.width;
    *height = e.height;
    return e.texture;
}

void ShapeMaskCache::endFrame()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_frame - it->second.lastUsedFrame > uint64_t(maxIdleFrames)) {
            m_turnedOverBytes += 4 * uint64_t(it->second.width) * uint64_t(it->second.height);
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
}

} // namespace rt
