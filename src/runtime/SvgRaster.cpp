#include "SvgRaster.h"

#include "DisplayObject.h"
#include "RowUniformRaster.h"
#include "SvgImage.h"
#include "SvgStretch.h"

#include <SDL.h>
#include <nanosvg.h>
#include <nanosvgrast.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace rt {

namespace {

bool isMarkup(const std::string& source) { return !source.empty() && source[0] == '<'; }

// The markup of `source`, a file path or markup itself; nothing (SDL's error says why) for a file
// that cannot be read.
std::optional<std::string> markupOf(const std::string& source)
{
    if (isMarkup(source))
        return source;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        SDL_SetError("Couldn't open %s", source.c_str());
        return std::nullopt;
    }
    return std::string { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// What SDL_image's IMG_LoadSizedSVG_RW makes of `markup`, step for step through the same nanosvg,
// fitted into width x height (svgFitScale): the rows of art whose rows are each one colour, else
// a surface (null with SDL's error set when it fails).
struct Made {
    std::shared_ptr<const RowRaster> rows;
    SDL_Surface* surface = nullptr;
};

Made rasteriseMarkup(std::string markup, int width, int height)
{
    NSVGimage* image = nsvgParse(markup.data(), "px", 96.0f); // parses in place
    if (!image || image->width <= 0.0f || image->height <= 0.0f) {
        if (image)
            nsvgDelete(image);
        SDL_SetError("Couldn't parse SVG image");
        return {};
    }
    const float scale = svgFitScale(*image, width, height);
    Made made { rasteriseRowUniform(*image, scale) };
    if (!made.rows) {
        if (NSVGrasterizer* rasterizer = nsvgCreateRasterizer()) {
            made.surface = SDL_CreateRGBSurfaceWithFormat(0, int(SDL_ceilf(image->width * scale)),
                int(SDL_ceilf(image->height * scale)), 32, SDL_PIXELFORMAT_RGBA32);
            if (made.surface)
                nsvgRasterize(rasterizer, image, 0.0f, 0.0f, scale, static_cast<unsigned char*>(made.surface->pixels),
                    made.surface->w, made.surface->h, made.surface->pitch);
            nsvgDeleteRasterizer(rasterizer);
        } else {
            SDL_SetError("Couldn't create SVG rasterizer");
        }
    }
    nsvgDelete(image);
    return made;
}

int rasterSide(double designSide, double scale)
{
    return std::clamp(int(std::ceil(designSide * scale - 1e-6)), 1, kMaxRasterSide);
}

double largerScale(const Matrix& m) { return std::max(m.scaleXAbs(), m.scaleYAbs()); }

} // namespace

SvgRaster rasteriseSvg(const SvgRasterKey& key)
{
    const std::string& src = key.source;
    std::shared_ptr<const RowRaster> rows;
    SDL_Surface* s = nullptr;
    if (std::optional<std::string> markup = markupOf(src)) {
        if (key.stretched)
            markup = stretchedSvg(*markup, key.width, key.height); // the markup already at its size
        if (markup) {
            Made made = key.stretched ? rasteriseMarkup(std::move(*markup), 0, 0)
                                      : rasteriseMarkup(std::move(*markup), key.width, key.height);
            rows = std::move(made.rows);
            s = made.surface;
        } else {
            SDL_SetError("no root <svg> element with a viewBox");
        }
    }
    SvgRaster out;
    if (rows) {
        // Opaque throughout: one opaque part, known without looking through its pixels. A
        // half-covered last row (art fitted to a height it does not divide) is translucent.
        out.parts = rows->opaque ? RasterParts { { RasterPart { 0, 0, rows->width, rows->height, true } }, true } : RasterParts::of(*rows);
        out.rows = std::move(rows);
        return out;
    }
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    if (!s)
        out.error = SDL_GetError(); // SDL keeps one error text per thread
    out.surface = s;
    out.parts = RasterParts::of(s);
    return out;
}

int rasterScaleKey(const DisplayObject& object, const Matrix& global)
{
    double held = 1;
    for (const DisplayObject* o = &object; o; o = o->parent()) {
        if (o->rasterScale <= 0)
            continue;
        const double own = std::max(std::abs(o->scaleX), std::abs(o->scaleY));
        if (own <= 0)
            return 0;
        held *= o->rasterScale / own;
    }
    return int(std::lround(largerScale(global) * held * kRasterScaleSteps));
}

std::optional<SvgRasterPlan> svgRasterPlan(const SvgImage& image, const Matrix& m, int targetW, int targetH,
    std::optional<PixelSize> heldStretched)
{
    const int scaleKey = rasterScaleKey(image, m);
    if (scaleKey <= 0 || image.designWidth() <= 0 || image.designHeight() <= 0)
        return std::nullopt;
    const double scale = scaleKey / kRasterScaleSteps;
    SvgRasterPlan plan { { image.source(), rasterSide(image.designWidth(), scale), rasterSide(image.designHeight(), scale), false }, {} };
    // Only art that fills the target, or has its size and moves (a page leaving by a tween): a
    // stretched background would otherwise go through a scaled blit of a raster made for its
    // larger side, the slowest thing a frame can draw, and look different once it moves. Art
    // whose raster scale is held is drawn scaled anyway.
    const bool held = scaleKey != int(std::lround(largerScale(m) * kRasterScaleSteps));
    if (held || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0 || targetW <= 0 || targetH <= 0)
        return plan;
    const Rect box = image.contentBounds();
    const int l = pixelEdge(m.a * box.x + m.tx), t = pixelEdge(m.d * box.y + m.ty);
    int w = pixelEdge(m.a * box.right() + m.tx) - l, h = pixelEdge(m.d * box.bottom() + m.ty) - t;
    const bool fills = l <= 0 && t <= 0 && l + w >= targetW && t + h >= targetH;
    const bool targetSized = std::abs(w - targetW) <= 1 && std::abs(h - targetH) <= 1;
    if (!fills && !targetSized)
        return plan;
    // Moved by a fraction of a pixel, its edges may round a pixel wider or narrower: the raster it
    // has keeps serving, as a copy forgives that pixel.
    if (heldStretched && std::abs(heldStretched->width - w) <= 1 && std::abs(heldStretched->height - h) <= 1) {
        w = heldStretched->width;
        h = heldStretched->height;
    }
    // The uniform raster already has this size (to the pixel that a copy forgives).
    if (std::abs(w - plan.uniform.width) <= 1 && std::abs(h - plan.uniform.height) <= 1)
        return plan;
    if (w > kMaxRasterSide || h > kMaxRasterSide)
        return plan;
    plan.stretched = SvgRasterKey { image.source(), w, h, true };
    return plan;
}

} // namespace rt
