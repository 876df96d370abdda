#pragma once
// SVG artwork rasterised into an ARGB8888 surface (nanosvg, as SDL_image bundles it), on any thread: the renderer
// does it when a frame needs a raster that nobody made ahead (RasterAhead.h), a worker before.
// Which raster an image needs follows from how it is drawn: at the pixel scale of its global
// matrix, or, for art that fills the target, at exactly the size it covers.
#include "Geometry.h"
#include "RasterParts.h"
#include "RowUniformRaster.h"

#include <algorithm>
#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

struct SDL_Surface;

namespace rt {

class DisplayObject;
class SvgImage;

struct SvgRasterKey {
    std::string source; // a file path, or markup when it starts with '<'
    int width = 0, height = 0;
    // The viewBox stretched onto the whole size (SvgStretch.h); else the art fitted into it.
    bool stretched = false;
    bool operator==(const SvgRasterKey&) const = default;
    // By hand: the browser build's standard library has no three-way comparison of strings.
    bool operator<(const SvgRasterKey& other) const
    {
        return std::tie(source, width, height, stretched) < std::tie(other.source, other.width, other.height, other.stretched);
    }
};

struct SvgRaster {
    SDL_Surface* surface = nullptr; // ARGB8888, owned by whoever holds the raster; null when it failed
    // Instead of the surface, art whose rows are each one colour (RowUniformRaster.h).
    std::shared_ptr<const RowRaster> rows;
    RasterParts parts; // of the surface
    std::string error; // why it failed
};

SvgRaster rasteriseSvg(const SvgRasterKey& key);

// Raster sizes are capped so a wild scale cannot ask for a giant allocation.
constexpr int kMaxRasterSide = 4096;
constexpr double kRasterScaleSteps = 64; // pixel scales are rounded to 1/64

// The pixel scale (in 1/64 steps) that textures of `object` are rasterised at under `global`: the
// larger of its axes' scales, with the scales of the object and its ancestors that hold a raster
// scale (DisplayObject::rasterScale) replaced by that scale. 0: nothing to draw.
int rasterScaleKey(const DisplayObject& object, const Matrix& global);

// The uniformly scaled raster of `image` under `global`, and, when the image fills a target of
// targetW x targetH or has its size (a page leaving by a tween) at another size than that
// raster's, the raster stretched to that size. `heldStretched`, the size of a stretched raster the
// image holds already, keeps serving when the drawn size is within a pixel of it.
struct SvgRasterPlan {
    SvgRasterKey uniform;
    std::optional<SvgRasterKey> stretched;
};
struct PixelSize {
    int width = 0, height = 0;
};
std::optional<SvgRasterPlan> svgRasterPlan(const SvgImage& image, const Matrix& global, int targetW, int targetH,
    std::optional<PixelSize> heldStretched = std::nullopt);

// Where a coordinate lands on the pixel grid: cut towards zero, as SDL's triangle path does with
// vertex positions before it fills the pixels between them.
inline int pixelEdge(double v)
{
    constexpr double kFar = 1 << 24; // far outside any target, and far inside int
    return int(std::clamp(v, -kFar, kFar));
}

} // namespace rt
