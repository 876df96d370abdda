// Art whose rows are each one colour is held as its rows and drawn row by row: every way of
// drawing it gives the pixels of the same raster drawn from a texture. The texture's twin is the
// same art with one more shape, off its raster (so nothing changes in its pixels), which makes it
// ordinary art.
#include "SoftwareTarget.h" // tests/support

#include "runtime/ColorTransform.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/SvgImage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace rt {
namespace {

using test::SoftwareTarget;

const std::string kPageBody = R"(<defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#3FA98C"/>)"
                              R"~(<stop offset="100%" stop-color="#22806A"/></linearGradient></defs><rect width="30" height="20" fill="url(#g)"/>)~";
const std::string kPage = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20" viewBox="0 0 30 20">)" + kPageBody + "</svg>";
const std::string kTwin = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20" viewBox="0 0 30 20">)" + kPageBody
    + R"(<rect x="-10" y="-10" width="1" height="1" fill="#000000"/></svg>)";

std::vector<uint32_t> pixelsOf(SDL_Surface* s)
{
    std::vector<uint32_t> out(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y) * size_t(s->w)], static_cast<const uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
    return out;
}

struct Case {
    const char* name;
    std::function<void(SvgImage&, Shape& beneath)> pose; // from a page stretched over the target
};

// Each frame of `poses` in turn, with two pages of the art (sharing one raster), over a striped
// box that shows through wherever they blend; every frame's pixels.
std::vector<std::vector<uint32_t>> frames(const std::string& art, const std::vector<Case>& poses)
{
    Stage stage(120, 100);
    auto beneath = make<Shape>();
    beneath->rect(0, 0, 120, 50, 0xD04020);
    beneath->rect(0, 50, 120, 50, 0x2040D0, 0.6);
    stage.addChild(beneath);
    auto page = make<SvgImage>(art, 30, 20);
    auto second = make<SvgImage>(art, 30, 20);
    second->alpha = 0.5;
    stage.addChild(page);
    stage.addChild(second);
    SoftwareTarget target(120, 100);
    std::vector<std::vector<uint32_t>> out;
    for (const Case& c : poses) {
        for (SvgImage* p : { page.get(), second.get() }) {
            p->x = p->y = 0;
            p->scaleX = 4;
            p->scaleY = 5;
            p->rotation = 0;
            p->alpha = p == page.get() ? 1 : 0.5;
            p->colorTransform = {};
        }
        c.pose(*page, *beneath);
        target.render(stage);
        out.push_back(pixelsOf(target.surface));
    }
    return out;
}

TEST(RowRasterDraw, EveryWayOfDrawingItGivesTheTexturesPixels)
{
    const std::vector<Case> poses = {
        { "over the whole target", [](SvgImage&, Shape&) { } },
        { "fading in", [](SvgImage& p, Shape&) { p.alpha = 0.3; } },
        { "transparent", [](SvgImage& p, Shape&) { p.alpha = 0; } },
        { "leaving downwards and to the left", [](SvgImage& p, Shape&) { p.x = -37.4; p.y = 61.7; } },
        { "half off the top, faded", [](SvgImage& p, Shape&) { p.y = -52.2; p.alpha = 0.7; } },
        { "moved by a fraction", [](SvgImage& p, Shape&) { p.x = 0.4; p.y = 0.6; } },
        { "multiplied", [](SvgImage& p, Shape&) { p.colorTransform = ColorTransform { 0.5, 0.8, 1, 0.9, 0, 0, 0, 0 }; } },
        { "with an offset", [](SvgImage& p, Shape&) { p.colorTransform = ColorTransform { 0.5, 0.5, 0.5, 1, 40, 10, 0, 0 }; } },
        { "turned", [](SvgImage& p, Shape&) { p.rotation = 3; } },
        { "mirrored", [](SvgImage& p, Shape&) { p.scaleX = -4; p.x = 120; } },
        { "stretched further", [](SvgImage& p, Shape&) { p.scaleX = 4.6; p.scaleY = 5.2; } },
        { "in proportion", [](SvgImage& p, Shape&) { p.scaleX = p.scaleY = 2.5; } },
        // Fitted into 73x49, the art covers its last row only in part: that row is translucent.
        { "in proportion, its last row partly covered", [](SvgImage& p, Shape&) { p.scaleX = p.scaleY = 2.43; } },
        { "in proportion, partly covered, faded and multiplied", [](SvgImage& p, Shape&) {
             p.scaleX = p.scaleY = 2.43;
             p.alpha = 0.6;
             p.colorTransform = ColorTransform { 0.5, 0.8, 1, 0.9, 0, 0, 0, 0 };
         } },
        { "over the whole target again", [](SvgImage&, Shape&) { } },
    };
    const auto expected = frames(kTwin, poses), actual = frames(kPage, poses);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < poses.size(); ++i) {
        SCOPED_TRACE(poses[i].name);
        size_t differing = 0;
        for (size_t p = 0; p < expected[i].size(); ++p)
            differing += expected[i][p] != actual[i][p];
        EXPECT_EQ(differing, 0u);
    }
}

} // namespace
} // namespace rt
