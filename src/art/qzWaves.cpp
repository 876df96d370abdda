#include "qzWaves.h"

#include "ClipFactory.h"

#include <cmath>
#include <numbers>
#include <string>

namespace art {

namespace {

constexpr double kHalfWidth = 320;
constexpr double kBelowEdge = 10; // the water reaches under the bottom edge so no gap shows

struct Layer {
    const char* name;
    const char* art;
    double artWidth, artHeight; // of the file: 640 units plus one wavelength
    double wavelength;
    int direction; // -1 rolls left, +1 right
    double bob; // vertical swing in units
    double bobPhase; // of a cycle, so the layers do not rise together
};

constexpr Layer kLayers[] = {
    { "w1", "wave1", 1280, 366, 640, -1, 6, 0.0 },
    { "w2", "wave2", 1040, 282, 400, 1, 5, 0.33 },
    { "w3", "wave3", 960, 198, 320, -1, 4, 0.66 },
};

std::shared_ptr<rt::Clip> makeLayer(const ArtLibrary& library, const Layer& layer)
{
    auto water = library.image(layer.art, layer.artWidth, layer.artHeight);
    auto clip = makeClip(layer.name, { { "water", water } });
    double top = kBelowEdge - layer.artHeight;
    for (int frame = 0; frame < kWaveFrames; ++frame) {
        double t = double(frame) / kWaveFrames;
        // Sliding by t wavelengths keeps x -320..320 covered: the strip is one wavelength wider.
        double shift = layer.direction < 0 ? t : 1 - t;
        double x = -kHalfWidth - layer.wavelength * shift;
        double y = top + layer.bob * std::sin(2 * std::numbers::pi * (t + layer.bobPhase));
        clip->addFrame(rt::ClipFrame { "", std::nullopt, [x, y](rt::Clip& c) {
            auto* w = c.part("water");
            w->x = x;
            w->y = y;
        } });
    }
    return clip;
}

} // namespace

std::shared_ptr<rt::Clip> makeQzWaves(const ArtLibrary& library)
{
    std::vector<Part> layers;
    for (const auto& layer : kLayers)
        layers.push_back({ layer.name, makeLayer(library, layer) });
    return makeClip("qzWaves", std::move(layers));
}

} // namespace art
