#pragma once
// Where the app's package files (sound effects, artwork, fonts) are: $QZ_ASSETS_DIR when set,
// else "../assets" beside the executable (the build puts the executable in build/desktop and the
// assets in build/assets).
#include <string>

namespace rt {

std::string defaultAssetsDirectory();

} // namespace rt
