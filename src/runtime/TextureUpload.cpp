/*
 * Turns surfaces into blending textures and opens the readable ones for direct pixel access. Only
 * the streaming ARGB8888 textures that uploadTexture() makes on request pass the check in
 * lockTextureForReading(), and each successful lock has to be ended with unlockTexture().
 */
#include "TextureUpload.h"

#include <SDL.h>

#include <cstring>

namespace rt {

bool hasReadableTextures(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

SDL_Texture* uploadTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool readable)
{
    if (!surface)
        return nullptr;
    SDL_Texture* t = nullptr;
    if (readable && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    }
    // Also the way out when the streaming texture could not be made or filled; the static texture
    // made here is refused by lockTextureForReading().
    if (!t)
        t = SDL_CreateTextureFromSurface(renderer, surface);
    // SDL_CreateTextureFromSurface takes over the surface's blend mode, so it is set explicitly
    // for both ways.
    if (t)
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

bool lockTextureForReading(SDL_Texture* texture, const void** pixels, int* pitch)
{
    Uint32 format = 0;
    int access = 0;
    if (!texture || SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888
        || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    void* p = nullptr;
    if (SDL_LockTexture(texture, nullptr, &p, pitch) != 0)
        return false;
    *pixels = p;
    return true;
}

void unlockTexture(SDL_Texture* texture) { SDL_UnlockTexture(texture); }

} // namespace rt
