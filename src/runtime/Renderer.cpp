#include "Renderer.h"

#include "DrawList.h"
#include "Log.h"
#include "Stage.h"
#include "SvgImage.h"
#include "TextField.h"
#include "TextureCache.h"
#include "TextureTint.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <set>
#include <vector>

namespace rt {

namespace {

// Raster sizes are capped so a wild scale cannot ask for a giant allocation.
constexpr int kMaxRasterSide = 4096;
constexpr double kScaleSteps = 64; // pixel scales are rounded to 1/64

int scaleKeyOf(const Matrix& m) { return int(std::lround(std::max(m.scaleXAbs(), m.scaleYAbs()) * kScaleSteps)); }

int rasterSide(double designSide, double scale)
{
    return std::clamp(int(std::ceil(designSide * scale - 1e-6)), 1, kMaxRasterSide);
}

} // namespace

struct Renderer::Impl {
    explicit Impl(SDL_Renderer* r) : renderer(r), cache(r) { }

    SDL_Renderer* renderer;
    TextureCache cache;
    std::vector<SDL_Vertex> scratch;
    std::set<std::string> reportedFailures;

    void drawQuad(SDL_Texture* texture, const Rect& local, const Matrix& m, SDL_Color color)
    {
        Point corners[4] = { { local.x, local.y }, { local.right(), local.y }, { local.right(), local.bottom() },
            { local.x, local.bottom() } };
        const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            Point p = m.apply(corners[i]);
            v[i] = { { float(p.x), float(p.y) }, color, uv[i] };
        }
        static const int indices[6] = { 0, 1, 2, 0, 2, 3 };
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    }

    // Draws a cached texture over `local` with the exact tint c * m + o (see TextureTint.h). The
    // mods go into the vertex colours: SDL_RenderGeometry modulates by those, not by the texture's
    // own colour mod.
    void drawTinted(CachedTexture& entry, const Rect& local, const Matrix& m, const ColorTransform& ct)
    {
        if (!entry.texture)
            return;
        TextureTint tint = TextureTint::plan(ct);
        if (tint.modA == 0)
            return;
        if (tint.mode == TextureTint::Mode::Cpu) {
            if (SDL_Texture* t = cache.tintedCopy(entry, tint.baked))
                drawQuad(t, local, m, { 255, 255, 255, tint.modA });
            return;
        }
        drawQuad(entry.texture, local, m, { tint.modR, tint.modG, tint.modB, tint.modA });
        if (tint.mode == TextureTint::Mode::MultiplyAdd)
            if (SDL_Texture* white = cache.whiteCopy(entry))
                drawQuad(white, local, m, { tint.addR, tint.addG, tint.addB, tint.modA });
    }

    void reportOnce(const std::string& what, const std::string& detail)
    {
        if (reportedFailures.insert(what).second)
            devLog("renderer: " + what + ": " + detail);
    }
};

Renderer::Renderer(SDL_Renderer* renderer) : m_impl(std::make_unique<Impl>(renderer))
{
    SDL_assert(renderer && "Renderer needs an SDL_Renderer");
}

Renderer::~Renderer() = default;

void Renderer::render(const Stage& stage)
{
    uint32_t bg = stage.backgroundColor;
    SDL_SetRenderDrawColor(m_impl->renderer, (bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF, 255);
    SDL_RenderClear(m_impl->renderer);
    drawDisplayList(stage, *this);
    m_impl->cache.endFrame();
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
        && IMG_SavePNG(surface, path.c_str()) == 0;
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
    SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_impl->renderer, nullptr, out.data(), int(count - count % 3), nullptr, 0);
}

void Renderer::drawText(const TextField& field, const Matrix& global, const ColorTransform& ct)
{
    int scaleKey = scaleKeyOf(global);
    if (scaleKey <= 0)
        return;
    double scale = scaleKey / kScaleSteps;
    CachedTexture& entry = m_impl->cache.get(field, field.version(), { scaleKey, 0 },
        [&] { return field.renderSurface(scale); });
    if (!entry.surface)
        return;
    // The surface may be a pixel larger than the box; map its pixels back at the raster scale so
    // the glyphs are not stretched.
    Rect box = field.contentBounds();
    Rect local { box.x, box.y, entry.surface->w / scale, entry.surface->h / scale };
    m_impl->drawTinted(entry, local, global, ct);
}

void Renderer::drawSvg(const SvgImage& image, const Matrix& global, const ColorTransform& ct)
{
    int scaleKey = scaleKeyOf(global);
    if (scaleKey <= 0 || image.designWidth() <= 0 || image.designHeight() <= 0)
        return;
    double scale = scaleKey / kScaleSteps;
    int w = rasterSide(image.designWidth(), scale), h = rasterSide(image.designHeight(), scale);
    CachedTexture& entry = m_impl->cache.get(image, image.version(), { w, h }, [&]() -> SDL_Surface* {
        const std::string& src = image.source();
        SDL_RWops* rw = image.isMarkup() ? SDL_RWFromConstMem(src.data(), int(src.size())) : SDL_RWFromFile(src.c_str(), "rb");
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw)
            SDL_RWclose(rw);
        if (!s)
            m_impl->reportOnce(image.isMarkup() ? "SVG markup of " + image.name : src, SDL_GetError());
        return s;
    });
    m_impl->drawTinted(entry, image.contentBounds(), global, ct);
}

size_t Renderer::cachedTextureCount() const { return m_impl->cache.size(); }
uint64_t Renderer::rasterizationCount() const { return m_impl->cache.rasterizations(); }
void Renderer::setMaxIdleFrames(int frames) { m_impl->cache.maxIdleFrames = frames; }

} // namespace rt
