#pragma once
// Draws the display list through SDL_Renderer (the software renderer works headless). Shapes are
// drawn with computed colours: unturned boxes are filled directly (opaque ones without blending),
// rounded boxes, circles and ellipses from cached anti-aliased masks (ShapeMask.h), polygons and
// turned boxes as triangles. Text and SVG textures are cached per object and re-rasterised when
// their pixel scale or look changes; a tint on a texture is an exact c * m + o by a multiply pass
// (colour mod) and an additive pass of a white copy, anything else by a tinted copy made on the
// CPU (TextureTint.h). Textures of destroyed objects, and of objects not drawn for a while, are
// dropped at the end of each render().
#include "Canvas.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace rt {

class Stage;
struct SvgRasterKey;

class Renderer final : public Canvas {
public:
    // `target`: the surface a software renderer made by SDL_CreateSoftwareRenderer draws into (a
    // window's software renderer finds its surface itself), so blends can go onto its pixels.
    explicit Renderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~Renderer() override;

    void render(const Stage& stage); // clears to the stage colour, draws, does not present
    bool savePng(const std::string& path); // the current target's pixels

    void fillTriangles(const Vertex* vertices, size_t count) override;
    void drawShape(const Shape&, const Matrix& global, const ColorTransform&) override;
    void drawText(const TextField&, const Matrix& global, const ColorTransform&) override;
    void drawSvg(const SvgImage&, const Matrix& global, const ColorTransform&) override;

    // The texture cache, for tests and the debug console: how many textures it holds, how often it
    // rasterised, and after how many undrawn frames a texture is dropped.
    size_t cachedTextureCount() const;
    size_t cachedMaskCount() const; // anti-aliased shape masks
    uint64_t rasterizationCount() const;
    void setMaxIdleFrames(int frames);

private:
    // The texts of the stage's textsAhead(), rasterised ahead, and the shared rasters of their art
    // kept (Stage.h); `mayRasterise`: one text may be rasterised.
    void rasteriseTextsAhead(const Stage& stage, bool mayRasterise);
    // Full-screen art rasterised at exactly the pixel size it covers; false when it cannot be.
    bool drawSvgStretched(const SvgImage&, const Matrix& global, const ColorTransform&, const SvgRasterKey&);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rt
