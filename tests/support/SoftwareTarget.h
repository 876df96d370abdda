#pragma once
// A software renderer drawing into a surface, so render tests need no window, and helpers to
// read and predict its pixels.
#include "runtime/ColorTransform.h"
#include "runtime/Renderer.h"

#include <SDL.h>

#include <memory>
#include <ostream>

namespace rt {
inline void PrintTo(const Rgba& c, std::ostream* os)
{
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace rt

namespace rt::test {

class SoftwareTarget {
public:
    SoftwareTarget(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888))
        , sdl(SDL_CreateSoftwareRenderer(surface))
        , renderer(std::make_unique<Renderer>(sdl, surface))
    {
    }
    ~SoftwareTarget()
    {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    void render(const Stage& stage)
    {
        renderer->render(stage);
        SDL_RenderFlush(sdl);
    }
    Rgba pixel(int x, int y) const { return pixelOf(surface, x, y); }

    static Rgba pixelOf(SDL_Surface* s, int x, int y)
    {
        uint32_t p = 0;
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_LockSurface(argb);
        p = static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
        SDL_UnlockSurface(argb);
        if (argb != s)
            SDL_FreeSurface(argb);
        return { uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24) };
    }

    SDL_Surface* surface;
    SDL_Renderer* sdl;
    std::unique_ptr<Renderer> renderer;
};

// `src` (straight alpha) blended over an opaque `dst`.
inline Rgba over(Rgba src, Rgba dst)
{
    auto mix = [&](uint8_t s, uint8_t d) { return uint8_t(std::lround(s * (src.a / 255.0) + d * (1 - src.a / 255.0))); };
    return { mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255 };
}

// SDL's software blender truncates both products of a blend, so a translucent pixel may come out
// up to 2 below the exact value; opaque pixels are exact to the rounding of c * m + o.
inline int blendTolerance(Rgba src) { return src.a == 255 ? 1 : 2; }

inline int channelDistance(Rgba a, Rgba b)
{
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

} // namespace rt::test
