// Art rasterised ahead of the frame that shows it: the same pixels as art rasterised by the frame,
// whatever the workers' timing; what the renderer already holds, and what nobody takes, is dropped;
// a held raster scale gives one raster for every size of a scale animation.
#include "SoftwareTarget.h" // tests/support

#include "runtime/RasterAhead.h"
#include "runtime/Stage.h"
#include "runtime/SvgImage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace rt {
namespace {

using test::SoftwareTarget;

// Anti-aliased edges, a gradient and a viewBox, so sizes and stretching show in the pixels.
const std::string kArt = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\" viewBox=\"0 0 30 20\">"
                         "<defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\">"
                         "<stop offset=\"0%\" stop-color=\"#C86432\"/><stop offset=\"100%\" stop-color=\"#3264C8\"/></linearGradient></defs>"
                         "<rect width=\"30\" height=\"20\" fill=\"#204080\"/><circle cx=\"15\" cy=\"10\" r=\"7.3\" fill=\"url(#g)\"/></svg>";

std::vector<uint32_t> pixelsOf(SDL_Surface* s)
{
    std::vector<uint32_t> out(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y) * size_t(s->w)], static_cast<const uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
    return out;
}

// A background stretched over the whole target, and two images of one artwork at other sizes.
void addScene(DisplayObject& root)
{
    auto background = make<SvgImage>(kArt, 30, 20);
    background->scaleX = 4;
    background->scaleY = 5; // 120x100: stretched out of its proportions
    root.addChild(background);
    for (double scale : { 1.3, 2.05 }) {
        auto image = make<SvgImage>(kArt, 30, 20);
        image->x = 10 * scale;
        image->y = 7;
        image->scaleX = image->scaleY = scale;
        image->alpha = 0; // about to fade in
        root.addChild(image);
    }
}

std::vector<uint32_t> drawnScene(bool ahead)
{
    Stage stage(120, 100);
    auto screen = make<DisplayObject>("screen");
    addScene(*screen);
    if (ahead)
        stage.prepareArt(*screen); // before it is on the stage, as a screen being built
    for (auto& child : screen->children())
        child->alpha = 1;
    stage.addChild(screen);
    SoftwareTarget target(120, 100);
    target.render(stage);
    EXPECT_EQ(stage.rastersAhead().waitingCount(), 0u) << "every raster made ahead was taken";
    return pixelsOf(target.surface);
}

TEST(RasterAhead, FramesShowTheSamePixelsAsRasterisedInTheFrame)
{
    const std::vector<uint32_t> inFrame = drawnScene(false);
    for (int run = 0; run < 5; ++run) { // at whatever point the workers are when the frame comes
        SCOPED_TRACE(run);
        EXPECT_TRUE(drawnScene(true) == inFrame);
    }
}

// A part asked for under its scaled parent, and a page still hidden (the next one of a book),
// are made at the sizes they are drawn at: the frames that show them take what was made.
TEST(RasterAhead, PartsArePreparedUnderTheirParentsAndHiddenPagesToo)
{
    Stage stage(120, 100);
    auto book = make<DisplayObject>("book");
    book->scaleX = book->scaleY = 1.7;
    book->x = 3;
    auto page = make<DisplayObject>("page2");
    page->visible = false;
    auto picture = make<SvgImage>(kArt, 30, 20);
    picture->scaleX = picture->scaleY = 0.8;
    page->addChild(picture);
    auto hiddenInside = make<SvgImage>(kArt, 10, 10);
    hiddenInside->visible = false; // not shown on that page either
    page->addChild(hiddenInside);
    book->addChild(page);
    stage.addChild(book);
    stage.prepareArt(*page);
    EXPECT_EQ(stage.rastersAhead().waitingCount(), 1u);
    page->visible = true;
    SoftwareTarget target(120, 100);
    target.render(stage);
    EXPECT_EQ(stage.rastersAhead().waitingCount(), 0u);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u);
}

TEST(RasterAhead, TakesWhatWasAskedForAtAnyWorkerCount)
{
    const SvgRasterKey keys[] = { { kArt, 39, 26, false }, { kArt, 120, 100, true }, { "no/such/file.svg", 10, 10, false } };
    for (int workers : { 0, 1, 2 }) {
        SCOPED_TRACE(workers);
        RasterAhead ahead(workers);
        for (const SvgRasterKey& key : keys)
            ahead.prepare(key);
        EXPECT_EQ(ahead.waitingCount(), workers ? std::size(keys) : 0u);
        for (const SvgRasterKey& key : keys) {
            std::optional<SvgRaster> taken = ahead.take(key);
            ASSERT_EQ(taken.has_value(), workers > 0);
            if (!taken)
                continue;
            SvgRaster made = rasteriseSvg(key);
            ASSERT_EQ(taken->surface != nullptr, made.surface != nullptr);
            if (made.surface) {
                EXPECT_EQ(taken->surface->w, key.width);
                EXPECT_TRUE(pixelsOf(taken->surface) == pixelsOf(made.surface));
                SDL_FreeSurface(taken->surface);
                SDL_FreeSurface(made.surface);
            } else {
                EXPECT_FALSE(taken->error.empty()) << "a failure says why, also from a worker";
            }
        }
        EXPECT_FALSE(ahead.take(keys[0])) << "taken once";
        EXPECT_EQ(ahead.waitingCount(), 0u);
    }
}

TEST(RasterAhead, DropsWhatTheRendererHoldsAndWhatNobodyTakes)
{
    Stage stage(120, 100);
    auto image = make<SvgImage>(kArt, 30, 20);
    stage.addChild(image);
    SoftwareTarget target(120, 100);
    target.render(stage);
    const uint64_t made = target.renderer->rasterizationCount();

    auto twin = make<SvgImage>(kArt, 30, 20); // the same raster, held already
    auto larger = make<SvgImage>(kArt, 30, 20);
    larger->scaleX = larger->scaleY = 2; // never shown
    RasterAhead& ahead = stage.rastersAhead();
    stage.prepareArt(*twin);
    stage.prepareArt(*larger);
    EXPECT_EQ(ahead.waitingCount(), 2u);
    target.render(stage);
    EXPECT_EQ(ahead.waitingCount(), 1u) << "the held one is dropped";
    for (uint64_t frame = 0; frame <= RasterAhead::kKeptFrames; ++frame)
        target.render(stage);
    EXPECT_EQ(ahead.waitingCount(), 0u) << "the one nobody took is dropped";
    EXPECT_EQ(target.renderer->rasterizationCount(), made);

    ahead.setEnabled(false); // nothing will be drawn
    stage.prepareArt(*larger);
    EXPECT_EQ(ahead.waitingCount(), 0u);
}

// A face that pops in from half its size to a little over its rest size: one raster, made for the
// rest size, drawn scaled; at rest the pixels are those of art that never moved.
TEST(RasterScale, AScaleAnimationDrawsOneRasterScaled)
{
    auto scene = [](double scale, bool held) {
        auto stage = std::make_unique<Stage>(120, 100);
        auto face = make<DisplayObject>("face");
        face->x = face->y = 10;
        face->scaleX = face->scaleY = scale;
        if (held)
            face->rasterScale = 1;
        auto image = make<SvgImage>(kArt, 30, 20);
        image->scaleX = image->scaleY = 2.5;
        face->addChild(image);
        stage->addChild(face);
        return std::pair { std::move(stage), face };
    };
    auto [still, stillFace] = scene(1, false);
    SoftwareTarget reference(120, 100);
    reference.render(*still);

    auto [stage, face] = scene(0.5, true);
    SoftwareTarget target(120, 100);
    for (double scale : { 0.5, 0.75, 0.9, 1.1, 1.2, 1.0 }) {
        face->scaleX = face->scaleY = scale;
        target.render(*stage);
    }
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u);
    EXPECT_TRUE(pixelsOf(target.surface) == pixelsOf(reference.surface));

    face->scaleX = face->scaleY = 0;
    target.render(*stage); // nothing to draw, nothing rasterised
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u);
}

} // namespace
} // namespace rt
