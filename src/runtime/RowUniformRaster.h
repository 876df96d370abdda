#pragma once
// Art whose every row is one colour from edge to edge, rasterised without painting every pixel:
// a background that is one rectangle across the whole raster, filled with a solid colour or a
// top-to-bottom gradient (page_bg.svg). nanosvg (the copy SDL_image bundles, third_party/nanosvg)
// spends about 30 ns a pixel on it, 62 ms at 1080x1920, for rows that are all alike.
//
// Here nanosvg rasterises only three narrow strips of such art (at the left edge, one in the
// middle, at the right edge) by whole-pixel offsets, and each row is filled from them. The pixels
// are exactly those IMG_LoadSizedSVG_RW gives for the same markup and size:
// - a whole-pixel offset moves a vertical edge by exactly that many pixels (an integer subtracted
//   from a float at least as large is exact), and clips an edge left of the strip as the full raster
//   clips one left of the raster, so every strip pixel has the coverage of its full-raster pixel;
// - a gradient whose paint transform has no x term gives a colour that depends on the row only;
// - a strip's pixels two away from its cut ends see the same neighbours as in the full raster in
//   nanosvg's defringe pass, and the columns between the edge strips are alike.
// Anything else (more shapes, a stroke, any transparency, a gradient across, a rectangle that does
// not span the raster's width, art under 8 pixels wide) is not recognised: null, and the caller
// rasterises it whole, as IMG_LoadSizedSVG_RW would (SvgRaster.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct NSVGimage; // nanosvg.h

namespace rt {

// Such a raster, kept as the few pixels that make each row: its first three, the one all those
// between share, and its last three. A page background at 1080x1920 is 53 KB this way instead of
// 8 MB, and the renderer draws it row by row without a texture (Renderer.cpp).
struct RowRaster {
    static constexpr int kPerRow = 7;
    int width = 0, height = 0; // at least 8 wide
    bool opaque = false; // every pixel has full alpha
    std::vector<uint32_t> rows; // ARGB8888, kPerRow a row

    // Row `y` in full, into `out` (width pixels).
    void expandRow(int y, uint32_t* out) const;
    // Whether rows `a` and `b` have the same pixels (in a gradient, runs of rows do).
    bool sameRows(int a, int b) const;
    // The whole raster as a new ARGB8888 surface, owned by the caller (null when out of memory).
    SDL_Surface* surface() const;
};

// The scale IMG_LoadSizedSVG_RW rasterises a parsed image at to fit it into width x height (0: that
// side free; both 0: the art's own size).
float svgFitScale(const NSVGimage& image, int width, int height);

// A parsed image rasterised at `scale`; null when the art is not of that kind.
std::shared_ptr<const RowRaster> rasteriseRowUniform(NSVGimage& image, float scale);

// `markup` rasterised at the size IMG_LoadSizedSVG_RW(markup, width, height) would give; null when
// the art is not of that kind or does not parse.
std::shared_ptr<const RowRaster> rasteriseRowUniform(std::string markup, int width, int height);

} // namespace rt
