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
    std::error_code ec;
    return std::filesystem::is_regular_file(pathOf(artName), ec);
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
    img->x = -width / 2;
    img->y = -height / 2;
    holder->addChild(img);
    return holder;
}

} // namespace art
