#pragma once
// How a colour transform c * m + o is put on a texture. The software renderer has no custom blend
// modes, so the renderer has three ways, picked per draw:
//  - Multiply: colour and alpha mod of m (exact for multipliers in 0..1 without offsets);
//  - MultiplyAdd: the multiply pass, then an additive pass of a white copy of the texture,
//    colour-modded by the offset and alpha-modded like the first pass. Blending gives
//    (c * m) * a' + o * a' + dst * (1 - a'), which is the exact result as long as c * m + o never
//    needs clamping (checked for c = 255);
//  - Cpu: anything else (negative offsets, multipliers above 1, an alpha offset, a sum that clamps)
//    is computed per pixel into a tinted copy that the cache keeps. A plain alpha multiplier stays
//    out of the copy (it becomes the alpha mod), so fading a tinted texture does not re-tint it.
#include "ColorTransform.h"

#include <cstdint>

struct SDL_Surface;

namespace rt {

struct TextureTint {
    enum class Mode { Multiply, MultiplyAdd, Cpu };
    Mode mode = Mode::Multiply;
    uint8_t modR = 255, modG = 255, modB = 255, modA = 255;
    uint8_t addR = 0, addG = 0, addB = 0;
    ColorTransform baked; // Cpu: what the tinted copy is made with

    static TextureTint plan(const ColorTransform& ct);
};

// New ARGB8888 surfaces; the caller frees them. Null on failure.
// Every pixel of `source` transformed by `ct` (the colour stays straight, not premultiplied).
SDL_Surface* tintedSurfaceCopy(SDL_Surface* source, const ColorTransform& ct);
// White RGB with the source's alpha: the additive offset pass draws it.
SDL_Surface* whiteSurfaceCopy(SDL_Surface* source);

} // namespace rt
