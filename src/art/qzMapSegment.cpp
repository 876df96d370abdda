#include "qzMapSegment.h"

#include "ArtText.h"
#include "ClipFactory.h"
#include "runtime/Shape.h"

#include <array>
#include <string>
#include <string_view>

namespace art {

namespace {

constexpr double kCellWidth = kMapScaleWidth / kMapScaleCells;
constexpr double kDotArtSize = 150; // the dot files are drawn on a 150-unit square
constexpr uint32_t kNumberColor = 0x33404A;

struct DotLook {
    const char* label;
    const char* art;
    uint32_t numberColor;
    double numberAlpha;
    double iconAlpha;
    double numberRing; // width of a dark ring round the number's digits; 0 for none
};

// The locked dot's pale disc lets a white number read only with a dark ring round it.
constexpr uint32_t kLockedNumberRing = 0x2F2933;

constexpr std::array<DotLook, 5> kDotLooks { {
    { "minor", "map_dot_minor", kNumberColor, 1, 1, 0 },
    { "major", "map_dot_major", kNumberColor, 1, 1, 0 },
    { "assessment", "map_dot_assessment", kNumberColor, 1, 1, 0 },
    { "locked", "map_dot_locked", 0xFFFFFF, 1, 0.6, 2.5 },
    { "selected", "map_dot_selected", kNumberColor, 1, 1, 0 },
} };

std::shared_ptr<rt::Clip> makeDot(const ArtLibrary& library)
{
    std::vector<Part> parts;
    for (const auto& look : kDotLooks)
        parts.push_back({ std::string("look_") + look.label, library.centredImage(look.art, kDotArtSize, kDotArtSize) });
    parts.push_back({ "asicon", makeClip("asicon", { { "icon", library.centredImage("map_assessment_icon", 56, 56) } }) });
    parts.push_back({ "num", makeCentredLabel({ .size = 44, .color = kNumberColor }, 0, 0, 110) });
    auto dot = makeClip("dot", std::move(parts));
    for (const auto& look : kDotLooks) {
        dot->addFrame(rt::ClipFrame { look.label, std::nullopt, [look](rt::Clip& clip) {
            for (const auto& other : kDotLooks)
                clip.part(std::string("look_") + other.label)->visible = std::string_view(other.label) == look.label;
            auto* num = clip.partAs<rt::TextField>("num");
            num->setColor(look.numberColor);
            num->setOutline(kLockedNumberRing, look.numberRing);
            num->alpha = look.numberAlpha;
            clip.part("asicon")->alpha = look.iconAlpha;
        } });
    }
    dot->x = kMapDotCentre.x;
    dot->y = kMapDotCentre.y;
    dot->touchChildren = false; // the map reads the level from the tapped dot's segment
    return dot;
}

std::shared_ptr<rt::Clip> makeStar(const ArtLibrary& library, const char* name, double size, double dx, double dy, double turn)
{
    auto star = makeStateClip(name, {
        { "off", library.centredImage("result_star_off", size, size) },
        { "on", library.centredImage("result_star_on", size, size) },
    });
    star->x = kMapDotCentre.x + dx;
    star->y = kMapDotCentre.y + dy;
    star->rotation = turn;
    return star;
}

// Red for the low end of a result, through orange and yellow to green at the high end, the way
// the feedback message's scale runs; levels whose scores run the other way mirror the drawing.
uint32_t scaleCellColor(int cell)
{
    static constexpr std::array<uint32_t, 4> kStops { 0xE5484D, 0xF08A24, 0xF6C343, 0x3BB273 };
    double t = double(cell) / (kMapScaleCells - 1) * (kStops.size() - 1);
    size_t i = std::min(size_t(t), kStops.size() - 2);
    double f = t - double(i);
    auto channel = [&](int shift) {
        double a = (kStops[i] >> shift) & 0xFF, b = (kStops[i + 1] >> shift) & 0xFF;
        return uint32_t(a + (b - a) * f + 0.5) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

std::shared_ptr<rt::Clip> makeColorScale(const ArtLibrary& library)
{
    constexpr double kCellHeight = 18;
    constexpr double kFrame = 3;
    // The drawing starts at x = 0 of its own space: the map mirrors it by scaleX -1 and moving it
    // right by its width, which keeps it in place only then.
    auto cells = rt::make<rt::Shape>();
    cells->roundRect(0, 0, kMapScaleWidth + 2 * kFrame, kCellHeight + 2 * kFrame, 8, 0xFFFFFF, 0.9);
    for (int i = 0; i < kMapScaleCells; ++i)
        cells->rect(kFrame + i * kCellWidth + 0.5, kFrame, kCellWidth - 1, kCellHeight, scaleCellColor(i));
    auto scale = makeClip("scale", { { "cells", cells } });
    scale->x = kMapDotCentre.x - kMapScaleWidth / 2 - kFrame;
    scale->y = -kCellHeight / 2 - kFrame;

    auto mark = library.centredImage("scale_marker", 30, 30);
    auto colorscale = makeClip("colorscale", { { "scale", scale }, { "mark", mark } });
    for (int cell = 0; cell < kMapScaleCells; ++cell) {
        colorscale->addFrame(rt::ClipFrame { "", std::nullopt, [cell](rt::Clip& clip) {
            auto* m = clip.part("mark");
            m->visible = true;
            m->x = kMapDotCentre.x - kMapScaleWidth / 2 + (cell + 0.5) * kCellWidth;
            m->y = -28;
            clip.part("scale")->alpha = 1;
        } });
    }
    colorscale->addFrame(rt::ClipFrame { "off", std::nullopt, [](rt::Clip& clip) {
        clip.part("mark")->visible = false;
        clip.part("scale")->alpha = 0.45;
    } });
    colorscale->y = kMapDotCentre.y - 88;
    return colorscale;
}

std::shared_ptr<rt::Shape> makeRoad()
{
    auto road = rt::make<rt::Shape>();
    for (double y : { 22.0, 232.0, 262.0, 292.0 })
        road->circle(kMapDotCentre.x, y, 5, 0xFFFFFF, 0.35);
    return road;
}

} // namespace

std::shared_ptr<rt::Clip> makeQzMapSegment(const ArtLibrary& library)
{
    auto band = rt::make<rt::Shape>();
    band->rect(0, -1, kMapSegmentWidth, kMapSegmentHeight + 2, 0xFFFFFF);
    auto bg = makeClip("bg", { { "band", band } });

    auto name = makeMiddleText({ .size = 30, .align = rt::TextAlign::Right, .multiline = true }, 16, kMapDotCentre.y - 60, 214, 120);

    auto crown = library.centredImage("result_crown", 58, 58 * 110.0 / 140);
    crown->x = kMapDotCentre.x + 44;
    crown->y = kMapDotCentre.y + 44;
    crown->rotation = 14;

    return makeClip("qzMapSegment", {
        { "bg", bg },
        { "road", makeRoad() },
        { "txt", name },
        { "colorscale", makeColorScale(library) },
        { "star1", makeStar(library, "star1", 46, -60, -64, -16) },
        { "star3", makeStar(library, "star3", 46, 60, -64, 16) },
        { "star2", makeStar(library, "star2", 52, 0, -86, 0) },
        { "dot", makeDot(library) },
        { "crown", crown },
    });
}

} // namespace art
