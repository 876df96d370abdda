/*
 * Chooses how a colour transform is drawn and computes the pixel copies that two of the three ways
 * need. plan() tries the modulated passes first and falls back to cpu() when a multiplier, an
 * offset or their sum is out of range. Both surface copies go through mapPixels(), which converts
 * to ARGB8888 and replaces each pixel by a function's result.
 */
#include "TextureTint.h"

#include <SDL.h>

#include <cmath>

namespace rt {

namespace {

bool isUnit(double m) { return m >= 0 && m <= 1; }

// Halves round away from zero: a multiplier of 0.5 gives 127.5, stored as 128.
uint8_t toByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// A half step of slack: c * m + o at c = 255 rounds to 255 up to there.
bool fitsWithoutClamping(double m, double o) { return 255 * m + o <= 255.5; }

SDL_Surface* argbCopy(SDL_Surface* source)
{
    if (!source)
        return nullptr;
    return SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
}

template <class Fn> SDL_Surface* mapPixels(SDL_Surface* source, Fn fn)
{
    SDL_Surface* out = argbCopy(source);
    if (!out)
        return nullptr;
    SDL_LockSurface(out);
    for (int y = 0; y < out->h; ++y) {
        // Rows are stepped in bytes by the pitch, which may be larger than four times the width.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            uint32_t p = row[x];
            Rgba c { uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24) };
            Rgba t = fn(c);
            row[x] = uint32_t(t.a) << 24 | uint32_t(t.r) << 16 | uint32_t(t.g) << 8 | t.b;
        }
    }
    SDL_UnlockSurface(out);
    return out;
}

TextureTint cpu(const ColorTransform& ct)
{
    TextureTint t;
    t.mode = TextureTint::Mode::Cpu;
    t.baked = ct;
    // An alpha multiplier of 0.25 becomes a modA of 64 and leaves 1 in the baked transform. With
    // an alpha offset both stay baked and modA stays 255.
    if (ct.alphaOffset == 0 && isUnit(ct.alphaMultiplier)) {
        t.modA = toByte(ct.alphaMultiplier * 255);
        t.baked.alphaMultiplier = 1;
    }
    return t;
}

} // namespace

TextureTint TextureTint::plan(const ColorTransform& ct)
{
    TextureTint t;
    bool multipliersFit = isUnit(ct.redMultiplier) && isUnit(ct.greenMultiplier) && isUnit(ct.blueMultiplier)
        && isUnit(ct.alphaMultiplier);
    bool offsetsNonNegative = ct.redOffset >= 0 && ct.greenOffset >= 0 && ct.blueOffset >= 0;
    if (!multipliersFit || !offsetsNonNegative || ct.alphaOffset != 0)
        return cpu(ct);
    t.modR = toByte(ct.redMultiplier * 255);
    t.modG = toByte(ct.greenMultiplier * 255);
    t.modB = toByte(ct.blueMultiplier * 255);
    t.modA = toByte(ct.alphaMultiplier * 255);
    t.addR = toByte(ct.redOffset);
    t.addG = toByte(ct.greenOffset);
    t.addB = toByte(ct.blueOffset);
    // Tested after rounding, so an offset of 0.4 needs no additive pass.
    if (t.addR == 0 && t.addG == 0 && t.addB == 0)
        return t;
    // A multiplier of 0.5 with an offset of 100 reaches 227.5 and fits; with 150 it reaches 277.5
    // and goes to cpu().
    if (!fitsWithoutClamping(ct.redMultiplier, ct.redOffset) || !fitsWithoutClamping(ct.greenMultiplier, ct.greenOffset)
        || !fitsWithoutClamping(ct.blueMultiplier, ct.blueOffset))
        return cpu(ct);
    t.mode = Mode::MultiplyAdd;
    return t;
}

SDL_Surface* tintedSurfaceCopy(SDL_Surface* source, const ColorTransform& ct)
{
    return mapPixels(source, [&](Rgba c) { return ct.apply(c); });
}

SDL_Surface* whiteSurfaceCopy(SDL_Surface* source)
{
    return mapPixels(source, [](Rgba c) { return Rgba { 255, 255, 255, c.a }; });
}

} // namespace rt
