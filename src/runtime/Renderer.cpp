#include "Renderer.h"

#include "DrawList.h"
#include "FrameBackdrop.h"
#include "Log.h"
#include "PngFile.h"
#include "MemoryTrim.h"
#include "PixelBlend.h"
#include "RasterParts.h"
#include "Shape.h"
#include "ShapeMask.h"
#include "Stage.h"
#include "SvgImage.h"
#include "SvgRaster.h"
#include "RasterAhead.h"
#include "TextField.h"
#include "TextureCache.h"
#include "TextureTint.h"
#include "TextureUpload.h"
#include "TurnedRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace rt {

namespace {

// Rasterised or dropped before the heap's freed pages go back to the system: half a full-screen
// raster at phone size, or a screen's worth of smaller ones.
constexpr uint64_t kTrimAfterTurnedOverBytes = 2 << 20;
constexpr int kFramesBetweenTrims = 60;

// Turned art that many objects share is gathered even when small (TurnedRaster.h): its pictures
// are kept once for all of them, so memory grows with the turns and not with the objects.
constexpr int kSharedTurnedMinPixels = 1000;

// No rotation or skew (flips allowed): boxes stay boxes.
bool isAxisAligned(const Matrix& m) { return m.b == 0 && m.c == 0; }

// Turns and a uniform scale only: circles stay circles of the same size.
bool isSimilarity(const Matrix& m)
{
    double sx = m.scaleXAbs(), sy = m.scaleYAbs();
    return std::abs(sx - sy) <= 1e-9 * std::max(sx, sy) && std::abs(m.a * m.c + m.b * m.d) <= 1e-9 * sx * sy;
}

// Boxes and blits are placed on the pixel grid by pixelEdge (SvgRaster.h), the rule of SDL's
// triangle path, so they cover exactly the pixels that their two triangles covered.

SDL_BlendMode blendFor(Rgba c) { return c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

} // namespace

struct Renderer::Impl {
    Impl(SDL_Renderer* r, SDL_Surface* target) : renderer(r), givenTarget(target), window(SDL_RenderGetWindow(r)), cache(r), masks(r)
    {
        readable = hasReadableTextures(r);
    }

    SDL_Renderer* renderer;
    SDL_Surface* givenTarget; // the surface a software renderer draws into, when the caller knows it
    SDL_Window* window;
    bool readable = false; // SDL's software renderer: its textures can be read in place
    bool geometryUnscaled = false; // no render scale or viewport offset moves SDL's vertices
    // The target's pixels when this frame can blend onto them directly, else no pixels.
    PixelTarget direct;
    const SDL_PixelFormat* directFormat = nullptr; // of `direct`
    TextureCache cache;
    ShapeMaskCache masks;
    std::vector<SDL_Vertex> scratch;
    std::vector<const DisplayObject*> drawnInOrder; // of the frame being drawn, from its first pass
    std::set<std::string> reportedFailures;
    std::set<std::string> unstretchable; // SVG sources that cannot be rasterised out of proportion
    RasterAhead* ahead = nullptr; // the drawn stage's, during render()

    // The raster made ahead for this frame, else made now.
    MadeRaster svgRaster(const SvgRasterKey& key, const SvgImage& image)
    {
        std::optional<SvgRaster> raster = ahead ? ahead->take(key) : std::nullopt;
        if (!raster)
            raster = rasteriseSvg(key);
        // Art that cannot be stretched falls back to its uniform raster, quietly.
        if (!raster->surface && !raster->rows && !key.stretched)
            reportOnce(image.isMarkup() ? "SVG markup of " + image.name : key.source, raster->error);
        return { raster->surface, std::move(raster->parts), std::move(raster->rows) };
    }
    // Since freed memory was last given back: bytes of rasters and masks made or dropped, frames.
    uint64_t turnedOverSinceTrim = 0;
    int framesSinceTrim = 0;

    FrameBackdrop backdrop;

    // Opaque boxes overwrite without blending; translucent ones blend like the triangles did.
    void fillBox(const Rect& device, Rgba c)
    {
        int l = pixelEdge(device.x), t = pixelEdge(device.y), r = pixelEdge(device.right()), b = pixelEdge(device.bottom());
        if (r <= l || b <= t)
            return;
        SDL_Rect rect { l, t, r - l, b - t };
        if (offTarget(rect) || backdrop.fillOverAll(rect, c))
            return;
        backdrop.wrote(rect);
        SDL_SetRenderDrawBlendMode(renderer, blendFor(c));
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        if (c.a != 255 && direct.pixels) {
            SDL_RenderFlush(renderer);
            blendBox(direct, { rect.x, rect.y, rect.w, rect.h }, c);
            return;
        }
        SDL_RenderFillRect(renderer, &rect);
    }

    void fillTrianglesOf(const Shape& shape, const Shape::Fill& fill, const Matrix& m, Rgba c)
    {
        size_t count = fill.vertexCount - fill.vertexCount % 3;
        if (count == 0)
            return;
        const Point* points = shape.trianglesOf(fill);
        scratch.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Point p = m.apply(points[i]);
            scratch[i] = { { float(p.x), float(p.y) }, { c.r, c.g, c.b, c.a }, { 0, 0 } };
        }
        backdrop.wroteBetween(scratch.data(), count);
        SDL_SetRenderDrawBlendMode(renderer, blendFor(c));
        SDL_RenderGeometry(renderer, nullptr, scratch.data(), int(count), nullptr, 0);
    }

    // A rounded box (rounded rectangle, circle, ellipse) from its anti-aliased mask, colour-modded
    // with the fill's colour. Unturned, or a circle under any turn, it is one blit placed on the
    // pixel grid; otherwise the mask is mapped onto the turned box.
    void drawRoundedBox(const Shape::Fill& fill, const Matrix& m, Rgba c)
    {
        double sx = m.scaleXAbs(), sy = m.scaleYAbs();
        if (sx <= 0 || sy <= 0 || fill.box.isEmpty())
            return;
        MaskKey key = MaskKey::of({ fill.box.width * sx, fill.box.height * sy, fill.radiusX * sx, fill.radiusY * sy });
        int maskW = 0, maskH = 0;
        SDL_Texture* mask = masks.get(key, &maskW, &maskH);
        if (!mask)
            return;
        bool circle = fill.box.width == fill.box.height && fill.radiusX * 2 >= fill.box.width && fill.radiusY * 2 >= fill.box.height;
        if (isAxisAligned(m) || (circle && isSimilarity(m))) {
            Point centre = m.apply(Point { fill.box.x + fill.box.width / 2, fill.box.y + fill.box.height / 2 });
            MaskShape snapped = key.shape();
            SDL_Rect dst { pixelEdge(centre.x - snapped.width / 2) - kMaskPadding, pixelEdge(centre.y - snapped.height / 2) - kMaskPadding,
                maskW, maskH };
            blitAt(mask, maskW, maskH, dst.x, dst.y, { c.r, c.g, c.b, c.a }, nullptr);
            return;
        }
        Rect local { fill.box.x - kMaskPadding / sx, fill.box.y - kMaskPadding / sy, maskW / sx, maskH / sy };
        drawQuad(mask, local, m, { c.r, c.g, c.b, c.a });
    }

    // The target's size, known for the frame being drawn (0 when unknown: nothing is culled).
    int targetW = 0, targetH = 0;

    void findDirectTarget()
    {
        direct = {};
        float scaleX = 0, scaleY = 0;
        SDL_Rect viewport {};
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        SDL_RenderGetViewport(renderer, &viewport);
        geometryUnscaled = scaleX == 1 && scaleY == 1 && viewport.x == 0 && viewport.y == 0;
        // Blends without mods follow SDL's MMX blitter, which only x86-64 builds of SDL always use.
#if defined(__x86_64__)
        if (!readable || targetW <= 0 || SDL_GetRenderTarget(renderer))
            return;
        // The software renderer of a window draws into the window's surface.
        SDL_Surface* s = givenTarget ? givenTarget : window ? SDL_GetWindowSurface(window) : nullptr;
        if (s && s->format->format == SDL_PIXELFORMAT_RGB888 && s->w == targetW && s->h == targetH && !SDL_MUSTLOCK(s))
        {
            direct = { static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h };
            directFormat = s->format;
        }
#endif
    }

    bool offTarget(const SDL_Rect& r) const
    {
        return targetW > 0 && (r.x >= targetW || r.y >= targetH || r.x + r.w <= 0 || r.y + r.h <= 0);
    }

    // A texture over `local`: one blit when the matrix only moves and scales it, else two
    // triangles. The colour is the multiply pass's mod. A copy at the raster's own size goes part
    // by part (RasterParts.h): transparent parts are skipped, and opaque ones at full alpha
    // replace what lies beneath, so they are copied without blending (the same pixels, faster).
    void drawTexture(SDL_Texture* texture, int textureW, int textureH, const Rect& local, const Matrix& m, SDL_Color color,
        const RasterParts* parts = nullptr)
    {
        if (!isAxisAligned(m) || m.a <= 0 || m.d <= 0) {
            if (!blitMirrored(texture, textureW, textureH, local, m, color))
                drawQuad(texture, local, m, color);
            return;
        }
        int l = pixelEdge(m.a * local.x + m.tx), t = pixelEdge(m.d * local.y + m.ty);
        int w = pixelEdge(m.a * local.right() + m.tx) - l, h = pixelEdge(m.d * local.bottom() + m.ty) - t;
        // A texture made for this size is copied pixel for pixel, not stretched by a pixel that
        // rounding the edges added or lost.
        if (std::abs(w - textureW) <= 1)
            w = textureW;
        if (std::abs(h - textureH) <= 1)
            h = textureH;
        SDL_Rect dst { l, t, w, h };
        if (w <= 0 || h <= 0 || offTarget(dst))
            return;
        if (w == textureW && h == textureH) {
            blitAt(texture, textureW, textureH, l, t, color, parts);
            return;
        }
        backdrop.wrote(dst);
        const SDL_BlendMode mode = baseBlendMode(texture);
        const bool mayReplace = mode == SDL_BLENDMODE_BLEND && color.a == 255;
        const bool blend = !(parts && parts->wholeOpaque && mayReplace);
        // On the software renderer the stretch is done here too, with SDL's own picks and
        // arithmetic: its scaled blitters go pixel by pixel, with a division for each channel.
        if (direct.pixels && mode == SDL_BLENDMODE_BLEND) {
            const void* pixels = nullptr;
            int pitch = 0;
            SDL_RenderFlush(renderer);
            if (lockTextureForReading(texture, &pixels, &pitch)) {
                blitScaled(direct, { static_cast<const uint32_t*>(pixels), pitch / 4, textureW, textureH }, { l, t, w, h },
                    { color.r, color.g, color.b, color.a }, blend);
                unlockTexture(texture);
                return;
            }
        }
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_SetTextureBlendMode(texture, blend ? mode : SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
    }

    // How a texture blends when nothing is known of its parts: additively (the white copies of
    // the offset pass) or normally.
    static SDL_BlendMode baseBlendMode(SDL_Texture* texture)
    {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (SDL_GetTextureBlendMode(texture, &mode) != 0 || mode == SDL_BLENDMODE_NONE)
            mode = SDL_BLENDMODE_BLEND; // a part copied earlier may have left it opaque
        return mode;
    }

    // A texture at its own size with its top left at (x, y), part by part when its parts are
    // known (RasterParts.h): transparent parts are skipped, and opaque ones at full alpha replace
    // what lies beneath, so they are copied without blending. On the software renderer the
    // blending is done here, on the target's pixels, with SDL's own arithmetic (PixelBlend.h).
    void blitAt(SDL_Texture* texture, int textureW, int textureH, int x, int y, SDL_Color color, const RasterParts* parts)
    {
        backdrop.wrote({ x, y, textureW, textureH });
        const SDL_BlendMode mode = baseBlendMode(texture);
        const bool mayReplace = mode == SDL_BLENDMODE_BLEND && color.a == 255;
        const RasterPart whole { 0, 0, textureW, textureH, parts && parts->wholeOpaque };
        const RasterPart* first = parts ? parts->parts.data() : &whole;
        const RasterPart* last = parts ? first + parts->parts.size() : &whole + 1;
        const void* pixels = nullptr;
        int pitch = 0;
        if (direct.pixels && mode == SDL_BLENDMODE_BLEND) {
            SDL_RenderFlush(renderer);
            if (lockTextureForReading(texture, &pixels, &pitch)) {
                const PixelSource source { static_cast<const uint32_t*>(pixels), pitch / 4, textureW, textureH };
                const Rgba mod { color.r, color.g, color.b, color.a };
                for (const RasterPart* part = first; part != last; ++part)
                    blitPart(direct, source, { part->x, part->y, part->width, part->height }, x + part->x, y + part->y, mod,
                        !(part->opaque && mayReplace));
                unlockTexture(texture);
                return;
            }
        }
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        for (const RasterPart* part = first; part != last; ++part) {
            SDL_Rect to { x + part->x, y + part->y, part->width, part->height };
            if (offTarget(to))
                continue;
            SDL_Rect from { part->x, part->y, part->width, part->height };
            SDL_SetTextureBlendMode(texture, part->opaque && mayReplace ? SDL_BLENDMODE_NONE : mode);
            SDL_RenderCopy(renderer, texture, &from, &to);
        }
    }

    // A texture mirrored along one axis or both (a negative scale, a half turn), onto the target's
    // pixels with the pixels that drawQuad's triangles gave. SDL_RenderGeometry turns a rectangle
    // of two triangles into a copy when it is unmirrored or mirrored both ways (a flipped
    // SDL_RenderCopyEx); mirrored one way, its triangle blitter draws it (PixelBlend.h has both).
    // False when the corners make no such rectangle, or the blend is not our own to do.
    bool blitMirrored(SDL_Texture* texture, int textureW, int textureH, const Rect& local, const Matrix& m, SDL_Color color)
    {
        if (!direct.pixels || baseBlendMode(texture) != SDL_BLENDMODE_BLEND)
            return false;
        // The corners as drawQuad gives them to SDL.
        const Point corners[4] = { { local.x, local.y }, { local.right(), local.y }, { local.right(), local.bottom() },
            { local.x, local.bottom() } };
        SDL_FPoint v[4];
        for (int i = 0; i < 4; ++i) {
            const Point p = m.apply(corners[i]);
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
            v[i] = { float(p.x), float(p.y) };
        }
        if (v[0].y != v[1].y || v[1].x != v[2].x || v[2].y != v[3].y || v[3].x != v[0].x || v[0].x == v[1].x || v[0].y == v[3].y)
            return false;
        const bool mirrorX = v[1].x < v[0].x, mirrorY = v[3].y < v[0].y;
        if (!mirrorX && !mirrorY)
            return false;
        const float left = std::min(v[0].x, v[1].x), right = std::max(v[0].x, v[1].x);
        const float top = std::min(v[0].y, v[3].y), bottom = std::max(v[0].y, v[3].y);
        // SDL cuts the triangles' corners towards zero; the copy's top left and its size.
        const bool copy = mirrorX && mirrorY;
        const int x0 = pixelEdge(left), y0 = pixelEdge(top);
        const SDL_Rect dst { x0, y0, copy ? pixelEdge(right - left) : pixelEdge(right) - x0, copy ? pixelEdge(bottom - top) : pixelEdge(bottom) - y0 };
        if (dst.w <= 0 || dst.h <= 0 || offTarget(dst))
            return true;
        backdrop.wrote(dst);
        SDL_RenderFlush(renderer);
        const void* pixels = nullptr;
        int pitch = 0;
        if (!lockTextureForReading(texture, &pixels, &pitch))
            return false;
        const PixelSource source { static_cast<const uint32_t*>(pixels), pitch / 4, textureW, textureH };
        const Rgba mod { color.r, color.g, color.b, color.a };
        if (copy)
            blitMirroredCopy(direct, source, { dst.x, dst.y, dst.w, dst.h }, mod);
        else
            blitAsTriangles(direct, source, { dst.x, dst.y, dst.w, dst.h }, mirrorX, mirrorY, mod);
        unlockTexture(texture);
        return true;
    }

    void drawQuad(SDL_Texture* texture, const Rect& local, const Matrix& m, SDL_Color color)
    {
        // The geometry path modulates by the vertex colours alone.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        if (SDL_BlendMode mode; SDL_GetTextureBlendMode(texture, &mode) == 0 && mode == SDL_BLENDMODE_NONE)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND); // an earlier copy may have left parts opaque
        Point corners[4] = { { local.x, local.y }, { local.right(), local.y }, { local.right(), local.bottom() },
            { local.x, local.bottom() } };
        const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            Point p = m.apply(corners[i]);
            v[i] = { { float(p.x), float(p.y) }, color, uv[i] };
        }
        backdrop.wroteBetween(v, 4);
        static const int indices[6] = { 0, 1, 2, 0, 2, 3 };
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    }

    // A turned texture from the texels SDL's triangles would put on each pixel (TurnedRaster.h),
    // part by part as blitAt draws: the same pixels; false when it is left to SDL.
    bool drawTurned(CachedTexture& entry, const Rect& local, const Matrix& m, SDL_Color color)
    {
        if (!direct.pixels || !geometryUnscaled)
            return false;
        // The corners as drawQuad hands them to SDL.
        const Point corners[4] = { { local.x, local.y }, { local.right(), local.y }, { local.right(), local.bottom() },
            { local.x, local.bottom() } };
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            Point p = m.apply(corners[i]);
            xs[i] = float(p.x);
            ys[i] = float(p.y);
        }
        std::optional<TurnedCorners> cut = TurnedCorners::of(xs, ys);
        if (!cut)
            return false;
        const void* pixels = nullptr;
        int pitch = 0;
        if (!lockTextureForReading(entry.texture, &pixels, &pitch))
            return false;
        const TurnedRaster& turned
            = entry.shared ? entry.shared->turned.get(*cut, { static_cast<const uint32_t*>(pixels), pitch / 4, entry.width, entry.height }, kSharedTurnedMinPixels)
                           : entry.turned.get(*cut, { static_cast<const uint32_t*>(pixels), pitch / 4, entry.width, entry.height });
        unlockTexture(entry.texture);
        if (!turned.gathered)
            return false;
        backdrop.wrote({ cut->left() + turned.offsetX, cut->top() + turned.offsetY, turned.width, turned.height });
        SDL_RenderFlush(renderer);
        turned.draw(direct, *cut, { color.r, color.g, color.b, color.a });
        return true;
    }

    // Draws a cached texture over `local` with the exact tint c * m + o (see TextureTint.h). The
    // mods go into the vertex colours: SDL_RenderGeometry modulates by those, not by the texture's
    // own colour mod.
    void drawTinted(CachedTexture& entry, const Rect& local, const Matrix& m, const ColorTransform& ct,
        const Rasterise& rasterise)
    {
        if (!entry.drawable())
            return;
        TextureTint tint = TextureTint::plan(ct);
        if (tint.modA == 0)
            return;
        if (entry.rows && tint.mode == TextureTint::Mode::Multiply
            && drawRows(entry, local, m, { tint.modR, tint.modG, tint.modB, tint.modA }))
            return;
        if (!cache.textureOf(entry))
            return;
        int w = entry.width, h = entry.height;
        if (tint.mode == TextureTint::Mode::Cpu) {
            if (SDL_Texture* t = cache.tintedCopy(entry, tint.baked, rasterise))
                drawTexture(t, w, h, local, m, { 255, 255, 255, tint.modA }, &entry.tintedParts);
            return;
        }
        const SDL_Color mod { tint.modR, tint.modG, tint.modB, tint.modA };
        if (isAxisAligned(m) || !drawTurned(entry, local, m, mod))
            drawTexture(entry.texture, w, h, local, m, mod, &entry.parts);
        if (tint.mode == TextureTint::Mode::MultiplyAdd)
            if (SDL_Texture* white = cache.whiteCopy(entry, rasterise))
                drawTexture(white, w, h, local, m, { tint.addR, tint.addG, tint.addB, tint.modA }, &entry.parts);
    }

    // Art held as rows of one colour (RowUniformRaster.h) where drawTexture would copy its raster
    // upright at its own size onto the target's pixels (blitAt): each row is made in full and
    // blitted as blitAt blits that row of the texture, so the pixels are the same. False where it
    // would go another way (stretched, turned, mirrored, SDL drawing), which needs the texture.
    bool drawRows(const CachedTexture& entry, const Rect& local, const Matrix& m, SDL_Color color)
    {
        if (!direct.pixels || !isAxisAligned(m) || m.a <= 0 || m.d <= 0)
            return false;
        // Placed as drawTexture places a texture.
        const int l = pixelEdge(m.a * local.x + m.tx), t = pixelEdge(m.d * local.y + m.ty);
        int w = pixelEdge(m.a * local.right() + m.tx) - l, h = pixelEdge(m.d * local.bottom() + m.ty) - t;
        if (std::abs(w - entry.width) <= 1)
            w = entry.width;
        if (std::abs(h - entry.height) <= 1)
            h = entry.height;
        if (w != entry.width || h != entry.height)
            return false;
        if (offTarget({ l, t, w, h }))
            return true;
        backdrop.wrote({ l, t, w, h });
        SDL_RenderFlush(renderer);
        const RowRaster& rows = *entry.rows;
        rowScratch.resize(size_t(rows.width));
        const PixelSource row { rowScratch.data(), rows.width, rows.width, 1 };
        const Rgba mod { color.r, color.g, color.b, color.a };
        const bool mayReplace = color.a == 255;
        int expanded = -1; // the row in rowScratch
        for (const RasterPart& part : entry.parts.parts) {
            const int first = std::max(part.y, -t), last = std::min(part.y + part.height, targetH - t);
            for (int y = first; y < last; ++y) {
                if (expanded < 0 || !rows.sameRows(y, expanded))
                    rows.expandRow(expanded = y, rowScratch.data());
                blitPart(direct, row, { part.x, 0, part.width, 1 }, l + part.x, t + y, mod, !(part.opaque && mayReplace));
            }
        }
        return true;
    }
    std::vector<uint32_t> rowScratch;

    // The rasters drawSvg draws `image` from under `m` (SvgRaster.h): a stretched raster it holds
    // keeps serving while its size stays within a pixel of it, and art that cannot be stretched
    // takes its uniform raster.
    std::optional<SvgRasterPlan> svgPlan(const SvgImage& image, const Matrix& m) const
    {
        std::optional<PixelSize> heldStretched;
        if (const CachedTexture* held = cache.held(image, image.version()); held && held->key.b < 0)
            heldStretched = PixelSize { held->key.a, -held->key.b };
        std::optional<SvgRasterPlan> plan = svgRasterPlan(image, m, targetW, targetH, heldStretched);
        if (plan && plan->stretched && unstretchable.count(image.source()))
            plan->stretched.reset();
        return plan;
    }

    // A negative height keeps stretched rasters apart from the uniformly scaled ones of the same size.
    static RasterKey cacheKeyOf(const SvgRasterKey& key) { return { key.width, key.stretched ? -key.height : key.height }; }

    // Whether drawing the image writes every pixel of the target opaquely: its raster (the one
    // drawSvg will draw from, already made) is opaque throughout, drawn upright at full alpha over
    // the whole target. Then nothing drawn before it can show (a page over the map).
    bool opaqueArtCovers(const SvgImage& image, const Matrix& m, const ColorTransform& ct) const
    {
        if (!isAxisAligned(m) || m.a <= 0 || m.d <= 0 || targetW <= 0 || targetH <= 0)
            return false;
        const TextureTint tint = TextureTint::plan(ct);
        if (tint.mode == TextureTint::Mode::Cpu || tint.modA != 255)
            return false;
        const std::optional<SvgRasterPlan> plan = svgPlan(image, m);
        if (!plan)
            return false;
        const RasterKey key = cacheKeyOf(plan->stretched ? *plan->stretched : plan->uniform);
        const CachedTexture* held = cache.held(image, image.version());
        if (!held || !(held->key == key) || !held->shared || !held->drawable() || !held->parts.wholeOpaque)
            return false;
        // Where drawTexture puts it.
        const Rect box = image.contentBounds();
        const int l = pixelEdge(m.a * box.x + m.tx), t = pixelEdge(m.d * box.y + m.ty);
        int w = pixelEdge(m.a * box.right() + m.tx) - l, h = pixelEdge(m.d * box.bottom() + m.ty) - t;
        if (std::abs(w - held->width) <= 1)
            w = held->width;
        if (std::abs(h - held->height) <= 1)
            h = held->height;
        return l <= 0 && t <= 0 && l + w >= targetW && t + h >= targetH;
    }

    void reportOnce(const std::string& what, const std::string& detail)
    {
        if (reportedFailures.insert(what).second)
            devLog("renderer: " + what + ": " + detail);
    }
};

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* target) : m_impl(std::make_unique<Impl>(renderer, target))
{
    SDL_assert(renderer && "Renderer needs an SDL_Renderer");
}

Renderer::~Renderer() = default;

namespace {

// Whether the shape's first fill is an opaque box over every pixel of a w x h target: then nothing
// drawn before it can show.
bool coversTarget(const DisplayObject& o, const Matrix& m, const ColorTransform& ct, int w, int h)
{
    const auto* shape = dynamic_cast<const Shape*>(&o);
    if (!shape || shape->fills().empty() || !isAxisAligned(m))
        return false;
    const Shape::Fill& fill = shape->fills().front();
    if (fill.kind != Shape::FillKind::Box || ct.apply(rgbaFromHex(fill.color, fill.alpha)).a != 255)
        return false;
    const Rect box = m.apply(fill.box);
    return pixelEdge(box.x) <= 0 && pixelEdge(box.y) <= 0 && pixelEdge(box.right()) >= w && pixelEdge(box.bottom()) >= h;
}

// The rows an opaque box fill of the shape writes over the whole width of a w x h target (as
// fillBox places it), or an empty range.
void addRowsFilled(const DisplayObject& o, const Matrix& m, const ColorTransform& ct, int w, int h,
    std::vector<std::pair<int, int>>& rows)
{
    const auto* shape = dynamic_cast<const Shape*>(&o);
    if (!shape || !isAxisAligned(m))
        return;
    for (const Shape::Fill& fill : shape->fills()) {
        if (fill.kind != Shape::FillKind::Box || ct.apply(rgbaFromHex(fill.color, fill.alpha)).a != 255)
            continue;
        const Rect box = m.apply(fill.box);
        const int top = std::max(pixelEdge(box.y), 0), bottom = std::min(pixelEdge(box.bottom()), h);
        if (pixelEdge(box.x) <= 0 && pixelEdge(box.right()) >= w && top < bottom)
            rows.push_back({ top, bottom });
    }
}

// Sorted, with overlapping and touching ranges joined.
void mergeRows(std::vector<std::pair<int, int>>& rows)
{
    std::sort(rows.begin(), rows.end());
    size_t n = 0;
    for (const auto& r : rows) {
        if (n > 0 && r.first <= rows[n - 1].second)
            rows[n - 1].second = std::max(rows[n - 1].second, r.second);
        else
            rows[n++] = r;
    }
    rows.resize(n);
}

// Every text field and SVG image of `root`'s subtree with its global matrix were `root` shown
// under `parent`: the root's own visibility is left aside, its descendants' counts as in drawing.
template <class VisitText, class VisitArt>
void walkTextsAndArt(const DisplayObject& o, const Matrix& parent, bool isRoot, VisitText& visitText, VisitArt& visitArt)
{
    if ((!isRoot && !o.visible) || o.alpha <= 0)
        return;
    const Matrix m = parent * o.localMatrix();
    if (const auto* field = dynamic_cast<const TextField*>(&o))
        visitText(*field, m);
    else if (const auto* art = dynamic_cast<const SvgImage*>(&o))
        visitArt(*art, m);
    for (auto& c : o.children())
        walkTextsAndArt(*c, m, false, visitText, visitArt);
}

} // namespace

void Renderer::render(const Stage& stage)
{
    // What lies under the top-most opaque full-target box or art is never seen (a message over
    // the map, a round's background over the screen it came from, a page over the map): drawing
    // starts there, and the clear is left out, since it writes every pixel.
    const uint64_t rasterisedBefore = m_impl->cache.rasterizations(), masksBefore = m_impl->masks.rasterizations();
    int w = 0, h = 0;
    size_t index = 0, cover = 0;
    bool covered = false;
    if (SDL_GetRendererOutputSize(m_impl->renderer, &w, &h) != 0)
        w = h = 0;
    m_impl->targetW = w;
    m_impl->targetH = h;
    m_impl->findDirectTarget();
    m_impl->backdrop.setTarget(m_impl->renderer, m_impl->direct, m_impl->directFormat, w, h);
    RasterAhead& ahead = stage.rastersAhead();
    m_impl->ahead = &ahead;
    ahead.dropHeld([this](const SvgRasterKey& key) { return m_impl->cache.holdsShared(key.source, Impl::cacheKeyOf(key)); });
    // Opaque boxes over the whole width, with where they come in the drawing order.
    std::vector<std::pair<size_t, std::pair<int, int>>> rowBoxes;
    std::vector<const DisplayObject*>& drawnInOrder = m_impl->drawnInOrder;
    drawnInOrder.clear();
    std::vector<std::pair<int, int>>& rows = m_impl->backdrop.rowsFilledLater();
    rows.clear();
    if (w > 0 && h > 0) {
        forEachDrawn(stage, [&](const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
            const auto* art = dynamic_cast<const SvgImage*>(&o);
            if (coversTarget(o, m, ct, w, h) || (art && m_impl->opaqueArtCovers(*art, m, ct))) {
                cover = index;
                covered = true;
            }
            if (m_impl->direct.pixels) {
                addRowsFilled(o, m, ct, w, h, rows);
                for (const auto& r : rows)
                    rowBoxes.push_back({ index, r });
                rows.clear();
            }
            drawnInOrder.push_back(&o);
            ++index;
        });
    }
    // What a cover hides stays on the stage, and shows again as it was once the cover goes (the
    // map under the menu): it keeps its textures meanwhile, or that frame would make them all anew.
    for (size_t i = 0; i < cover; ++i)
        m_impl->cache.keep(*drawnInOrder[i]);
    // Only what is drawn: from the top-most box over all on.
    for (const auto& [at, r] : rowBoxes)
        if (at >= cover)
            rows.push_back(r);
    mergeRows(rows);
    m_impl->backdrop.reset();
    if (!covered) {
        uint32_t bg = stage.backgroundColor;
        m_impl->backdrop.start({ uint8_t((bg >> 16) & 0xFF), uint8_t((bg >> 8) & 0xFF), uint8_t(bg & 0xFF), 255 });
        if (!m_impl->direct.pixels)
            m_impl->backdrop.flushClear();
    }
    drawDisplayList(stage, *this, cover);
    m_impl->backdrop.flushClear();
    m_impl->ahead = nullptr;
    ahead.endFrame();
    const bool listChanged = stage.takeTextsAheadChanged();
    rasteriseTextsAhead(stage,
        !listChanged && m_impl->cache.rasterizations() == rasterisedBefore && m_impl->masks.rasterizations() == masksBefore);
    m_impl->cache.endFrame();
    m_impl->masks.endFrame();
    FontLibrary::endFrame();
    // Rasters are freed once uploaded, and a screen's textures and masks go a while after the
    // screen: the heap is left full of holes that the process keeps. Once much has turned over,
    // the freed pages go back to the system in the next frame that rasterises nothing (never a
    // first frame, which is slow enough), at most every kFramesBetweenTrims frames.
    Impl& impl = *m_impl;
    impl.turnedOverSinceTrim += impl.cache.takeTurnedOverBytes() + impl.masks.takeTurnedOverBytes();
    ++impl.framesSinceTrim;
    const bool rasterised = impl.cache.rasterizations() != rasterisedBefore || impl.masks.rasterizations() != masksBefore;
    if (impl.turnedOverSinceTrim >= kTrimAfterTurnedOverBytes && !rasterised && impl.framesSinceTrim >= kFramesBetweenTrims) {
        impl.turnedOverSinceTrim = 0;
        impl.framesSinceTrim = 0;
        giveBackFreedMemory();
    }
}

void Renderer::rasteriseTextsAhead(const Stage& stage, bool mayRasterise)
{
    // The texts already held are kept as if drawn; of the others, one is rasterised, and only
    // when the frame rasterised nothing else, so a busy frame gets no busier. Which one and when
    // follows from the frames drawn alone, never from the clock.
    for (const std::weak_ptr<const DisplayObject>& weak : stage.textsAhead()) {
        const std::shared_ptr<const DisplayObject> root = weak.lock();
        if (!root || !root->parent())
            continue;
        auto visit = [&](const TextField& field, const Matrix& m) {
            const int scaleKey = rasterScaleKey(field, m);
            if (scaleKey <= 0)
                return;
            const RasterKey key { scaleKey, 0 };
            const CachedTexture* held = m_impl->cache.held(field, field.version());
            if (!(held && held->key == key) && !mayRasterise)
                return;
            if (!(held && held->key == key))
                mayRasterise = false;
            const double scale = scaleKey / kRasterScaleSteps;
            m_impl->cache.get(field, field.version(), key, [&] { return field.renderSurface(scale); });
        };
        // Their art keeps the shared rasters that are held (the kinds of dot and star other
        // segments showed), which would go after a while undrawn and be made again in the frame
        // the segment comes in; the art not held the workers make (Stage::prepareArt).
        auto keepArt = [&](const SvgImage& image, const Matrix& m) {
            const std::optional<SvgRasterPlan> plan = m_impl->svgPlan(image, m);
            if (!plan || plan->stretched)
                return;
            const RasterKey key = Impl::cacheKeyOf(plan->uniform);
            if (!m_impl->cache.holdsShared(image.source(), key))
                return;
            m_impl->cache.getShared(image, image.version(), key, image.source(), [&] { return m_impl->svgRaster(plan->uniform, image); });
        };
        walkTextsAndArt(*root, root->parent()->globalMatrix(), true, visit, keepArt);
    }
}

bool Renderer::savePng(const std::string& path)
{
    SDL_Renderer* r = m_impl->renderer;
    int w = 0, h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(r))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(r, &w, &h);
    if (w <= 0 || h <= 0)
        return false;
    // Without alpha: the stage is opaque, and the blender's rounding of the target's alpha would
    // otherwise leave translucent pixels in the file.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        return false;
    SDL_Rect all { 0, 0, w, h };
    bool ok = SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) == 0
        && rt::savePng(surface, path);
    if (!ok)
        devLog("renderer: cannot save " + path + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

void Renderer::fillTriangles(const Vertex* vertices, size_t count)
{
    if (count < 3)
        return;
    auto& out = m_impl->scratch;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        out[i] = { { float(v.position.x), float(v.position.y) }, { v.color.r, v.color.g, v.color.b, v.color.a }, { 0, 0 } };
    }
    m_impl->backdrop.wroteBetween(out.data(), count);
    SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_impl->renderer, nullptr, out.data(), int(count - count % 3), nullptr, 0);
}

void Renderer::drawShape(const Shape& shape, const Matrix& global, const ColorTransform& ct)
{
    for (const Shape::Fill& fill : shape.fills()) {
        Rgba c = ct.apply(rgbaFromHex(fill.color, fill.alpha));
        if (c.a == 0)
            continue;
        switch (fill.kind) {
        case Shape::FillKind::Box:
            if (isAxisAligned(global)) {
                m_impl->fillBox(global.apply(fill.box), c);
                continue;
            }
            break;
        case Shape::FillKind::RoundedBox:
            m_impl->drawRoundedBox(fill, global, c);
            continue;
        case Shape::FillKind::Polygon:
            break;
        }
        m_impl->fillTrianglesOf(shape, fill, global, c);
    }
}

void Renderer::drawText(const TextField& field, const Matrix& global, const ColorTransform& ct)
{
    int scaleKey = rasterScaleKey(field, global);
    if (scaleKey <= 0)
        return;
    double scale = scaleKey / kRasterScaleSteps;
    const Rasterise rasterise = [&] { return field.renderSurface(scale); };
    CachedTexture& entry = m_impl->cache.get(field, field.version(), { scaleKey, 0 }, rasterise);
    if (!entry.texture)
        return;
    // The raster may be a pixel larger than the box; map its pixels back at the raster scale so
    // the glyphs are not stretched.
    Rect box = field.contentBounds();
    Rect local { box.x, box.y, entry.width / scale, entry.height / scale };
    m_impl->drawTinted(entry, local, global, ct, rasterise);
}

bool Renderer::drawSvgStretched(const SvgImage& image, const Matrix& m, const ColorTransform& ct, const SvgRasterKey& key)
{
    const Rasterise rasterise = [&] { return m_impl->svgRaster(key, image); };
    CachedTexture& entry = m_impl->cache.getShared(image, image.version(), Impl::cacheKeyOf(key), image.source(), rasterise);
    if (!entry.drawable() || entry.width != key.width || entry.height != key.height) {
        // Art without a viewBox (or unreadable) takes the uniform raster from now on.
        m_impl->unstretchable.insert(image.source());
        return false;
    }
    m_impl->drawTinted(entry, image.contentBounds(), m, ct, rasterise);
    return true;
}

void Renderer::drawSvg(const SvgImage& image, const Matrix& global, const ColorTransform& ct)
{
    std::optional<SvgRasterPlan> plan = m_impl->svgPlan(image, global);
    if (!plan)
        return;
    if (plan->stretched && drawSvgStretched(image, global, ct, *plan->stretched))
        return;
    // Every image of one file (or markup) at one size shows the same pixels: one raster for all.
    const SvgRasterKey& key = plan->uniform;
    const Rasterise rasterise = [&] { return m_impl->svgRaster(key, image); };
    CachedTexture& entry = m_impl->cache.getShared(image, image.version(), Impl::cacheKeyOf(key), image.source(), rasterise);
    m_impl->drawTinted(entry, image.contentBounds(), global, ct, rasterise);
}

size_t Renderer::cachedTextureCount() const { return m_impl->cache.size(); }
size_t Renderer::cachedMaskCount() const { return m_impl->masks.size(); }
uint64_t Renderer::rasterizationCount() const { return m_impl->cache.rasterizations(); }
void Renderer::setMaxIdleFrames(int frames)
{
    m_impl->cache.maxIdleFrames = frames;
    m_impl->masks.maxIdleFrames = frames;
}

} // namespace rt
