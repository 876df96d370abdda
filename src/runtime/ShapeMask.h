#pragma once
// Anti-aliased coverage masks of rounded boxes (rounded rectangles, circles, ellipses) at a pixel
// size, and the renderer's cache of them as textures.
//
// SDL_RenderGeometry has no anti-aliasing, so curves are drawn from a mask instead: white pixels
// whose alpha is the coverage of the pixel, computed from the signed distance to the outline. The
// renderer colour-mods the mask with the fill's transformed colour, so the colour stays exactly
// c * m + o (white times a mod is the mod) and only the edge pixels are partly covered.
//
// Masks depend only on the geometry in pixels (quantised to quarter pixels), not on the object,
// so equal shapes share one (the eight dots of a loading ring, every button of one width), and a
// moving shape keeps its mask. Masks not drawn for a while are dropped.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace rt {

// A rounded box in pixels: its sides and corner radii (an ellipse has radii of half its sides).
struct MaskShape {
    double width = 0, height = 0, radiusX = 0, radiusY = 0;
};

struct MaskKey {
    int width = 0, height = 0, radiusX = 0, radiusY = 0; // quarter pixels
    bool operator==(const MaskKey&) const = default;
    static MaskKey of(const MaskShape&);
    MaskShape shape() const;
};

// The mask's pixels hold the box at (kMaskPadding, kMaskPadding), so the outline's soft edge fits.
constexpr int kMaskPadding = 1;

// A new ARGB8888 surface (white, alpha = coverage), or null. Pixels wholly inside have alpha 255,
// pixels wholly outside 0.
SDL_Surface* rasteriseMask(const MaskShape& shape);

class ShapeMaskCache {
public:
    explicit ShapeMaskCache(SDL_Renderer* renderer);
    ~ShapeMaskCache();
    ShapeMaskCache(const ShapeMaskCache&) = delete;
    ShapeMaskCache& operator=(const ShapeMaskCache&) = delete;

    // The mask texture of the key (made on first use; null when it cannot be made), with its size.
    SDL_Texture* get(const MaskKey& key, int* width, int* height);
    // Drops masks not used for maxIdleFrames frames.
    void endFrame();

    size_t size() const { return m_entries.size(); }
    uint64_t rasterizations() const { return m_rasterizations; }
    // Bytes of masks made (each raster is freed once uploaded) or dropped since the last call.
    uint64_t takeTurnedOverBytes() { return std::exchange(m_turnedOverBytes, 0); }
    int maxIdleFrames = 120;

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsedFrame = 0;
    };
    struct KeyHash {
        size_t operator()(const MaskKey& k) const;
    };

    SDL_Renderer* m_renderer;
    bool m_readable = false; // masks are made as textures the renderer can read in place
    std::unordered_map<MaskKey, Entry, KeyHash> m_entries;
    uint64_t m_frame = 0;
    uint64_t m_rasterizations = 0;
    uint64_t m_turnedOverBytes = 0;
};

} // namespace rt
