#include "AssetsDirectory.h"

#include <SDL.h>
#include <cstdlib>

namespace rt {

std::string defaultAssetsDirectory()
{
    if (const char* env = std::getenv("QZ_ASSETS_DIR"); env && *env)
        return env;
    std::string base;
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    }
    return base + "../assets";
}

} // namespace rt
