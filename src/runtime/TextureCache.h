#pragma once
// Textures the renderer rasterises from display objects (text fields, SVG images): at most one per
// object, made for one version of its look and one raster size. A different version or size makes
// a new one. The object is recognised by address and by its weak owner, so a texture never passes
// to a new object that happens to reuse a destroyed one's address; textures of destroyed objects,
// and of objects not drawn for a while, are dropped at the end of a frame.
#include "ColorTransform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace rt {

class DisplayObject;

struct RasterKey {
    int a = 0; // a pixel scale in 1/64 steps, or a width
    int b = 0; // unused, or a height
    bool operator==(const RasterKey&) const = default;
};

struct CachedTexture {
    std::weak_ptr<const DisplayObject> owner;
    uint64_t version = 0;
    RasterKey key;
    SDL_Surface* surface = nullptr; // kept to make the white and tinted copies
    SDL_Texture* texture = nullptr; // null when rasterising failed
    bool opaque = false; // every pixel of the surface has full alpha: it may be copied without blending
    SDL_Texture* white = nullptr;
    SDL_Texture* tinted = nullptr;
    bool tintedOpaque = false;
    ColorTransform tintedWith;
    uint64_t lastUsedFrame = 0;
};

// Whether every pixel of an ARGB8888 surface is opaque.
bool isOpaqueSurface(const SDL_Surface* surface);

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) { }
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The object's texture for this version and key, rasterised by `rasterise` (a new surface that
    // the cache takes over, or null) when there is none yet. A failed rasterisation is remembered, so
    // it is retried only when the version or key changes.
    CachedTexture& get(const DisplayObject& object, uint64_t version, RasterKey key,
        const std::function<SDL_Surface*()>& rasterise);
    SDL_Texture* whiteCopy(CachedTexture&);
    SDL_Texture* tintedCopy(CachedTexture&, const ColorTransform& ct);

    // Ends a frame: drops textures of destroyed objects and those unused for maxIdleFrames frames.
    void endFrame();

    size_t size() const { return m_entries.size(); }
    uint64_t rasterizations() const { return m_rasterizations; }
    int maxIdleFrames = 120;

private:
    static void release(CachedTexture&);
    SDL_Texture* upload(SDL_Surface*);

    SDL_Renderer* m_renderer;
    std::unordered_map<const DisplayObject*, CachedTexture> m_entries;
    uint64_t m_frame = 0;
    uint64_t m_rasterizations = 0;
};

} // namespace rt
