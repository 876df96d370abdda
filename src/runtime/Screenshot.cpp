/*
 * Draws a stage into a memory surface through a temporary software renderer, and can save that
 * surface as a PNG. renderToPng takes the surface over from renderToSurface and frees it whether
 * or not saving worked.
 */
#include "Screenshot.h"

#include "Log.h"
#include "PngFile.h"
#include "Renderer.h"
#include "Stage.h"

#include <SDL.h>

namespace rt {

SDL_Surface* renderToSurface(const Stage& stage)
{
    // No alpha channel: the stage is opaque, and the blender's rounding of a target's alpha would
    // leave translucent pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, stage.stageWidth()),
        std::max(1, stage.stageHeight()), 32, SDL_PIXELFORMAT_RGB888);
    if (!surface)
        return nullptr;
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    if (!sdlRenderer) {
        devLog(std::string("screenshot: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The block ends the Renderer's life before SDL_DestroyRenderer frees the SDL renderer it
        // was given.
        Renderer renderer(sdlRenderer);
        renderer.render(stage);
        // Flushes queued drawing into the surface before it is handed back.
        SDL_RenderPresent(sdlRenderer);
    }
    SDL_DestroyRenderer(sdlRenderer);
    return surface;
}

bool renderToPng(const Stage& stage, const std::string& path)
{
    SDL_Surface* surface = renderToSurface(stage);
    if (!surface)
        return false;
    bool ok = savePng(surface, path);
    if (!ok)
        devLog("screenshot: cannot save " + path + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace rt
