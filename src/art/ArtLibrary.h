#pragma once
// The app's SVG artwork under <assetsDir>/art, by name: "star" is art/star.svg. Images are drawn at
// a design size; the renderer rasterises them at the size they are shown with.
#include "runtime/SvgImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace art {

class ArtLibrary {
public:
    explicit ArtLibrary(std::string assetsDir) : m_assetsDir(std::move(assetsDir)) { }

    const std::string& assetsDir() const { return m_assetsDir; }
    std::string pathOf(std::string_view artName) const;
    // Whether the artwork exists. The art directory is listed once, at the first question: the
    // package's artwork does not change while the app runs.
    bool has(std::string_view artName) const;

    // The image with its top-left corner at the origin, named after the artwork. A missing file
    // is logged and gives an image that draws nothing, so a screen goes on without it.
    std::shared_ptr<rt::SvgImage> image(std::string_view artName, double width, double height) const;
    // The image centred on the origin inside a holder of the artwork's name, so scaling and
    // rotating the holder turn it about its middle.
    rt::DisplayObjectPtr centredImage(std::string_view artName, double width, double height) const;

private:
    std::string m_assetsDir;
    mutable std::optional<std::set<std::string, std::less<>>> m_catalogue; // artwork names
};

} // namespace art
