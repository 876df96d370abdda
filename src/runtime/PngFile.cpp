/*
 * Writes a surface to a PNG file through SDL_image in the browser build and libpng elsewhere,
 * returning false on failure.
 */
#include "PngFile.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#else
#include <png.h>
#endif

namespace rt {

#ifdef __EMSCRIPTEN__

bool savePng(SDL_Surface* surface, const std::string& path) { return IMG_SavePNG(surface, path.c_str()) == 0; }

#else

// Through libpng itself: the launcher then needs no image library with its codecs, whose dozen
// shared objects every start paid for.
bool savePng(SDL_Surface* surface, const std::string& path)
{
    const Uint32 format = surface->format->format;
    const bool rgb = !SDL_ISPIXELFORMAT_ALPHA(format);
    const Uint32 wanted = rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    // These two formats fix the byte order in memory as R, G, B(, A), which is the order libpng
    // reads. A surface already in the wanted format is used directly; if the conversion fails, SDL
    // has set the error text.
    SDL_Surface* bytes = format == wanted ? surface : SDL_ConvertSurfaceFormat(surface, wanted, 0);
    if (!bytes)
        return false;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(bytes->w);
    image.height = png_uint_32(bytes->h);
    image.format = rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes->pixels, bytes->pitch, nullptr) != 0;
    if (!ok)
        SDL_SetError("Couldn't write %s: %s", path.c_str(), image.message);
    png_image_free(&image);
    // Only a converted copy is freed here; the caller's surface stays the caller's.
    if (bytes != surface)
        SDL_FreeSurface(bytes);
    return ok;
}

#endif

} // namespace rt
