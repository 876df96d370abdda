/*
 * Keeps one entry per display object, found by address, and remakes it when the owner, version,
 * key or kind of sharing differs. Both lookups go through find(), which has fill() either adopt a
 * shared raster that is still alive or rasterise and upload a new one. Entries hold shared rasters
 * strongly and m_shared holds them weakly, so the last entry to let go frees the texture. White
 * copies, tinted copies and textures made from rows come later, on request. Lookups and keep()
 * stamp an entry with m_frame, which endFrame() compares and then advances.
 */
#include "TextureCache.h"

#include "DisplayObject.h"
#include "TextureTint.h"
#include "TextureUpload.h"

#include <SDL.h>

namespace rt {

namespace {

// Compares control blocks, not pointers, so an expired owner can still be told from a new object
// at the same address. Two empty weak pointers count as the same owner.
bool sameOwner(const std::weak_ptr<const DisplayObject>& a, const std::weak_ptr<const DisplayObject>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

TextureCache::~TextureCache()
{
    // SDL_DestroyRenderer frees the renderer's textures itself, so the cache has to be destroyed
    // before the renderer.
    for (auto& [object, entry] : m_entries)
        release(entry);
}

SharedRaster::~SharedRaster()
{
    if (texture)
        SDL_DestroyTexture(texture);
}

void TextureCache::release(CachedTexture& e)
{
    for (SDL_Texture* t : { e.white, e.tinted })
        if (t)
            SDL_DestroyTexture(t);
    // A shared texture is left to SharedRaster's destructor, since other entries may still show
    // it; the reset below drops this entry's hold on it. The reset also nulls the pointers, so
    // releasing an entry twice does no harm and find() can refill it.
    if (!e.shared && e.texture)
        SDL_DestroyTexture(e.texture);
    if (e.raster)
        SDL_FreeSurface(e.raster);
    e = {};
}

TextureCache::TextureCache(SDL_Renderer* renderer) : m_renderer(renderer), m_readable(hasReadableTextures(renderer)) { }

SDL_Texture* TextureCache::upload(SDL_Surface* surface) { return uploadTexture(m_renderer, surface, m_readable); }

CachedTexture& TextureCache::get(const DisplayObject& object, uint64_t version, RasterKey key,
    const Rasterise& rasterise)
{
    return find(object, version, key, nullptr, rasterise);
}

CachedTexture& TextureCache::getShared(const DisplayObject& object, uint64_t version, RasterKey key, const std::string& shareKey,
    const Rasterise& rasterise)
{
    return find(object, version, key, &shareKey, rasterise);
}

CachedTexture& TextureCache::find(const DisplayObject& object, uint64_t version, RasterKey key, const std::string* shareKey,
    const Rasterise& rasterise)
{
    auto owner = object.weak_from_this();
    auto [it, inserted] = m_entries.try_emplace(&object);
    CachedTexture& e = it->second;
    // The texture is not tested, so an entry whose rasterisation failed still counts as fresh.
    // Moving between get() and getShared() remakes the entry, because the texture's ownership
    // differs.
    bool fresh = !inserted && sameOwner(e.owner, owner) && e.version == version && e.key == key && (e.shared != nullptr) == (shareKey != nullptr);
    if (!fresh) {
        release(e);
        e.owner = owner;
        e.version = version;
        e.key = key;
        fill(e, shareKey, rasterise);
    }
    e.lastUsedFrame = m_frame;
    return e;
}

const CachedTexture* TextureCache::held(const DisplayObject& object, uint64_t version) const
{
    auto it = m_entries.find(&object);
    if (it == m_entries.end() || !sameOwner(it->second.owner, object.weak_from_this()) || it->second.version != version)
        return nullptr;
    return &it->second;
}

void TextureCache::fill(CachedTexture& e, const std::string* shareKey, const Rasterise& rasterise)
{
    std::shared_ptr<SharedRaster> shared;
    if (shareKey) {
        // The first request for a key creates an empty slot here; an expired slot is filled again
        // in the same way.
        std::weak_ptr<SharedRaster>& slot = m_shared[{ *shareKey, { e.key.a, e.key.b } }];
        shared = slot.lock();
        if (!shared) {
            shared = std::make_shared<SharedRaster>();
            slot = shared;
        } else {
            e.shared = shared;
            e.texture = shared->texture;
            e.rows = shared->rows;
            e.width = shared->width;
            e.height = shared->height;
            e.parts = shared->parts;
            return;
        }
    }
    MadeRaster made = rasteriseArgb(rasterise);
    // Rows are drawn only where textures are read in place; elsewhere SDL draws every texture.
    if (made.rows && !m_readable) {
        made.surface = made.rows->surface();
        made.rows.reset();
    }
    SDL_Surface* surface = made.surface;
    e.texture = upload(surface);
    e.rows = std::move(made.rows);
    // The parts are read from the surface's pixels, so this has to come before the surface is
    // freed below.
    e.parts = made.parts ? std::move(*made.parts) : RasterParts::of(surface);
    if (surface) {
        e.width = surface->w;
        e.height = surface->h;
        SDL_FreeSurface(surface);
    } else if (e.rows) {
        e.width = e.rows->width;
        e.height = e.rows->height;
    }
    if (shared) {
        // A failed rasterisation is shared too: the same markup fails the same way.
        shared->texture = e.texture;
        shared->rows = e.rows;
        shared->width = e.width;
        shared->height = e.height;
        shared->parts = e.parts;
        // From here the texture belongs to the shared raster, and release() no longer destroys it
        // through the entry.
        e.shared = std::move(shared);
    }
}

MadeRaster TextureCache::rasteriseArgb(const Rasterise& rasterise)
{
    ++m_rasterizations;
    MadeRaster made = rasterise();
    SDL_Surface* surface = made.surface;
    // Counted by pitch, before any conversion: 50 rows of 400 bytes add 20000. A result that has
    // only rows adds nothing here; textureOf() counts it if it builds a surface.
    if (surface)
        m_turnedOverBytes += uint64_t(surface->h) * uint64_t(surface->pitch);
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // The source is freed whether or not the conversion works; a null result is then handled
        // as a failed rasterisation.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        return converted; // parts found before the conversion may not hold
    }
    return made;
}

SDL_Texture* TextureCache::textureOf(CachedTexture& e)
{
    if (e.texture || !e.rows)
        return e.texture;
    // Another object may have made the texture after this entry copied the shared fields.
    if (e.shared && e.shared->texture)
        return e.texture = e.shared->texture;
    SDL_Surface* surface = e.rows->surface();
    e.texture = upload(surface);
    if (surface) {
        m_turnedOverBytes += uint64_t(surface->h) * uint64_t(surface->pitch);
        SDL_FreeSurface(surface);
    }
    // The shared raster must get the texture as well: release() skips the textures of shared
    // entries, so it would otherwise never be freed.
    if (e.shared)
        e.shared->texture = e.texture;
    return e.texture;
}

SDL_Surface* TextureCache::surfaceOf(MadeRaster made)
{
    return made.rows ? made.rows->surface() : made.surface;
}

SDL_Texture* TextureCache::whiteCopy(CachedTexture& e, const Rasterise& rasterise)
{
    // An entry that failed to rasterise is not drawable, so it is not rasterised again here.
    if (!e.white && e.drawable()) {
        SDL_Surface* raster = surfaceOf(rasteriseArgb(rasterise));
        SDL_Surface* white = raster ? whiteSurfaceCopy(raster) : nullptr;
        if (raster)
            SDL_FreeSurface(raster);
        e.white = upload(white);
        if (white)
            SDL_FreeSurface(white);
        // Replaces the blend mode set by uploadTexture(), because this copy is drawn as an
        // additive pass.
        if (e.white)
            SDL_SetTextureBlendMode(e.white, SDL_BLENDMODE_ADD);
    }
    return e.white;
}

SDL_Texture* TextureCache::tintedCopy(CachedTexture& e, const ColorTransform& ct, const Rasterise& rasterise)
{
    if (e.tinted && e.tintedWith == ct)
        return e.tinted;
    // The old copy goes first, so a failure below returns null and not a copy in the previous
    // colour.
    if (e.tinted) {
        SDL_DestroyTexture(e.tinted);
        e.tinted = nullptr;
    }
    if (!e.drawable())
        return nullptr;
    if (!e.raster)
        e.raster = surfaceOf(rasteriseArgb(rasterise));
    SDL_Surface* tinted = e.raster ? tintedSurfaceCopy(e.raster, ct) : nullptr;
    e.tinted = upload(tinted);
    e.tintedParts = RasterParts::of(tinted);
    e.tintedWith = ct;
    if (tinted)
        SDL_FreeSurface(tinted);
    return e.tinted;
}

void TextureCache::keep(const DisplayObject& object)
{
    auto it = m_entries.find(&object);
    if (it != m_entries.end() && sameOwner(it->second.owner, object.weak_from_this()))
        it->second.lastUsedFrame = m_frame;
}

bool TextureCache::holdsShared(const std::string& shareKey, RasterKey key) const
{
    // A slot can outlive its raster until endFrame() erases it, so finding the key is not enough.
    auto it = m_shared.find({ shareKey, { key.a, key.b } });
    return it != m_shared.end() && !it->second.expired();
}

void TextureCache::endFrame()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        CachedTexture& e = it->second;
        // An empty weak pointer also reports expired, but it stands for an object without a shared
        // owner, not a destroyed one. Such entries leave only by being idle.
        bool ownerGone = e.owner.expired() && !sameOwner(e.owner, {});
        // With 120 idle frames, an entry last used in frame 10 survives the end of frame 130 and
        // goes at the end of frame 131.
        if (ownerGone || m_frame - e.lastUsedFrame > uint64_t(maxIdleFrames)) {
            const uint64_t pixels = uint64_t(e.width) * uint64_t(e.height);
            // A shared raster counts with each of its objects: a rough measure is enough here.
            const int copies = (e.texture != nullptr) + (e.white != nullptr) + (e.tinted != nullptr) + (e.raster != nullptr);
            // Four bytes a pixel for each copy: a 100 by 50 entry with a texture and a white copy
            // adds 40000. It is added before release() clears the sizes.
            m_turnedOverBytes += 4 * pixels * uint64_t(copies);
            release(e);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the entries are dropped, since dropping them is what makes shared rasters expire.
    std::erase_if(m_shared, [](const auto& entry) { return entry.second.expired(); });
    ++m_frame;
}

} // namespace rt
