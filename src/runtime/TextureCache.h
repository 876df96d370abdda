#pragma once
// Textures the renderer rasterises from display objects (text fields, SVG images): at most one per
// object, made for one version of its look and one raster size. A different version or size makes
// a new one. Objects that show the same artwork at the same size (the stars and dots of the map,
// the faces of a scale) share one raster, made once, when they give the same share key. The object is recognised by address and by its weak owner, so a texture never passes
// to a new object that happens to reuse a destroyed one's address; textures of destroyed objects,
// and of objects not drawn for a while, are dropped at the end of a frame.
#include "ColorTransform.h"
#include "RasterParts.h"
#include "RowUniformRaster.h"
#include "TurnedRaster.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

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

// A raster's texture that several objects show; freed with the last entry that holds it.
struct SharedRaster {
    SDL_Texture* texture = nullptr;
    std::shared_ptr<const RowRaster> rows;
    int width = 0, height = 0;
    RasterParts parts;
    // Its pixels as the turns it is drawn at put them, for every object that shows it: the map's
    // stars stand at a few turns, each seen at a few sub-pixel offsets as the map moves.
    static constexpr size_t kTurnsKept = 12;
    TurnedRasters turned { kTurnsKept };
    SharedRaster() = default;
    ~SharedRaster();
    SharedRaster(const SharedRaster&) = delete;
    SharedRaster& operator=(const SharedRaster&) = delete;
};

// What a rasteriser makes: a new surface that the cache takes over (or null), and its parts when
// its maker found them already (a worker did, RasterAhead.h).
// Art whose rows are each one colour comes as those rows instead of a surface (RowUniformRaster.h).
struct MadeRaster {
    SDL_Surface* surface = nullptr;
    std::optional<RasterParts> parts;
    std::shared_ptr<const RowRaster> rows;
    MadeRaster(SDL_Surface* s = nullptr) : surface(s) { }
    MadeRaster(SDL_Surface* s, RasterParts p, std::shared_ptr<const RowRaster> r = nullptr)
        : surface(s), parts(std::move(p)), rows(std::move(r))
    {
    }
};
using Rasterise = std::function<MadeRaster()>;

struct CachedTexture {
    std::weak_ptr<const DisplayObject> owner;
    std::shared_ptr<SharedRaster> shared; // set when the texture belongs to it
    uint64_t version = 0;
    RasterKey key;
    // The raster is freed once uploaded (the texture holds the pixels); the white and tinted
    // copies, which few objects need, rasterise it again when they are made.
    SDL_Texture* texture = nullptr; // null when rasterising failed, or until the rows need one
    // Art whose rows are each one colour, which the renderer draws row by row without a texture
    // where it can (textureOf() makes one where it cannot).
    std::shared_ptr<const RowRaster> rows;
    int width = 0, height = 0; // the raster's size
    RasterParts parts; // by alpha: what a blit may skip, copy or must blend
    TurnedRasters turned; // the texture's pixels as the turns it is drawn at put them
    SDL_Texture* white = nullptr;
    SDL_Texture* tinted = nullptr;
    SDL_Surface* raster = nullptr; // kept after a first tinted copy, since a tint that moves asks again
    RasterParts tintedParts;
    ColorTransform tintedWith;
    uint64_t lastUsedFrame = 0;

    bool drawable() const { return texture || rows; }
};

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The object's texture for this version and key, rasterised by `rasterise` when there is none
    // yet. A failed rasterisation is remembered, so it is retried only when the version or key
    // changes.
    CachedTexture& get(const DisplayObject& object, uint64_t version, RasterKey key,
        const Rasterise& rasterise);
    // The same, for a look that `shareKey` names completely (an SVG file or markup): objects with
    // the same share key and raster key get one raster, rasterised once.
    CachedTexture& getShared(const DisplayObject& object, uint64_t version, RasterKey key, const std::string& shareKey,
        const Rasterise& rasterise);
    // The entry the object holds for this version, whatever its key; null when it holds none.
    const CachedTexture* held(const DisplayObject& object, uint64_t version) const;
    // The entry's texture, made from its rows the first time one is needed (shared with the
    // objects that share the raster); null when rasterising failed.
    SDL_Texture* textureOf(CachedTexture&);
    // `rasterise` makes the entry's raster again, as it was made for get().
    SDL_Texture* whiteCopy(CachedTexture&, const Rasterise& rasterise);
    SDL_Texture* tintedCopy(CachedTexture&, const ColorTransform& ct, const Rasterise& rasterise);

    // Counts the object's texture, whatever its version and key, as used in this frame.
    void keep(const DisplayObject& object);
    // Ends a frame: drops textures of destroyed objects and those unused for maxIdleFrames frames.
    void endFrame();

    size_t size() const { return m_entries.size(); }
    // Bytes of pixels rasterised (each raster is freed once uploaded) or dropped by endFrame since
    // the last call: how much of the heap the cache has turned over.
    uint64_t takeTurnedOverBytes() { return std::exchange(m_turnedOverBytes, 0); }
    uint64_t rasterizations() const { return m_rasterizations; }
    size_t sharedRasterCount() const { return m_shared.size(); }
    // Whether a shared raster of this share key and raster key is held.
    bool holdsShared(const std::string& shareKey, RasterKey key) const;
    int maxIdleFrames = 120;

private:
    static void release(CachedTexture&);
    SDL_Texture* upload(SDL_Surface*);
    MadeRaster rasteriseArgb(const Rasterise& rasterise); // counted, in ARGB8888
    static SDL_Surface* surfaceOf(MadeRaster made); // the whole raster, also of rows
    // Rasterises and uploads into the entry (or, with a share key, into its shared raster).
    void fill(CachedTexture& e, const std::string* shareKey, const Rasterise& rasterise);
    CachedTexture& find(const DisplayObject& object, uint64_t version, RasterKey key, const std::string* shareKey,
        const Rasterise& rasterise);

    SDL_Renderer* m_renderer;
    bool m_readable = false; // textures are made so the renderer can read them in place
    std::unordered_map<const DisplayObject*, CachedTexture> m_entries;
    std::map<std::pair<std::string, std::pair<int, int>>, std::weak_ptr<SharedRaster>> m_shared;
    uint64_t m_frame = 0;
    uint64_t m_rasterizations = 0;
    uint64_t m_turnedOverBytes = 0;
};

} // namespace rt
