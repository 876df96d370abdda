// A turned raster drawn from the texels gathered for its corners gives the bits of SDL's own
// triangle blitter (SDL_RenderGeometry on the software renderer) in every colour channel: at many
// turns, sizes and places (partly off the target too), under colour and alpha mods.
#include "runtime/TurnedRaster.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace rt {
namespace {

constexpr int kTargetW = 96, kTargetH = 80;

SDL_Surface* randomSurface(int w, int h, uint32_t format, uint32_t seed)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    std::mt19937 random(seed);
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < w * h; ++i) {
        // Transparent, opaque and translucent runs, as a card's raster has.
        const int run = (i / 7) % 3;
        const uint32_t a = run == 0 ? 0 : run == 1 ? 255 : random() % 256;
        p[i] = (random() & 0xFFFFFF) | a << 24;
    }
    return s;
}

int differingPixels(SDL_Surface* a, SDL_Surface* b)
{
    int n = 0;
    for (int i = 0; i < a->w * a->h; ++i)
        n += (static_cast<uint32_t*>(a->pixels)[i] & 0xFFFFFF) != (static_cast<uint32_t*>(b->pixels)[i] & 0xFFFFFF);
    return n;
}

TEST(TurnedRaster, DrawsTheBitsOfSdlsTriangleBlitter)
{
    struct Case {
        const char* name;
        int textureW, textureH;
        double turn, scale;
        double cx, cy; // where the texture's centre lands
        SDL_Color mod;
    };
    const Case cases[] = {
        { "a small turn", 40, 24, 7, 1, 48.3, 40.6, { 255, 255, 255, 255 } },
        { "turned the other way, faded", 40, 24, -4, 1.3, 47.8, 39.1, { 255, 255, 255, 180 } },
        { "nearly upside down, tinted", 17, 31, 172, 1.7, 50.5, 41.2, { 200, 90, 255, 255 } },
        { "a quarter turn and a bit, both mods", 33, 9, 97, 2.1, 30.9, 20.2, { 12, 250, 128, 77 } },
        { "partly off the left and top", 40, 24, 30, 1.5, 4.4, 2.7, { 255, 255, 255, 255 } },
        { "partly off the right and bottom", 40, 24, -61, 1.1, 93.2, 78.9, { 255, 255, 255, 128 } },
        { "shrunk", 60, 60, 12, 0.4, 48, 40, { 255, 255, 255, 255 } },
        { "at a negative place", 40, 24, 20, 1, -3.6, 30.5, { 255, 255, 255, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* texture = randomSurface(c.textureW, c.textureH, SDL_PIXELFORMAT_ARGB8888, 7);
        SDL_Surface* ours = randomSurface(kTargetW, kTargetH, SDL_PIXELFORMAT_RGB888, 8);
        SDL_Surface* sdls = randomSurface(kTargetW, kTargetH, SDL_PIXELFORMAT_RGB888, 8);
        const double r = c.turn * M_PI / 180, cosA = std::cos(r) * c.scale, sinA = std::sin(r) * c.scale;
        const double hw = c.textureW / 2.0, hh = c.textureH / 2.0;
        const double local[4][2] = { { -hw, -hh }, { hw, -hh }, { hw, hh }, { -hw, hh } };
        float xs[4], ys[4];
        SDL_Vertex v[4];
        const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        for (int i = 0; i < 4; ++i) {
            xs[i] = float(c.cx + cosA * local[i][0] - sinA * local[i][1]);
            ys[i] = float(c.cy + sinA * local[i][0] + cosA * local[i][1]);
            v[i] = { { xs[i], ys[i] }, c.mod, uv[i] };
        }
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, texture);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        static const int indices[6] = { 0, 1, 2, 0, 2, 3 };
        ASSERT_EQ(SDL_RenderGeometry(renderer, t, v, 4, indices, 6), 0);
        SDL_RenderFlush(renderer);

        std::optional<TurnedCorners> corners = TurnedCorners::of(xs, ys);
        ASSERT_TRUE(corners.has_value());
        TurnedRasters rasters;
        const PixelSource source { static_cast<const uint32_t*>(texture->pixels), texture->pitch / 4, texture->w, texture->h };
        const TurnedRaster& turned = rasters.get(*corners, source, 0);
        ASSERT_TRUE(turned.gathered);
        turned.draw({ static_cast<uint32_t*>(ours->pixels), ours->pitch / 4, ours->w, ours->h }, *corners,
            { c.mod.r, c.mod.g, c.mod.b, c.mod.a });
        EXPECT_EQ(differingPixels(ours, sdls), 0);
        SDL_Surface* untouched = randomSurface(kTargetW, kTargetH, SDL_PIXELFORMAT_RGB888, 8);
        EXPECT_GT(differingPixels(untouched, sdls), 100) << "the turned raster shows";
        SDL_FreeSurface(untouched);
        // The same picture serves the same corners moved by whole pixels, and no other.
        TurnedCorners moved = *corners;
        for (int i = 0; i < 4; ++i) {
            moved.x[i] += 3;
            moved.y[i] -= 2;
        }
        EXPECT_EQ(&rasters.get(moved, source, 0), &turned);
        moved.x[0] += 1;
        EXPECT_NE(&rasters.get(moved, source, 0), &turned);
        // Art this small is left to SDL by default (the map's stars).
        EXPECT_FALSE(TurnedRaster::gather(*corners, source)->gathered);
        EXPECT_EQ(rasters.size(), 2u);

        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        for (SDL_Surface* s : { texture, ours, sdls })
            SDL_FreeSurface(s);
    }
}

// Corners that line up are a box SDL copies instead of two triangles: those are not gathered.
TEST(TurnedRaster, UprightCornersAreLeftToSdl)
{
    const float xs[4] = { 10, 30, 30, 10 }, ys[4] = { 5, 5, 25, 25 };
    EXPECT_FALSE(TurnedCorners::of(xs, ys).has_value());
}

} // namespace
} // namespace rt
