#pragma once
// Where the app's package files (sound effects, artwork, fonts) are: $QZ_ASSETS_DIR when set,
// else "../assets" beside the executable (the build puts the executable in build/desktop and the
// assets in build/assets).
#include <string>

namespace rt {

std::string defaultAssetsDirectory();

// The value of `envVariable` when it is set and not empty, else `relativePath` under the
// executable's directory (the installed or built layout).
std::string directoryBesideExecutable(const char* envVariable, const std::string& relativePath);

} // namespace rt
