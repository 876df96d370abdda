#include "TextureCache.h"

#include "DisplayObject.h"
#include "TextureTint.h"

#include <SDL.h>

namespace rt {

namespace {

bool sameOwner(const std::weak_ptr<const DisplayObject>& a, const std::weak_ptr<const DisplayObject>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

bool isOpaqueSurface(const SDL_Surface* surface)
{
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

TextureCache::~TextureCache()
{
    for (auto& [object, entry] : m_entries)
        release(entry);
}

void TextureCache::release(CachedTexture& e)
{
    for (SDL_Texture* t : { e.texture, e.white, e.tinted })
        if (t)
            SDL_DestroyTexture(t);
    if (e.surface)
        SDL_FreeSurface(e.surface);
    e = {};
}

SDL_Texture* TextureCache::upload(SDL_Surface* surface)
{
    if (!surface)
        return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (t)
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

CachedTexture& TextureCache::get(const DisplayObject& object, uint64_t version, RasterKey key,
    const std::function<SDL_Surface*()>& rasterise)
{
    auto owner = object.weak_from_this();
    auto [it, inserted] = m_entries.try_emplace(&object);
    CachedTexture& e = it->second;
    bool fresh = !inserted && sameOwner(e.owner, owner) && e.version == version && e.key == key;
    if (!fresh) {
        release(e);
        e.owner = owner;
        e.version = version;
        e.key = key;
        ++m_rasterizations;
        e.surface = rasterise();
        if (e.surface) {
            if (e.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(e.surface, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(e.surface);
                e.surface = converted;
            }
            e.texture = upload(e.surface);
            e.opaque = isOpaqueSurface(e.surface);
        }
    }
    e.lastUsedFrame = m_frame;
    return e;
}

SDL_Texture* TextureCache::whiteCopy(CachedTexture& e)
{
    if (!e.white && e.surface) {
        SDL_Surface* white = whiteSurfaceCopy(e.surface);
        e.white = upload(white);
        if (white)
            SDL_FreeSurface(white);
        if (e.white)
            SDL_SetTextureBlendMode(e.white, SDL_BLENDMODE_ADD);
    }
    return e.white;
}

SDL_Texture* TextureCache::tintedCopy(CachedTexture& e, const ColorTransform& ct)
{
    if (e.tinted && e.tintedWith == ct)
        return e.tinted;
    if (e.tinted) {
        SDL_DestroyTexture(e.tinted);
        e.tinted = nullptr;
    }
    if (!e.surface)
        return nullptr;
    SDL_Surface* tinted = tintedSurfaceCopy(e.surface, ct);
    e.tinted = upload(tinted);
    e.tintedOpaque = isOpaqueSurface(tinted);
    e.tintedWith = ct;
    if (tinted)
        SDL_FreeSurface(tinted);
    return e.tinted;
}

void TextureCache::endFrame()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        CachedTexture& e = it->second;
        bool ownerGone = e.owner.expired() && !sameOwner(e.owner, {});
        if (ownerGone || m_frame - e.lastUsedFrame > uint64_t(maxIdleFrames)) {
            release(e);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
}

} // namespace rt
