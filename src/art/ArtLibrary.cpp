/*
 * Turns artwork names into SVG display objects. Both image makers end in image(), which asks has()
 * only in order to log a missing name and builds the object either way; has() answers from a
 * catalogue filled on first use.
 */
#include "ArtLibrary.h"

#include "runtime/Log.h"

#include <filesystem>

namespace art {

std::string ArtLibrary::pathOf(std::string_view artName) const
{
    return (std::filesystem::path(m_assetsDir) / "art" / (std::string(artName) + ".svg")).string();
}

bool ArtLibrary::has(std::string_view artName) const
{
    if (!m_catalogue) {
        // The set exists before the listing starts, so a directory that cannot be opened leaves it
        // empty and is not tried again.
        m_catalogue.emplace();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(m_assetsDir) / "art", ec)) {
            std::error_code typeError;
            if (entry.path().extension() == ".svg" && entry.is_regular_file(typeError))
                m_catalogue->insert(entry.path().stem().string());
        }
    }
    return m_catalogue->count(artName) != 0;
}

std::shared_ptr<rt::SvgImage> ArtLibrary::image(std::string_view artName, double width, double height) const
{
    if (!has(artName))
        rt::devLog("art: no artwork " + pathOf(artName));
    auto img = rt::make<rt::SvgImage>(pathOf(artName), width, height);
    img->name = std::string(artName);
    return img;
}

rt::DisplayObjectPtr ArtLibrary::centredImage(std::string_view artName, double width, double height) const
{
    auto holder = rt::make<rt::DisplayObject>(std::string(artName));
    auto img = image(artName, width, height);
    // Half the size back puts the middle on the holder's origin: a 48 by 48 image sits at -24,
    // -24.
    img->x = -width / 2;
    img->y = -height / 2;
    holder->addChild(img);
    return holder;
}

} // namespace art
