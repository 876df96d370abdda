#include "qzQuizItem.h"

#include "ArtText.h"
#include "ClipFactory.h"

#include <utility>

namespace art {

namespace {

constexpr double kTileSize = 120;
constexpr double kTileMiddle = 60;
constexpr double kPictureSize = 88;
constexpr double kLabelTop = 132;
// A little wider than the tile: a label arrives broken into lines of 12 characters for
// right-to-left languages, and a word should not be split.
constexpr double kLabelWidth = 152;
// Light on the level's colour with a dark ring, large enough to read on a small phone.
constexpr double kLabelSize = 25;
constexpr uint32_t kLabelColor = 0xFFFFFF;
constexpr uint32_t kLabelRing = 0x2F2933;

// Frame label and the artwork it shows.
const std::vector<std::pair<std::string, std::string>>& pictures()
{
    static const std::vector<std::pair<std::string, std::string>> kPictures {
        { "face1", "face1" },
        { "face2", "face2" },
        { "face3", "face3" },
        { "face4", "face4" },
        { "face5", "face5" },
        { "check", "badge_check" },
        { "cross", "badge_cross" },
        { "heart", "pic_heart" },
        { "star", "result_star_on" },
        { "sun", "pic_sun" },
        { "cloud", "pic_cloud" },
        { "rain", "pic_rain" },
    };
    return kPictures;
}

} // namespace

const std::vector<std::string>& quizPictureLabels()
{
    static const std::vector<std::string> kLabels = [] {
        std::vector<std::string> labels;
        for (const auto& [label, art] : pictures())
            labels.push_back(label);
        return labels;
    }();
    return kLabels;
}

std::shared_ptr<rt::Clip> makeQzQuizItem(const ArtLibrary& library)
{
    auto label = makeText({ .size = kLabelSize, .color = kLabelColor, .multiline = true }, -kLabelWidth / 2, kLabelTop, kLabelWidth);
    label->setOutline(kLabelRing, 1.5);
    auto tile = library.image("quiz_tile", kTileSize, 126);
    tile->x = -kTileSize / 2;
    std::vector<Part> parts {
        { "tile", tile },
        { "num", makeCentredLabel({ .size = 56, .color = 0x2F2933 }, 0, kTileMiddle, kTileSize) },
        { "txt", label },
    };
    std::vector<rt::ClipFrame> frames { { "plain", std::vector<std::string> { "tile", "num", "txt" }, {} } };
    for (const auto& [label, art] : pictures()) {
        auto picture = library.centredImage(art, kPictureSize, kPictureSize);
        picture->y = kTileMiddle;
        parts.push_back({ "pic_" + label, picture });
        frames.push_back({ label, std::vector<std::string> { "tile", "pic_" + label, "txt" }, {} });
    }
    auto item = makeClip("qzQuizItem", std::move(parts), std::move(frames));
    item->touchChildren = false; // the round reads the option's number from the item's name
    return item;
}

} // namespace art
