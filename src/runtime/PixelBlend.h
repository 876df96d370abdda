#pragma once
// The software renderer's blends, done in place on its target's pixels, with exactly the
// arithmetic of SDL 2.26's own blitters for ARGB8888 sources on an XRGB8888 (SDL_PIXELFORMAT_RGB888)
// target, four pixels at a time. SDL's generic blitters for colour- and alpha-modulated copies and
// for translucent boxes divide each channel of each pixel one by one; they were most of a frame.
// The results are the same bits in the colour channels (the unused fourth byte may differ):
//  - a translucent box: d = d * (255 - a) / 255 + c * a / 255 (SDL_BlendFillRect);
//  - a blended copy without mods: d = (s * a >> 8) + (d * (255 - a) >> 8), transparent pixels left,
//    opaque ones copied (SDL's MMX per-pixel alpha blitter);
//  - a blended copy with a colour or alpha mod: s = s * m / 255, a = a * ma / 255,
//    d = s * a / 255 + d * (255 - a) / 255 (SDL's generated modulate-and-blend blitter);
//  - a copy without blending: d = s, or s * m / 255 with a colour mod;
//  - a scaled copy: the nearest source pixel, blended as with a mod (SDL's scaled blitters);
//  - a textured rectangle drawn as two triangles (SDL_RenderGeometry where SDL does not turn the
//    rectangle into a copy, as for a mirrored one): SDL's triangle blitter's texel for each
//    pixel, blended as with a mod, mods or not; mirrored both ways, SDL makes it a flipped copy.
#include "ColorTransform.h"

#include <cstdint>

namespace rt {

struct PixelTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0; // in pixels
    int width = 0, height = 0;
};

struct PixelSource {
    const uint32_t* pixels = nullptr; // ARGB8888
    int pitch = 0; // in pixels
    int width = 0, height = 0;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Writes `pixel` over the rectangle, clipped to the target, with ordinary stores: SDL's fill
// streams past the cache, and the frame's blends then read those pixels back from memory.
void fillBox(const PixelTarget& target, PixelRect box, uint32_t pixel);
// Blends the colour (straight alpha, a < 255) over the rectangle, clipped to the target.
void blendBox(const PixelTarget& target, PixelRect box, Rgba color);
// The opaque colour that blendBox leaves on a pixel of the opaque colour `under`.
Rgba blendedBoxColour(Rgba under, Rgba color);

// Draws the `from` part of the source with its top left at (toX, toY), clipped to the target.
// `mod` is the colour and alpha mod (255 each: none); `blend` false copies.
void blitPart(const PixelTarget& target, const PixelSource& source, PixelRect from, int toX, int toY, Rgba mod, bool blend);

// Draws the whole source stretched over `to` as SDL's software renderer draws a scaled copy, to
// the bit: its nearest source pixels, and inside the target the arithmetic of its scaled blitters
// (which divide by 255 even without mods); a copy over an edge is stretched first and then blitted
// as blitPart does, as SDL does it.
void blitScaled(const PixelTarget& target, const PixelSource& source, PixelRect to, Rgba mod, bool blend);

// Draws the whole source over `to` (any size), mirrored left to right and/or top to bottom, as
// SDL_RenderGeometry's two triangles draw it with the vertex colour `mod`: a side of n pixels
// over a texture side of w texels shows texel floor((w - 1) * (2i + 1) / 2n) at pixel i
// (counted from the far end when mirrored). Clipped to the target.
void blitAsTriangles(const PixelTarget& target, const PixelSource& source, PixelRect to, bool mirrorX, bool mirrorY, Rgba mod);
// Draws the whole source over `to` mirrored both ways, as SDL's software renderer draws
// SDL_RenderCopyEx with both flips (which SDL_RenderGeometry makes of a rectangle mirrored both
// ways): stretched to the drawn size by its nearest pixels when that differs, turned, and
// blended as blitPart blends. Clipped to the target.
void blitMirroredCopy(const PixelTarget& target, const PixelSource& source, PixelRect to, Rgba mod);

// The `from` part of the source blended with its top left at (toX, toY) with the arithmetic of
// SDL's triangle blitter (which divides by 255 with or without mods), clipped to the target: the
// pixels a turned raster's triangles pick, gathered upright (TurnedRaster.h).
void blendPartAsTriangles(const PixelTarget& target, const PixelSource& source, PixelRect from, int toX, int toY, Rgba mod);

} // namespace rt
