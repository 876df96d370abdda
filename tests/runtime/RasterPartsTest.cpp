// Rasters cut by alpha: the parts cover every visible pixel once, opaque parts hold only opaque
// pixels, empty space is left out, and a texture drawn part by part gives the pixels of SDL's one
// blit of it under every tint and alpha.
#include "SoftwareTarget.h" // tests/support

#include "runtime/RasterParts.h"
#include "runtime/Stage.h"
#include "runtime/SvgImage.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace rt {
namespace {

using test::SoftwareTarget;

// Makes a 32-bit ARGB surface in which alpha alone varies: alphaAt is asked for each pixel, and
// the colour bytes stay 0x336699. An alpha of 200 at one pixel gives 0xC8336699. The caller owns
// the surface and frees it.
SDL_Surface* surfaceOf(int w, int h, const std::function<uint8_t(int x, int y)>& alphaAt)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, which counts bytes and may be larger than w * 4, so the cast
        // to pixels comes after the byte offset.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = uint32_t(alphaAt(x, y)) << 24 | 0x336699;
    }
    return s;
}

// Reads a 32-bit pixel and keeps its top byte, so the surface must be ARGB8888, as surfaceOf makes
// it.
uint8_t alphaOf(const SDL_Surface* s, int x, int y)
{
    return uint8_t(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24);
}

// Masks the top byte away, because in an RGB888 target it carries no colour and could differ
// between two equal pictures.
uint32_t rgbAt(const SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// One alpha pattern and what cutting it must give. The alpha function serves to build the surface;
// the checks then read the surface itself.
struct PartsCase {
    const char* name;
    int width, height;
    std::function<uint8_t(int, int)> alpha;
    size_t maxParts; // a layout that needs more has lost the point of cutting
    bool wholeOpaque = false;
};

// A card: opaque inside, a soft two-pixel edge all round.
uint8_t card(int w, int h, int x, int y)
{
    // Distance to the nearest side, 0 on the outermost pixels. Alpha is then 80 at distance 0, 160
    // at distance 1 and 255 from distance 2 inwards.
    int edge = std::min({ x, y, w - 1 - x, h - 1 - y });
    return edge >= 2 ? 255 : uint8_t(80 * (edge + 1));
}

// Checks the layout pixel by pixel against the surface it was cut from, without fixing where the
// cuts fall: a bound on the number of parts, no overlap, no visible pixel missed, and truthful
// opaque flags.
TEST(RasterParts, CoverEveryVisiblePixelOnceAndOpaquePartsHoldOnlyOpaquePixels)
{
    // The patterns run from nothing visible (no part allowed) to fully opaque (a single part,
    // wholeOpaque set). One pixel of alpha 200 must clear wholeOpaque, and may split the rest into
    // at most four parts. The text case has ink in rows 20 to 29 and 90 to 99, with wide empty
    // space around.
    const PartsCase cases[] = {
        { "empty", 70, 50, [](int, int) { return uint8_t(0); }, 0 },
        { "opaque", 70, 50, [](int, int) { return uint8_t(255); }, 1, true },
        { "opaque, one pixel translucent", 70, 50, [](int x, int y) { return uint8_t(x == 40 && y == 45 ? 200 : 255); }, 4 },
        { "card", 300, 120, [](int x, int y) { return card(300, 120, x, y); }, 5 },
        { "two lines of text", 400, 150,
            [](int x, int y) { return uint8_t((y / 10 == 2 || y / 10 == 9) && x > 50 && x < 330 && (x * 7 + y) % 5 == 0 ? 180 : 0); }, 6 },
        { "smaller than a tile", 5, 3, [](int x, int) { return uint8_t(x == 2 ? 255 : 0); }, 1 },
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = surfaceOf(c.width, c.height, c.alpha);
        RasterParts parts = RasterParts::of(s);
        EXPECT_LE(parts.parts.size(), c.maxParts);
        EXPECT_EQ(parts.wholeOpaque, c.wholeOpaque);
        // Counts for each pixel how many parts contain it, row after row, so pixel (x, y) is at y
        // * width + x.
        std::vector<int> covered(size_t(c.width * c.height), 0);
        for (const RasterPart& p : parts.parts) {
            // The bounds are asserted before the loops below use them as indices into covered; a
            // part reaching outside would write beyond the vector.
            ASSERT_GE(p.x, 0);
            ASSERT_GE(p.y, 0);
            ASSERT_LE(p.x + p.width, c.width);
            ASSERT_LE(p.y + p.height, c.height);
            for (int y = p.y; y < p.y + p.height; ++y)
                for (int x = p.x; x < p.x + p.width; ++x) {
                    ++covered[size_t(y * c.width + x)];
                    if (p.opaque) {
                        ASSERT_EQ(alphaOf(s, x, y), 255) << x << "," << y;
                    }
                }
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                int n = covered[size_t(y * c.width + x)];
                // A transparent pixel may lie in a part or in none, so up to one is accepted here;
                // a visible pixel needs exactly one. Two would blend a translucent pixel twice.
                ASSERT_LE(n, 1) << "parts overlap at " << x << "," << y;
                if (alphaOf(s, x, y) != 0) {
                    ASSERT_EQ(n, 1) << "visible pixel left out at " << x << "," << y;
                }
            }
        SDL_FreeSurface(s);
    }
}

// A card with a soft edge, a hole and a translucent band, as SVG.
const char* kCardSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"120\">"
                       "<rect x=\"3\" y=\"3\" width=\"190\" height=\"110\" rx=\"20\" fill=\"#E0A030\"/>"
                       "<rect x=\"60\" y=\"40\" width=\"70\" height=\"30\" fill=\"#2060C0\" fill-opacity=\"0.5\"/>"
                       "<circle cx=\"160\" cy=\"60\" r=\"12\" fill=\"#000\" fill-opacity=\"0\"/></svg>";

// Draws the card through the renderer and, on a second target, as a single SDL_RenderCopy of the
// same raster, then demands equal colours at every pixel for each tint, alpha and position.
TEST(RasterParts, ATextureDrawnByPartsShowsTheSamePixelsAsOneBlitOfIt)
{
    constexpr int kW = 260, kH = 180;
    struct Draw {
        const char* name;
        double x, y, alpha;
        double redMultiplier = 1;
    };
    // Positions are whole numbers, so the int() in the reference's rectangle loses nothing. At
    // (-50, 100) the 200x120 card shows columns 0 to 149 and rows 100 to 179 of the target.
    const Draw draws[] = {
        { "full alpha", 20, 30, 1 },
        { "faded", 20, 30, 0.4 },
        { "colour-modded", 20, 30, 1, 0.5 },
        { "faded and colour-modded", 20, 30, 0.7, 0.3 },
        { "partly off the target", -50, 100, 1 },
        { "partly off, faded", 150, -40, 0.6 },
        { "wholly off the target", 400, 30, 1 },
    };
    SDL_RWops* rw = SDL_RWFromConstMem(kCardSvg, int(std::strlen(kCardSvg)));
    SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, 200, 120);
    // The sized SVG loader leaves the stream open, so it is closed here; the markup it reads is a
    // constant that outlives it.
    SDL_RWclose(rw);
    ASSERT_NE(raster, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raster);
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        Stage stage(kW, kH);
        stage.backgroundColor = 0x30A050;
        auto image = make<SvgImage>(kCardSvg, 200, 120);
        image->x = d.x;
        image->y = d.y;
        image->alpha = d.alpha;
        image->colorTransform.redMultiplier = d.redMultiplier;
        stage.addChild(image);
        SoftwareTarget parts(kW, kH);
        parts.render(stage);
        parts.render(stage); // a second frame, after the first left its blend modes behind

        SoftwareTarget whole(kW, kH);
        // The same colour as the stage's background, 0x30A050, split into its channels, so both
        // pictures start from equal pixels.
        SDL_SetRenderDrawColor(whole.sdl, 0x30, 0xA0, 0x50, 255);
        SDL_RenderClear(whole.sdl);
        SDL_Texture* t = SDL_CreateTextureFromSurface(whole.sdl, argb);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Multipliers become bytes rounded to nearest: 0.5 gives 127.5 and so 128, and an alpha of
        // 0.4 gives 102.
        SDL_SetTextureColorMod(t, uint8_t(std::lround(d.redMultiplier * 255)), 255, 255);
        SDL_SetTextureAlphaMod(t, uint8_t(std::lround(d.alpha * 255)));
        SDL_Rect dst { int(d.x), int(d.y), 200, 120 };
        SDL_RenderCopy(whole.sdl, t, nullptr, &dst);
        // SDL may queue draw commands, so they are flushed before the surface's pixels are read.
        SDL_RenderFlush(whole.sdl);
        // Both targets are RGB888: the colour is the low three bytes.
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differing += (rgbAt(parts.surface, x, y) != rgbAt(whole.surface, x, y));
        EXPECT_EQ(differing, 0);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(argb);
}

} // namespace
} // namespace rt
