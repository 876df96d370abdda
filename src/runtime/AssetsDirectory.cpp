/*
 * Finds package directories, with an environment variable taking precedence over the executable's
 * location.
 */
#include "AssetsDirectory.h"

#include <SDL.h>
#include <cstdlib>

namespace rt {

std::string directoryBesideExecutable(const char* envVariable, const std::string& relativePath)
{
    if (const char* env = std::getenv(envVariable); env && *env)
        return env;
    // Stays empty when SDL reports no path, leaving `relativePath` relative to the working
    // directory.
    std::string base;
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    }
    return base + relativePath;
}

std::string defaultAssetsDirectory() { return directoryBesideExecutable("QZ_ASSETS_DIR", "../assets"); }

} // namespace rt
