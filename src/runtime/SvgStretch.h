#pragma once
// SVG markup made to rasterise at an exact pixel size, also with another aspect ratio than its own:
// the root element's width and height become the size and preserveAspectRatio "none", so its
// viewBox is stretched onto the whole size. Art that fills the screen is rasterised at the size it
// is drawn at this way, and copied pixel for pixel instead of through a scaled blit.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Empty when the markup has no root <svg> element with a viewBox.
std::optional<std::string> stretchedSvg(std::string_view markup, int width, int height);

} // namespace rt
