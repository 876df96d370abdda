#pragma once
// A raster drawn turned goes through SDL's triangle blitter (two triangles of SDL_RenderGeometry),
// which finds the texel of every pixel it covers by two 64-bit divisions: on the software renderer
// that is the slowest thing a frame draws. Which texel lands on which pixel depends only on the
// corners' positions, as SDL cuts them to whole pixels, and on the raster's size, so those texels
// are gathered once into an upright picture of the box the corners span (pixels outside both
// triangles transparent, as the blitter leaves them) and drawn like any upright raster, with the
// triangle blitter's arithmetic (blendPartAsTriangles). Moved by whole pixels the picture is the
// same, so it is kept by the corners' places relative to each other.
#include "PixelBlend.h"
#include "RasterParts.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

// The four corners of a turned box in target pixels, in SDL_RenderGeometry's order (the texture's
// top left, top right, bottom right, bottom left), cut to whole pixels as SDL cuts them.
struct TurnedCorners {
    int x[4] = {}, y[4] = {};
    // Of the corners handed to SDL as floats; none when SDL would not draw them as two triangles
    // (it draws a box whose corners line up as a copy).
    static std::optional<TurnedCorners> of(const float (&x)[4], const float (&y)[4]);
    int left() const;
    int top() const;
};

struct TurnedRaster {
    // Smaller turned art is left to SDL: its divisions cost little there, and a picture for each
    // pattern of its corners would cost memory on a screen with many of them (the map's stars).
    static constexpr int kMinPixels = 10000;

    // What the picture was gathered for: the corners relative to their left and top, and the
    // raster's size.
    int shape[8] = {};
    int textureWidth = 0, textureHeight = 0;
    bool gathered = false; // false: SDL would blend some pixel twice; such a turn is left to SDL
    // The picture, its top left relative to the corners' left and top.
    int offsetX = 0, offsetY = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels; // ARGB8888, `width` a row
    RasterParts parts;
    uint64_t lastUsed = 0;

    bool isFor(const TurnedCorners& corners, int textureW, int textureH) const;
    // The texels SDL's triangle blitter puts on each pixel for these corners (an empty picture
    // when they cover nothing), or a raster that is not `gathered`.
    // A picture of fewer than `minPixels` pixels is not gathered.
    static std::shared_ptr<TurnedRaster> gather(const TurnedCorners& corners, const PixelSource& texture, int minPixels = kMinPixels);
    // Draws it where the corners are (clipped to the target), with the colour and alpha mod that
    // SDL_RenderGeometry would take from the vertices: transparent parts are skipped, opaque ones
    // at full alpha copied, the rest blended as the triangle blitter blends.
    void draw(const PixelTarget& target, const TurnedCorners& corners, Rgba mod) const;
};

// The few turned pictures of one raster that frames draw (a card standing, then leaving by a
// tween through a handful of pixel patterns): the least recently used goes first.
class TurnedRasters {
public:
    static constexpr size_t kKept = 4;
    TurnedRasters() = default;
    explicit TurnedRasters(size_t kept) : m_kept(kept) { }
    // The picture for these corners, gathered from `texture` when there is none yet.
    const TurnedRaster& get(const TurnedCorners& corners, const PixelSource& texture, int minPixels = TurnedRaster::kMinPixels);
    size_t size() const { return m_rasters.size(); }

private:
    std::vector<std::shared_ptr<TurnedRaster>> m_rasters;
    size_t m_kept = kKept;
    uint64_t m_uses = 0;
};

} // namespace rt
