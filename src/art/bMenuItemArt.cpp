/*
 * Builds a menu entry from one table that pairs each frame label with an icon name. The table
 * drives both the label list and the clip, so the two agree in content and order. In the clip, all
 * frames share the bar and the text field and differ only in the icon they show.
 */
#include "bMenuItemArt.h"

#include "ArtText.h"
#include "ClipFactory.h"
#include "runtime/Shape.h"

#include <utility>

namespace art {

namespace {

constexpr double kIconSize = 60;

// Entry name and the icon file it shows (assets/art/menu_item_<icon>.svg).
const std::vector<std::pair<std::string, std::string>>& looks()
{
    // Row order becomes frame order and the order of bMenuItemLooks(), so "b generic" has to stay
    // last. Icon names must stay distinct because they also name the parts.
    static const std::vector<std::pair<std::string, std::string>> table {
        { "b map", "map" },
        { "b sound on", "sound_on" },
        { "b sound off", "sound_off" },
        { "b lang on", "lang_on" },
        { "b lang off", "lang_off" },
        { "b gender", "gender" },
        { "b toolbox", "toolbox" },
        { "b push on", "push" },
        { "b tutorial", "tutorial" },
        { "b survey", "survey" },
        { "b about", "about" },
        { "b send", "send" },
        { "b rate", "rate" },
        { "b generic", "generic" },
    };
    return table;
}

} // namespace

const std::vector<std::string>& bMenuItemLooks()
{
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> out;
        for (const auto& look : looks())
            out.push_back(look.first);
        return out;
    }();
    return labels;
}

std::shared_ptr<rt::Clip> makeBMenuItem(const ArtLibrary& library)
{
    auto fill = rt::make<rt::Shape>();
    fill->rect(0, 0, kBMenuItemWidth, kBMenuItemHeight, kBMenuItemColor);
    auto line = rt::make<rt::Shape>();
    line->rect(0, kBMenuItemHeight - 2, kBMenuItemWidth, 2, 0x000000, 0.25);
    auto bg = makeClip("bg", { { "fill", fill }, { "line", line } });

    std::vector<Part> parts { { "bg", bg } };
    std::vector<rt::ClipFrame> frames;
    for (const auto& [label, icon] : looks()) {
        // Centred at x 45 and 60 wide, the icon covers x 15..75 and stays clear of the text at
        // 100.
        auto image = library.centredImage("menu_item_" + icon, kIconSize, kIconSize);
        image->x = image->y = kBMenuItemHeight / 2;
        parts.push_back({ "icon_" + icon, image });
        frames.push_back({ label, std::vector<std::string> { "bg", "icon_" + icon, "txt" }, {} });
    }
    // Leaves 20 units free at the right end: 640 - 100 - 20 = 520, so the label is centred at 360
    // and spans 100..620.
    const double labelWidth = kBMenuItemWidth - kBMenuItemTextLeft - 20;
    parts.push_back({ "txt",
        makeCentredLabel({ .size = 34, .align = rt::TextAlign::Left }, kBMenuItemTextLeft + labelWidth / 2, kBMenuItemHeight / 2, labelWidth) });
    return makeClip("bMenuItem", std::move(parts), std::move(frames));
}

} // namespace art
