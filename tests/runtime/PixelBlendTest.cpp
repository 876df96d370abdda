// The renderer's own blends give the bits of SDL's software blitters in every colour channel: for
// every alpha, under colour and alpha mods, blended and copied, clipped at the target's edges, and
// stretched.
#include "runtime/PixelBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

namespace rt {
namespace {

constexpr int kW = 67, kH = 41; // not a multiple of four: the one-pixel tails run too

// The same format and seed give the same pixels, which is how the tests get two equal targets to
// draw on. The loop fills the surface as one run of kW * kH values, which needs rows without
// padding: 67 pixels of 4 bytes make a pitch of 268. The caller frees the surface.
SDL_Surface* randomSurface(uint32_t format, uint32_t seed)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    std::mt19937 random(seed);
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < kW * kH; ++i) {
        uint32_t v = random();
        // Runs of transparent and of opaque pixels (which blitters may pass over as a whole) and
        // runs where every alpha appears, the two that blitters treat apart often.
        int run = (i / 8) % 3;
        // Pixels 0 to 7 are transparent, 8 to 15 opaque and 16 to 23 mixed, and then it starts
        // over. In the mixed run pixel 16 gets 255 (16 % 5 is 1), 17 to 19 get their own index as
        // alpha, and 20 gets 0.
        uint32_t a = run == 0 ? 0 : run == 1 ? 255 : i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : uint32_t(i % 256);
        p[i] = (v & 0xFFFFFF) | a << 24;
    }
    return s;
}

// Runs of one colour of every length (a page's gradient rows, a plain background), changing at
// other places in a source than in a target: blends that reuse a run's result must notice.
SDL_Surface* runsSurface(uint32_t format, uint32_t seed)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    std::mt19937 random(seed);
    auto* p = static_cast<uint32_t*>(s->pixels);
    uint32_t v = random();
    for (int i = 0; i < kW * kH; ++i) {
        // A run ends on about one pixel in nine. Half of the changes take a new random value; the
        // others flip only the lowest alpha bit, so a blend that compares just the colour with the
        // previous pixel would wrongly reuse its result.
        if (random() % 9 == 0)
            v = random() % 2 ? random() : v ^ 0x01000000;
        p[i] = v;
    }
    return s;
}

// SDL gives the pitch in bytes, while the target counts its row step in pixels, hence the division
// by 4.
PixelTarget targetOf(SDL_Surface* s) { return { static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h }; }

// The top byte is masked off because RGB888 leaves it unused, so the two sides may differ there
// without any visible difference.
int differingPixels(SDL_Surface* a, SDL_Surface* b)
{
    int n = 0;
    for (int i = 0; i < kW * kH; ++i)
        n += (static_cast<uint32_t*>(a->pixels)[i] & 0xFFFFFF) != (static_cast<uint32_t*>(b->pixels)[i] & 0xFFFFFF);
    return n;
}

TEST(PixelBlend, BlitsMatchSdlsSoftwareBlitters)
{
    struct Case {
        const char* name;
        Rgba mod;
        bool blend;
    };
    // A mod of 255 leaves its channel as it is, so the first case and the plain copy show the
    // blits without mods.
    const Case cases[] = {
        { "blend", { 255, 255, 255, 255 }, true },
        { "blend, alpha mod", { 255, 255, 255, 142 }, true },
        { "blend, colour mod", { 0, 0, 0, 255 }, true },
        { "blend, both mods", { 200, 17, 255, 41 }, true },
        { "blend, alpha mod 0", { 255, 255, 255, 0 }, true },
        { "copy", { 255, 255, 255, 255 }, false },
        { "copy, colour mod", { 128, 250, 3, 255 }, false },
    };
    struct Place {
        PixelRect from;
        int toX, toY;
    };
    // Clipping must cut source and target alike. At -13,9 the blit starts at source column 13 and
    // leaves 54 by 32 pixels; at 30,-20 it starts at source row 20 and leaves 37 by 21; the 30x30
    // part at 60,35 leaves only 7 by 6.
    const Place places[] = {
        { { 0, 0, kW, kH }, 0, 0 },
        { { 5, 3, 40, 30 }, 20, 7 },
        { { 0, 0, kW, kH }, -13, 9 },
        { { 0, 0, kW, kH }, 30, -20 },
        { { 2, 2, 30, 30 }, 60, 35 },
    };
    // Both makers share one signature, so the loop runs over function pointers, and the trace text
    // below compares them to name the picture.
    for (auto picture : { randomSurface, runsSurface }) {
        SDL_Surface* source = picture(SDL_PIXELFORMAT_ARGB8888, 1);
        for (const Case& c : cases) {
            for (const Place& p : places) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(p.toX) + "," + std::to_string(p.toY)
                    + (picture == runsSurface ? ", in runs" : ""));
                // Both targets come from seed 2 and start out equal, so any difference afterwards
                // comes from the blits.
                SDL_Surface* ours = picture(SDL_PIXELFORMAT_RGB888, 2);
                SDL_Surface* sdls = picture(SDL_PIXELFORMAT_RGB888, 2);
                blitPart(targetOf(ours), { static_cast<const uint32_t*>(source->pixels), source->pitch / 4, kW, kH }, p.from, p.toX,
                    p.toY, c.mod, c.blend);
                // SDL keeps the blend mode and the mods on the source surface. All of them are set
                // in every round, since the source is shared and would otherwise carry over the
                // previous case.
                SDL_SetSurfaceBlendMode(source, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetSurfaceColorMod(source, c.mod.r, c.mod.g, c.mod.b);
                SDL_SetSurfaceAlphaMod(source, c.mod.a);
                // SDL_BlitSurface takes only the position from the target rectangle and writes the
                // clipped result back into it, so it is built anew for each blit.
                SDL_Rect from { p.from.x, p.from.y, p.from.width, p.from.height }, to { p.toX, p.toY, 0, 0 };
                ASSERT_EQ(SDL_BlitSurface(source, &from, sdls, &to), 0);
                EXPECT_EQ(differingPixels(ours, sdls), 0);
                SDL_FreeSurface(ours);
                SDL_FreeSurface(sdls);
            }
        }
        SDL_FreeSurface(source);
    }
}

// Against SDL's software renderer itself, whose scaled copies go one way inside the target and
// another over its edges.
TEST(PixelBlend, ScaledCopiesMatchSdlsSoftwareRenderer)
{
    struct Case {
        const char* name;
        Rgba mod;
        bool blend;
    };
    const Case cases[] = {
        { "blend", { 255, 255, 255, 255 }, true },
        { "blend, alpha mod", { 255, 255, 255, 142 }, true },
        { "blend, both mods", { 200, 17, 255, 41 }, true },
        { "copy", { 255, 255, 255, 255 }, false },
        { "copy, colour mod", { 128, 250, 3, 255 }, false },
    };
    // The source is always the whole 67x41 picture, so the sizes here set the scale: 65x39 shrinks
    // it slightly both ways, 66x41 only across, and 76x46 enlarges it. With -7 as the left edge
    // and a width of 64, the drawn columns are 0 to 56.
    const PixelRect places[] = {
        { 3, 2, kW - 2, kH - 2 }, // the map's dots: a raster a little larger than drawn
        { 0, 0, kW - 1, kH }, // one way only
        { 10, 5, 23, 17 }, // much smaller
        { 2, 1, kW + 9, kH + 5 }, // larger, over the right and bottom edges
        { -7, 4, kW - 3, kH - 9 }, // over the left edge
        { 20, -11, 31, kH + 3 }, // over the top and bottom
        { 5, 6, 40, 30 },
    };
    SDL_Surface* source = randomSurface(SDL_PIXELFORMAT_ARGB8888, 4);
    for (const Case& c : cases) {
        for (const PixelRect& to : places) {
            SCOPED_TRACE(std::string(c.name) + " onto " + std::to_string(to.x) + "," + std::to_string(to.y) + " "
                + std::to_string(to.width) + "x" + std::to_string(to.height));
            SDL_Surface* ours = randomSurface(SDL_PIXELFORMAT_RGB888, 5);
            SDL_Surface* sdls = randomSurface(SDL_PIXELFORMAT_RGB888, 5);
            blitScaled(targetOf(ours), { static_cast<const uint32_t*>(source->pixels), source->pitch / 4, kW, kH }, to, c.mod, c.blend);
            // The renderer draws straight into sdls and does not own it, so the surface must
            // outlive the renderer and is freed separately.
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdls);
            SDL_Texture* texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
            // Blend mode and mods sit on the texture here, not on the source surface, so the
            // shared source keeps its own settings.
            ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, source->pixels, source->pitch), 0);
            SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetTextureAlphaMod(texture, c.mod.a);
            SDL_Rect rect { to.x, to.y, to.width, to.height };
            ASSERT_EQ(SDL_RenderCopy(r, texture, nullptr, &rect), 0);
            // The renderer may queue its drawing; without the flush the comparison could read
            // pixels that are not drawn yet.
            SDL_RenderFlush(r);
            EXPECT_EQ(differingPixels(ours, sdls), 0);
            // The texture has to go first, since destroying a renderer also destroys its textures.
            SDL_DestroyTexture(texture);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdls);
        }
    }
    SDL_FreeSurface(source);
}

TEST(PixelBlend, TranslucentBoxesMatchSdlsBlendedFill)
{
    // Alphas 1 and 254 sit right beside the two ends, where a shortcut for transparent or opaque
    // colours must not yet apply.
    const Rgba colours[] = { { 143, 211, 244, 130 }, { 0, 0, 0, 1 }, { 255, 255, 255, 254 }, { 229, 176, 49, 64 } };
    // The last two boxes reach past the target: the third leaves columns 0 to 19 over the full
    // height, the fourth the 17 by 11 pixels in the bottom right corner.
    const PixelRect boxes[] = { { 0, 0, kW, kH }, { 3, 5, 21, 17 }, { -10, -10, 30, 100 }, { 50, 30, 100, 100 } };
    for (const Rgba& c : colours) {
        for (const PixelRect& box : boxes) {
            SCOPED_TRACE(std::to_string(c.a) + " at " + std::to_string(box.x) + "," + std::to_string(box.y));
            SDL_Surface* ours = randomSurface(SDL_PIXELFORMAT_RGB888, 3);
            SDL_Surface* sdls = randomSurface(SDL_PIXELFORMAT_RGB888, 3);
            blendBox(targetOf(ours), box, c);
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdls);
            // A new renderer fills without blending, so without this line the box would simply
            // replace the pixels.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_Rect rect { box.x, box.y, box.width, box.height };
            SDL_RenderFillRect(r, &rect);
            SDL_RenderFlush(r);
            EXPECT_EQ(differingPixels(ours, sdls), 0);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdls);
        }
    }
}

TEST(PixelBlend, OpaqueBoxesMatchSdlsFill)
{
    const Rgba colours[] = { { 143, 211, 244, 255 }, { 0, 0, 0, 255 }, { 255, 255, 255, 255 } };
    const PixelRect boxes[] = { { 0, 0, kW, kH }, { 3, 5, 21, 17 }, { -10, -10, 30, 100 }, { 50, 30, 100, 100 } };
    for (const Rgba& c : colours) {
        for (const PixelRect& box : boxes) {
            SCOPED_TRACE(std::to_string(c.r) + " at " + std::to_string(box.x) + "," + std::to_string(box.y));
            SDL_Surface* ours = randomSurface(SDL_PIXELFORMAT_RGB888, 3);
            SDL_Surface* sdls = randomSurface(SDL_PIXELFORMAT_RGB888, 3);
            // fillBox takes a finished pixel value, not an Rgba, so the colour is packed in the
            // target's own format first: 143, 211, 244 becomes 0x8FD3F4.
            fillBox(targetOf(ours), box, SDL_MapRGB(ours->format, c.r, c.g, c.b));
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdls);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_Rect rect { box.x, box.y, box.width, box.height };
            SDL_RenderFillRect(r, &rect);
            SDL_RenderFlush(r);
            EXPECT_EQ(differingPixels(ours, sdls), 0);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdls);
        }
    }
}

} // namespace
} // namespace rt
