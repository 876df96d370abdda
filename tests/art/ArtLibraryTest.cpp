// The app's artwork files and the clip builders: each sample file rasterises with its colours
// where they are drawn, missing artwork is survivable, and state clips show one state at a time.
#include "LogCapture.h"
#include "SoftwareTarget.h"

#include "art/ArtLibrary.h"
#include "art/ClipFactory.h"
#include "runtime/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace art {
namespace {

using rt::Rgba;
using rt::rgbaFromHex;
using rt::test::SoftwareTarget;

// The QZ_ASSETS_DIR environment variable wins when it is set. Otherwise the path is relative, so
// the tests find the artwork only when they run from the directory that holds "assets".
std::string assetsDir()
{
    const char* dir = std::getenv("QZ_ASSETS_DIR");
    return dir ? dir : "assets";
}

struct Sample {
    const char* name;
    double width, height;
    // The test multiplies this by the scale and truncates to a pixel: x 35 at scale 2.5 is 87.5,
    // so column 87 is read.
    rt::Point probe; // in design units
    // Because 0 selects the loose check, pure black can't be asked for as an exact colour here.
    uint32_t color; // expected there, or 0 for "some opaque, non-black colour"
};

const Sample kSamples[] = {
    { "smiley", 100, 100, { 50, 50 }, 0xFFD23F },
    { "smiley", 100, 100, { 35, 38 }, 0x3D2B1F }, // an eye
    { "crown", 120, 90, { 60, 56 }, 0x2A9D8F }, // the middle jewel
    { "star", 100, 100, { 50, 52 }, 0 },
    { "map_dot", 64, 64, { 32, 32 }, 0 },
};

TEST(ArtLibrary, SampleArtworkDrawsItsColoursAtAnyScale)
{
    ArtLibrary library(assetsDir());
    for (const auto& s : kSamples) {
        for (double scale : { 1.0, 2.5 }) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(scale));
            // Asserted before drawing because a missing file would otherwise show up only as a
            // wrong pixel colour.
            ASSERT_TRUE(library.has(s.name));
            // One pixel more than the scaled artwork, so a 100 by 100 sample at scale 2.5 gets a
            // 251 by 251 stage and its far edges still fall inside.
            rt::Stage stage(int(s.width * scale) + 1, int(s.height * scale) + 1);
            auto image = library.image(s.name, s.width, s.height);
            image->scaleX = image->scaleY = scale;
            stage.addChild(image);
            SoftwareTarget target(stage.stageWidth(), stage.stageHeight());
            target.render(stage);
            Rgba got = target.pixel(int(s.probe.x * scale), int(s.probe.y * scale));
            // Exact colours may differ by 1 in a channel to allow for rounding. Samples without
            // one need red, green and blue to add up to more than 200, which a shape left black
            // fails.
            if (s.color)
                EXPECT_LE(rt::test::channelDistance(got, rgbaFromHex(s.color)), 1) << ::testing::PrintToString(got);
            else
                EXPECT_GT(int(got.r) + got.g + got.b, 200) << ::testing::PrintToString(got);
        }
    }
}

TEST(ArtLibrary, GradientsAreDrawn)
{
    // SDL_image drops gradients with fractional coordinates and leaves the shape black; the sample
    // files use percentages.
    ArtLibrary library(assetsDir());
    rt::Stage stage(64, 64);
    stage.addChild(library.image("map_dot", 64, 64));
    SoftwareTarget target(64, 64);
    target.render(stage);
    // Both points lie within the same 64 by 64 drawing, one above and left of the middle and one
    // near the bottom. A flat fill of whatever colour gives them equal green and fails the margin
    // of 30.
    Rgba highlight = target.pixel(26, 22), rim = target.pixel(32, 54);
    EXPECT_GT(highlight.g, rim.g + 30) << ::testing::PrintToString(highlight) << " vs " << ::testing::PrintToString(rim);
}

TEST(ArtLibrary, MissingArtworkIsLoggedAndDrawsNothing)
{
    // Created before the library, so that messages from both loading and drawing are captured.
    qztest::LogCapture log;
    ArtLibrary library(assetsDir());
    EXPECT_FALSE(library.has("no_such_art"));
    rt::Stage stage(16, 16);
    // A distinctive background makes "draws nothing" testable: the pixel must still hold exactly
    // this colour after rendering, neither black nor a placeholder.
    stage.backgroundColor = 0x123456;
    stage.addChild(library.image("no_such_art", 16, 16));
    SoftwareTarget target(16, 16);
    target.render(stage);
    // The second render is what gives the rasterization count below its meaning: a retry on each
    // frame would make it 2.
    target.render(stage);
    EXPECT_EQ(target.pixel(8, 8), rgbaFromHex(0x123456));
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u) << "a failed file is not retried every frame";
    // Asserted, not just expected, because front() on an empty list is undefined behaviour.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.front().find("no_such_art.svg"), std::string::npos);
}

TEST(ArtLibrary, CentredImageTurnsAboutItsMiddle)
{
    ArtLibrary library(assetsDir());
    // The 40 by 20 image is placed half its size up and left of the holder's origin, so it spans
    // -20 to 20 across and -10 to 10 down. Rotation turns about that origin, hence about the
    // image's middle.
    auto holder = library.centredImage("star", 40, 20);
    EXPECT_EQ(holder->name, "star");
    rt::Rect b = holder->localBounds();
    EXPECT_DOUBLE_EQ(b.x, -20);
    EXPECT_DOUBLE_EQ(b.y, -10);
    holder->rotation = 90;
    // A quarter turn swaps the sides: x now runs from -10 to 10, a width of 20. Rotation goes
    // through floating-point arithmetic, so these checks allow a tiny error where the unrotated
    // ones don't.
    rt::Rect turned = holder->boundsIn(nullptr);
    EXPECT_NEAR(turned.x, -10, 1e-9);
    EXPECT_NEAR(turned.width, 20, 1e-9);
}

TEST(ClipFactory, StateClipShowsOneStatePerLabel)
{
    // Each pair becomes both a named part and a frame label, so three states give three frames.
    auto clip = makeStateClip("dot", { { "locked", rt::make<rt::DisplayObject>() }, { "open", rt::make<rt::DisplayObject>() },
                                          { "done", rt::make<rt::DisplayObject>() } });
    EXPECT_EQ(clip->name, "dot");
    EXPECT_EQ(clip->totalFrames(), 3);
    for (const char* state : { "locked", "open", "done" }) {
        ASSERT_TRUE(clip->gotoFrame(state));
        // All nine state and part pairs are checked, so a part that stays visible after its own
        // state is caught as well as one that never appears. The std::string makes the comparison
        // one of text, not of pointers.
        for (const char* part : { "locked", "open", "done" })
            EXPECT_EQ(clip->part(part)->visible, std::string(part) == state) << state << "/" << part;
    }
}

TEST(ClipFactory, PartsStackBottomToTopAndFrameOneShows)
{
    // Parts are listed from the bottom up, and each frame names the parts it shows: "front" has
    // both, "turned" only the back.
    auto clip = makeClip("card", { { "back", rt::make<rt::DisplayObject>() }, { "face", rt::make<rt::DisplayObject>() } },
        { { "front", std::vector<std::string> { "back", "face" }, {} }, { "turned", std::vector<std::string> { "back" }, {} } });
    ASSERT_EQ(clip->numChildren(), 2u);
    EXPECT_EQ(clip->children()[0]->name, "back");
    // No gotoFrame has been called yet, so this checks the state a new clip starts in.
    EXPECT_EQ(clip->currentLabel(), "front");
    EXPECT_TRUE(clip->part("face")->visible);
    clip->gotoFrame("turned");
    EXPECT_FALSE(clip->part("face")->visible);
}

} // namespace
} // namespace art
