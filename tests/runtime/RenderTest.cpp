// The SDL renderer: exact colour transforms on shapes and textures, placement under rotation and
// scale, alpha, PNG output, and the texture cache's lifetime rules.
#include "SoftwareTarget.h" // tests/support

#include "runtime/Clip.h"
#include "runtime/Screenshot.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/SvgImage.h"
#include "runtime/TextField.h"
#include "runtime/TextureTint.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace rt {
namespace {

using test::channelDistance;
using test::over;
using test::SoftwareTarget;

// The two colours most tests share. As channels the background is 32, 64, 96 and the base 200,
// 100, 50, different enough in each channel that a wrong blend or swapped channels show.
constexpr uint32_t kBackground = 0x204060;
constexpr uint32_t kBase = 0xC86432;

// An SVG that is one opaque rectangle of the given colour, filling its whole size, so a pixel
// inside the drawn image has a known colour and no anti-aliased edge of the artwork's own.
std::string squareSvg(uint32_t color, int w = 16, int h = 16)
{
    // Exactly room for the hash sign, six digits and the terminator, so color must not exceed
    // 0xFFFFFF.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", color);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h)
        + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + hex + "\"/></svg>";
}

// Builds a transform from the multipliers (red, green, blue, alpha) followed by the offsets in the
// same order. Multipliers are factors, while offsets are in channel steps of 0 to 255.
ColorTransform transform(double rm, double gm, double bm, double am, double ro, double go, double bo, double ao = 0)
{
    ColorTransform t;
    t.redMultiplier = rm;
    t.greenMultiplier = gm;
    t.blueMultiplier = bm;
    t.alphaMultiplier = am;
    t.redOffset = ro;
    t.greenOffset = go;
    t.blueOffset = bo;
    t.alphaOffset = ao;
    return t;
}

// Works on its own copy and replaces the alpha multiplier rather than scaling it, so a multiplier
// already set there is lost.
ColorTransform withAlpha(ColorTransform t, double alpha)
{
    t.alphaMultiplier = alpha;
    return t;
}

// Our renderer's target against SDL's, pixel for pixel: the first pixel that differs, if any.
::testing::AssertionResult samePixels(const SoftwareTarget& ours, const SoftwareTarget& sdls)
{
    // The loops run over the first target's size, so both targets must have been made equally
    // large. The search stops at the first difference and reports its place and both colours.
    for (int y = 0; y < ours.surface->h; ++y)
        for (int x = 0; x < ours.surface->w; ++x)
            if (ours.pixel(x, y) != sdls.pixel(x, y))
                return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << ::testing::PrintToString(ours.pixel(x, y))
                                                     << " against " << ::testing::PrintToString(sdls.pixel(x, y));
    return ::testing::AssertionSuccess();
}

// How many pixels show something other than the background.
int drawnPixels(const SoftwareTarget& target)
{
    // An object drawn in exactly the background colour would count as not drawn. The callers use
    // the number to make sure that two equal pictures are not merely two empty ones.
    int drawn = 0;
    for (int y = 0; y < target.surface->h; ++y)
        for (int x = 0; x < target.surface->w; ++x)
            drawn += target.pixel(x, y) != rgbaFromHex(kBackground);
    return drawn;
}

// One colour transform with the route textures must take for it. The route is checked apart from
// the colour, as a slower route could give the right pixels unnoticed.
struct TintCase {
    const char* name;
    ColorTransform ct;
    TextureTint::Mode textureMode; // which way the texture path must take for this transform
};

// Factors up to one can be done by multiplying, and offsets that cannot push a channel past 255 by
// an added pass: 0.6 with offset 80 reaches at most 233. An offset of 60 at factor 1 could reach
// 315 and needs clamping, which goes to the CPU, as do negative offsets, factors above one and
// alpha offsets. Halving alpha alone does not change the route.
const TintCase kTintCases[] = {
    { "identity", ColorTransform {}, TextureTint::Mode::Multiply },
    { "tint half of 0x389968", ColorTransform::tint(0x389968, 0.5), TextureTint::Mode::MultiplyAdd },
    { "flat colour", ColorTransform::flatColor(0x389968), TextureTint::Mode::MultiplyAdd },
    { "multiplier only", transform(0.5, 0.25, 1, 1, 0, 0, 0), TextureTint::Mode::Multiply },
    { "positive offset", transform(0.6, 0.6, 0.6, 1, 40, 80, 20), TextureTint::Mode::MultiplyAdd },
    { "positive offset that clamps", transform(1, 1, 1, 1, 60, 0, 0), TextureTint::Mode::Cpu },
    { "negative offset", transform(1, 1, 1, 1, -60, -30, -10), TextureTint::Mode::Cpu },
    { "multiplier above one", transform(1.2, 1.5, 2, 1, 0, 0, 0), TextureTint::Mode::Cpu },
    { "half-transparent tint", withAlpha(ColorTransform::tint(0x389968, 0.5), 0.5), TextureTint::Mode::MultiplyAdd },
    { "half-transparent negative offset", transform(1, 1, 1, 0.5, -60, -30, -10), TextureTint::Mode::Cpu },
    { "alpha offset", transform(1, 1, 1, 0.5, 0, 0, 0, 64), TextureTint::Mode::Cpu },
};
// Cells are large enough that the tests can sample a cell's centre, eight pixels from its edges.
constexpr int kCell = 16;

// One row per case: a shape in the first cell, an SVG texture in the second.
std::unique_ptr<Stage> tintStage()
{
    // Two cells wide and one row per case: the eleven cases give a stage of 32x176. The height
    // follows the table, so a new case needs no change here.
    auto stage = std::make_unique<Stage>(2 * kCell, int(std::size(kTintCases)) * kCell);
    stage->backgroundColor = kBackground;
    for (size_t i = 0; i < std::size(kTintCases); ++i) {
        auto shape = make<Shape>();
        shape->rect(0, 0, kCell, kCell, kBase);
        shape->y = double(i) * kCell;
        shape->colorTransform = kTintCases[i].ct;
        stage->addChild(shape);
        auto svg = make<SvgImage>(squareSvg(kBase), kCell, kCell);
        svg->x = kCell;
        svg->y = double(i) * kCell;
        svg->colorTransform = kTintCases[i].ct;
        stage->addChild(svg);
    }
    return stage;
}

// Renders the whole table at once and compares the centre of every cell, read back from the saved
// file, with the colour worked out by ColorTransform::apply and a plain blend over the background.
// Shapes and textures are tinted in different ways but must meet the same expectation.
TEST(RendererTint, EveryTransformIsExactOnShapesAndTexturesInTheSavedPng)
{
    auto stage = tintStage();
    SoftwareTarget target(stage->stageWidth(), stage->stageHeight());
    target.render(*stage);
    // Written to the test framework's temporary directory, so the test leaves nothing beside the
    // sources.
    auto path = (std::filesystem::path(::testing::TempDir()) / "render_tints.png").string();
    ASSERT_TRUE(target.renderer->savePng(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, stage->stageWidth());
    EXPECT_EQ(png->h, stage->stageHeight());

    for (size_t i = 0; i < std::size(kTintCases); ++i) {
        const TintCase& c = kTintCases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextureTint::plan(c.ct).mode, c.textureMode);
        // The tint applies to the object's own colour first, and the blend with the background
        // comes after. For "positive offset" red is 200 * 0.6 + 40 = 160, green 100 * 0.6 + 80 =
        // 140 and blue 50 * 0.6 + 20 = 50, opaque, so the background adds nothing.
        Rgba source = c.ct.apply(rgbaFromHex(kBase));
        Rgba expected = over(source, rgbaFromHex(kBackground));
        // The middle of row i: for case 2 this is 2 * 16 + 8 = 40. The shape is sampled at x = 8
        // and the texture at x = 24.
        int y = int(i) * kCell + kCell / 2;
        Rgba shape = SoftwareTarget::pixelOf(png, kCell / 2, y);
        Rgba texture = SoftwareTarget::pixelOf(png, kCell + kCell / 2, y);
        // The saved picture is opaque even where the object drawn was translucent, because its
        // alpha went into the blend.
        EXPECT_EQ(shape.a, 255);
        EXPECT_LE(channelDistance(shape, expected), test::blendTolerance(source)) << ::testing::PrintToString(shape) << " expected " << ::testing::PrintToString(expected);
        EXPECT_LE(channelDistance(texture, expected), test::blendTolerance(source)) << ::testing::PrintToString(texture) << " expected " << ::testing::PrintToString(expected);
    }
    SDL_FreeSurface(png);
}

// A tinted, faded child inside a tinted, faded parent must look as if a single combined transform
// had been applied to it.
TEST(RendererTint, ParentTransformsAndAlphaCompose)
{
    Stage stage(16, 16);
    stage.backgroundColor = kBackground;
    auto holder = make<DisplayObject>();
    holder->alpha = 0.5;
    holder->colorTransform = ColorTransform::tint(0x389968, 0.5);
    auto svg = make<SvgImage>(squareSvg(kBase), 16, 16);
    svg->alpha = 0.5;
    svg->colorTransform = transform(0.5, 0.5, 0.5, 1, 0, 0, 0);
    holder->addChild(svg);
    stage.addChild(holder);
    SoftwareTarget target(16, 16);
    target.render(stage);

    // Each object's alpha is folded into its transform as the alpha multiplier, giving 0.5 * 0.5 =
    // 0.25 in all. The order matters: the child halves the base colour first, 200 to 100, and the
    // parent's tint works on that result. The other way round, the tint's offsets would be halved
    // as well.
    ColorTransform childThenParent = withAlpha(transform(0.5, 0.5, 0.5, 1, 0, 0, 0), 0.5)
                                         .concatenatedWith(withAlpha(ColorTransform::tint(0x389968, 0.5), 0.5));
    Rgba source = childThenParent.apply(rgbaFromHex(kBase));
    EXPECT_LE(channelDistance(target.pixel(8, 8), over(source, rgbaFromHex(kBackground))), test::blendTolerance(source)) << ::testing::PrintToString(target.pixel(8, 8));
}

// A matrix and sample points on the target, given as pixel positions: covered ones must show the
// bar's colour and uncovered ones the bare stage.
struct PlacementCase {
    const char* name;
    double rotation, scaleX, scaleY;
    // Points lie at least a pixel inside or outside the outline, so rounding at the edges does not
    // decide a case. For the quarter turn a local (x, y) lands at (30 - y, 30 + x): the bar then
    // spans x 26 to 30 and y 30 to 50, which holds (27, 48) but not (33, 40).
    std::vector<Point> covered;
    std::vector<Point> uncovered;
};

// A 20 x 4 bar whose origin sits at (30, 30).
const PlacementCase kPlacements[] = {
    { "plain", 0, 1, 1, { { 31, 31 }, { 48, 33 } }, { { 52, 31 }, { 31, 36 } } },
    { "quarter turn clockwise", 90, 1, 1, { { 28, 31 }, { 27, 48 } }, { { 40, 31 }, { 33, 40 } } },
    { "half turn", 180, 1, 1, { { 29, 29 }, { 12, 27 } }, { { 40, 31 }, { 29, 22 } } },
    { "eighth turn", 45, 1, 1, { { 37, 38 }, { 42, 43 } }, { { 45, 31 }, { 31, 45 } } },
    { "scaled", 0, 2, 3, { { 31, 31 }, { 68, 40 } }, { { 72, 31 }, { 31, 43 } } },
    { "scaled and turned", 90, 2, 0.5, { { 29, 31 }, { 29, 68 } }, { { 26, 40 }, { 29, 72 } } },
};

// Runs every placement twice, as a filled rectangle and as an SVG texture, since the two are drawn
// by different means but must land on the same pixels.
TEST(RendererPlacement, ShapesAndTexturesLandWhereTheirMatrixPutsThem)
{
    constexpr uint32_t kBar = 0xFF0000;
    for (bool useTexture : { false, true }) {
        for (const auto& c : kPlacements) {
            SCOPED_TRACE(std::string(c.name) + (useTexture ? " (texture)" : " (shape)"));
            Stage stage(80, 80);
            DisplayObjectPtr bar;
            if (useTexture) {
                bar = make<SvgImage>(squareSvg(kBar, 20, 4), 20, 4);
            } else {
                auto shape = make<Shape>();
                shape->rect(0, 0, 20, 4, kBar);
                bar = shape;
            }
            // The local origin, the bar's top left corner, stays at (30, 30) in all cases;
            // rotation and scale work around it. Scaling applies before the turn: with scale 2 by
            // 0.5 and 90 degrees the bar is 2 wide and 40 high.
            bar->x = 30;
            bar->y = 30;
            bar->rotation = c.rotation;
            bar->scaleX = c.scaleX;
            bar->scaleY = c.scaleY;
            stage.addChild(bar);
            SoftwareTarget target(80, 80);
            target.render(stage);
            for (Point p : c.covered)
                EXPECT_EQ(target.pixel(int(p.x), int(p.y)), rgbaFromHex(kBar)) << "at " << p.x << "," << p.y;
            // The stage has no background colour set here, so an untouched pixel reads as black.
            for (Point p : c.uncovered)
                EXPECT_EQ(target.pixel(int(p.x), int(p.y)), rgbaFromHex(0)) << "at " << p.x << "," << p.y;
        }
    }
}

// Two independent alphas, the fill's and a parent's, must multiply to 0.5 * 0.5 = 0.25 before the
// blend; blending each on its own would give another colour.
TEST(RendererAlpha, FillAlphaAndObjectAlphaMultiply)
{
    Stage stage(16, 16);
    stage.backgroundColor = kBackground;
    auto holder = make<DisplayObject>();
    holder->alpha = 0.5;
    auto shape = make<Shape>();
    shape->rect(0, 0, 16, 16, kBase, 0.5);
    holder->addChild(shape);
    stage.addChild(holder);
    SoftwareTarget target(16, 16);
    target.render(stage);
    Rgba expected = over(rgbaFromHex(kBase, 0.25), rgbaFromHex(kBackground));
    EXPECT_LE(channelDistance(target.pixel(8, 8), expected), test::blendTolerance(rgbaFromHex(kBase, 0.25))) << ::testing::PrintToString(target.pixel(8, 8));

    // Hiding the holder must hide its child too, and the new frame must be cleared, or the last
    // frame's blend would still show.
    holder->visible = false;
    target.render(stage);
    EXPECT_EQ(target.pixel(8, 8), rgbaFromHex(kBackground));
}

// Three coloured squares side by side are the clip's parts, and each frame lists by name the parts
// it shows. Parts not listed must be hidden, not left as the previous frame had them.
TEST(RendererClip, EachFrameShowsItsParts)
{
    auto clip = make<Clip>("badge");
    const uint32_t colors[] = { 0xFF0000, 0x00FF00, 0x0000FF };
    const char* names[] = { "red", "green", "blue" };
    for (int i = 0; i < 3; ++i) {
        auto s = make<Shape>();
        // Part i covers columns i * 10 to i * 10 + 9, so the sample at i * 10 + 5 falls in its
        // middle: 5, 15 and 25.
        s->rect(i * 10, 0, 10, 10, colors[i]);
        clip->addPart(names[i], s);
    }
    clip->addFrame("red only", { "red" });
    clip->addFrame("green and blue", { "green", "blue" });
    clip->addFrame("all", { "red", "green", "blue" });
    Stage stage(30, 10);
    stage.addChild(clip);
    SoftwareTarget target(30, 10);

    struct Expect {
        const char* label;
        bool shown[3];
    };
    // Visited in another order than the frames were added, so that parts have to appear, then all
    // show, then two of them disappear again.
    for (auto e : { Expect { "green and blue", { false, true, true } }, Expect { "all", { true, true, true } },
             Expect { "red only", { true, false, false } } }) {
        SCOPED_TRACE(e.label);
        // An unknown label would make the rest of the checks meaningless, so the jump itself is
        // asserted first.
        ASSERT_TRUE(clip->gotoFrame(e.label));
        target.render(stage);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(target.pixel(i * 10 + 5, 5), e.shown[i] ? rgbaFromHex(colors[i]) : rgbaFromHex(0)) << names[i];
    }
}

// Follows the count of rasterisations while one image is redrawn, moved, turned and scaled. A
// raster depends on the pixel size alone; position and rotation are matters of drawing it.
TEST(RendererCache, RerasterisesOnlyWhenThePixelSizeChanges)
{
    Stage stage(64, 64);
    auto svg = make<SvgImage>(squareSvg(0xFF0000), 16, 16);
    stage.addChild(svg);
    SoftwareTarget target(64, 64);

    target.render(stage);
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u);
    // The 16x16 image ends before (20, 20). After the scaling below it covers 48x48, so (40, 40)
    // is inside and (50, 50) outside.
    EXPECT_EQ(target.pixel(20, 20), rgbaFromHex(0));

    svg->x = 5; // moving keeps the texture
    svg->rotation = 30;
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u);

    svg->x = 0;
    svg->rotation = 0;
    svg->scaleX = svg->scaleY = 3;
    target.render(stage);
    // The enlarged image gets a raster of its own rather than a stretched copy of the small one.
    EXPECT_EQ(target.renderer->rasterizationCount(), 2u);
    EXPECT_EQ(target.pixel(40, 40), rgbaFromHex(0xFF0000));
    EXPECT_EQ(target.pixel(50, 50), rgbaFromHex(0));

    svg->scaleX = svg->scaleY = 1.001; // under the rounding step of the pixel scale
    target.render(stage);
    svg->scaleX = svg->scaleY = 1;
    target.render(stage);
    // 1.001 and 1 round to the same pixel scale and share one raster. That makes one more than
    // before, not two; it is made anew because the raster of the first frames gave way to the
    // enlarged one.
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u);
    EXPECT_EQ(target.renderer->cachedTextureCount(), 1u);
}

// Art that fills the target is rasterised at exactly the size it covers, also when it is stretched
// out of its own proportions, and copied pixel for pixel: a stripe at a quarter of the height lands
// on the pixel row a quarter down, as a stretched raster's scaled copy would not place it.
TEST(RendererFullScreenArt, IsRasterisedAtTheSizeItCoversAndDrawnLikeAnyOther)
{
    // Two flat stripes with the border at half the height, so a raster made at the wrong size and
    // then scaled would blur or move the border.
    const std::string stripes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"50\" viewBox=\"0 0 40 50\">"
                                "<rect width=\"40\" height=\"50\" fill=\"#204080\"/><rect y=\"25\" width=\"40\" height=\"25\" fill=\"#C86432\"/></svg>";
    struct Case {
        const char* name;
        double scaleX, scaleY;
        double alpha;
    };
    // Each target is as large as the scaled art, so the art covers it exactly: 40x80, 60x80 and
    // 80x100. In the first two the axes scale differently, so a raster made with a single scale
    // factor for both would not fit.
    const Case cases[] = {
        { "stretched taller", 1, 1.6, 1 }, // 40x80 from 40x50
        { "stretched wider and fading", 1.5, 1.6, 0.5 }, // 60x80
        { "in its own proportions", 2, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int W = int(40 * c.scaleX), H = int(50 * c.scaleY);
        Stage stage(W, H);
        stage.backgroundColor = kBackground;
        auto svg = make<SvgImage>(stripes, 40, 50);
        svg->scaleX = c.scaleX;
        svg->scaleY = c.scaleY;
        svg->alpha = c.alpha;
        stage.addChild(svg);
        SoftwareTarget target(W, H);
        target.render(stage);
        ColorTransform fade;
        fade.alphaMultiplier = c.alpha;
        // The first and last row of each stripe. With H = 80 the border lies between rows 39 and
        // 40, and both must already have their full colour, without a mixed row between them.
        for (auto [y, color] : { std::pair { 0, 0x204080u }, { H / 2 - 1, 0x204080u }, { H / 2, 0xC86432u }, { H - 1, 0xC86432u } }) {
            Rgba source = fade.apply(rgbaFromHex(color));
            Rgba expected = over(source, rgbaFromHex(kBackground));
            // The corners and the middle column are sampled, so a raster one pixel short at any
            // side of the target is noticed.
            for (int x : { 0, W / 2, W - 1 })
                EXPECT_LE(channelDistance(target.pixel(x, y), expected), test::blendTolerance(source))
                    << "at " << x << "," << y << ": " << ::testing::PrintToString(target.pixel(x, y));
        }
        // Drawn again, partly off the target, it is art like any other and stays the same.
        svg->x = -5;
        // Moved five pixels left, the art no longer covers the right side. Each row has one colour
        // throughout, so the bottom left pixel must keep the lower stripe's colour.
        target.render(stage);
        EXPECT_LE(channelDistance(target.pixel(0, H - 1), over(fade.apply(rgbaFromHex(0xC86432)), rgbaFromHex(kBackground))), 1);
    }
}

// A page that leaves by a tween moves its full-screen background by fractions of a pixel: the
// background keeps the raster it had standing (no other raster, no scaled blit), only shifted.
TEST(RendererFullScreenArt, MovingAwayKeepsItsRasterAndItsPixels)
{
    const std::string stripes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"50\" viewBox=\"0 0 40 50\">"
                                "<rect width=\"40\" height=\"50\" fill=\"#204080\"/><rect y=\"25\" width=\"40\" height=\"25\" fill=\"#C86432\"/></svg>";
    // The art is 40x50 and stretched by 1.6 in height, so standing still it covers the 40x80
    // target exactly.
    const int W = 40, H = 80;
    Stage stage(W, H);
    stage.backgroundColor = kBackground;
    auto svg = make<SvgImage>(stripes, 40, 50);
    svg->scaleY = 1.6;
    stage.addChild(svg);
    SoftwareTarget target(W, H);
    target.render(stage);
    // The count after the standing frame is the yardstick: any increase later means that the
    // movement caused another raster.
    const uint64_t standing = target.renderer->rasterizationCount();
    // One column is enough as a record, since the stripes are uniform across the width.
    std::vector<Rgba> column;
    for (int y = 0; y < H; ++y)
        column.push_back(target.pixel(W / 2, y));
    for (double up : { 0.4, 3.4, 30.7 }) {
        SCOPED_TRACE(up);
        svg->y = -up;
        // Restored for each step, because the end of the previous one left the art half faded.
        svg->alpha = 1;
        target.render(stage);
        EXPECT_EQ(target.renderer->rasterizationCount(), standing);
        // 0.4 shifts by no row, 3.4 by 3 and 30.7 by 30. Row y then shows what stood at row y +
        // shift; with a shift of 30 the rows from 50 on show the background.
        const int shift = int(up); // edges are cut towards zero
        for (int y = 0; y < H; ++y)
            EXPECT_EQ(target.pixel(W / 2, y), y + shift < H ? column[size_t(y + shift)] : rgbaFromHex(kBackground)) << "row " << y;
        svg->alpha = 0.5;
        // Fading while moving must not ask for another raster either; here the count is checked
        // and not the pixels.
        target.render(stage);
        EXPECT_EQ(target.renderer->rasterizationCount(), standing);
    }
}

// What lies under an opaque box over the whole target is never seen, so it is not drawn (its
// art is not even rasterised), and the picture is the same: a box that lets anything through,
// by its alpha, a tint or a missing pixel row, leaves the objects beneath drawn.
TEST(RendererCover, NothingUnderAnOpaqueFullTargetBoxIsDrawn)
{
    // A case is the box laid over everything and whether the art beneath must still be drawn. The
    // box sits in a holder that carries the tint, so opacity has to be judged after the parents'
    // transforms.
    struct Case {
        const char* name;
        double boxAlpha;
        double boxHeight;
        ColorTransform tint;
        bool beneathDrawn;
    };
    ColorTransform none;
    ColorTransform halfAlpha = withAlpha(none, 0.5);
    const Case cases[] = {
        { "opaque over all", 1, 32, none, false },
        { "opaque, larger than the target", 1, 80, none, false },
        { "translucent fill", 0.6, 32, none, true },
        { "faded by a parent's transform", 1, 32, halfAlpha, true },
        { "a row short", 1, 31, none, true },
    };
    // The box spans columns -4 to 35 and so covers all 32 columns; its height decides the rest. At
    // 31 the last row stays open, which is enough to need the art beneath.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(32, 32);
        stage.backgroundColor = kBackground;
        // The only SVG on the stage, so the rasterisation count says directly whether it was
        // drawn: 1 if so, 0 if skipped.
        auto beneath = make<SvgImage>(squareSvg(0xFF0000, 32, 32), 32, 32);
        stage.addChild(beneath);
        auto holder = make<DisplayObject>();
        holder->colorTransform = c.tint;
        auto box = make<Shape>("box");
        box->rect(-4, 0, 40, c.boxHeight, kBase, c.boxAlpha);
        holder->addChild(box);
        // Drawn after the box in the same holder, this small square must appear in every case;
        // skipping what lies beneath must not skip what lies above.
        auto top = make<Shape>("top");
        top->rect(10, 10, 4, 4, 0x00FF00);
        holder->addChild(top);
        stage.addChild(holder);
        SoftwareTarget target(32, 32);
        target.render(stage);
        EXPECT_EQ(target.renderer->rasterizationCount(), c.beneathDrawn ? 1u : 0u);
        Rgba boxColour = c.tint.apply(rgbaFromHex(kBase, c.boxAlpha));
        // Worked out over the red art in every case. For an opaque box the red has no weight, so
        // the same formula holds whether or not the art was drawn.
        Rgba expected = over(boxColour, rgbaFromHex(0xFF0000));
        EXPECT_LE(channelDistance(target.pixel(2, 2), expected), test::blendTolerance(boxColour)) << ::testing::PrintToString(target.pixel(2, 2));
        // The green square takes the holder's tint as well and is blended over the box's result:
        // at half alpha this is green over base over red.
        EXPECT_LE(channelDistance(target.pixel(11, 11), over(c.tint.apply(rgbaFromHex(0x00FF00)), expected)), 1);
    }
}

// A translucent box over the whole target, over a frame that is one opaque colour except where
// something small was drawn (the cleared stage, the menu button, a round's background), gives
// exactly the pixels of SDL's blended fill of that box over what was drawn: one opaque fill in
// the mixed colour where the frame was that one colour, the blend only where it was not.
TEST(RendererBackdrop, ATranslucentBoxOverAllGivesTheBlendedFillsPixels)
{
    constexpr int kW = 37, kH = 23; // rows that are not a multiple of four pixels
    // What is drawn before the boxes: nothing, a small box, straight or turned art, a circle, or a
    // box over the whole target with art on it.
    enum class Beneath { Nothing, Box, Art, Turned, Circle, Cover };
    struct Case {
        const char* name;
        uint32_t background;
        Beneath beneath;
        std::vector<std::pair<uint32_t, double>> boxes; // colour, fill alpha; drawn in this order
        double objectAlpha = 1; // the boxes' holder's, as a fading screen's
    };
    // The extremes matter for rounding: a fill alpha of 0.004 is about 1 step of 255, and 0.996
    // about one short of opaque. Stacked boxes check that the mixed colour of the first fill
    // serves as the backdrop for the second.
    const Case cases[] = {
        { "over the clear", kBackground, Beneath::Nothing, { { kBase, 0.5 } } },
        { "barely there", 0xFFFFFF, Beneath::Nothing, { { 0x000000, 0.004 } } },
        { "almost opaque", 0x000000, Beneath::Nothing, { { 0xFFFFFF, 0.996 } } },
        { "faded by its screen", 0x8FD3F4, Beneath::Nothing, { { 0xE5B031, 1 } }, 0.37 },
        { "two stacked", kBackground, Beneath::Nothing, { { 0x123456, 0.3 }, { 0xFEDCBA, 0.7 } } },
        { "over a small box", 0x8FD3F4, Beneath::Box, { { 0x3BB273, 0.25 } } },
        { "over art", kBackground, Beneath::Art, { { kBase, 0.6 } } },
        { "over turned art", kBackground, Beneath::Turned, { { 0xF08A24, 0.45 } } },
        { "over a circle", 0xFFFFFF, Beneath::Circle, { { 0x000000, 0.8 } } },
        { "over a covering box and art", kBackground, Beneath::Cover, { { 0xE5484D, 0.5 }, { 0x000000, 0.1 } }, 0.8 },
        { "two stacked over art", 0x000000, Beneath::Art, { { 0xFFFFFF, 0.5 }, { 0x3BB273, 0.5 } }, 0.9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the same scene with or without the translucent boxes, so that the renderer's full
        // picture and the reference's starting picture share everything beneath them.
        auto stageOf = [&](bool withBoxes) {
            auto stage = std::make_unique<Stage>(kW, kH);
            stage->backgroundColor = c.background;
            // This box replaces the clear colour as the uniform backdrop, so the mixed colour has
            // to be reckoned from 0x3BB273 and not from the stage's background.
            if (c.beneath == Beneath::Cover) {
                auto cover = make<Shape>();
                cover->rect(0, 0, kW, kH, 0x3BB273);
                stage->addChild(cover);
            }
            if (c.beneath == Beneath::Box) {
                auto box = make<Shape>();
                box->rect(3, 2, 9, 7, 0x000000);
                stage->addChild(box);
            }
            if (c.beneath == Beneath::Art || c.beneath == Beneath::Turned || c.beneath == Beneath::Cover) {
                auto art = make<SvgImage>(squareSvg(0xC80000, 8, 8), 8, 8);
                // Half a pixel off the grid, so the place the renderer notes as drawn on must
                // agree with the pixels really touched.
                art->x = 20.5;
                art->y = 9;
                art->rotation = c.beneath == Beneath::Turned ? 30 : 0;
                stage->addChild(art);
            }
            if (c.beneath == Beneath::Circle) {
                auto circle = make<Shape>();
                circle->circle(30, 15, 5, 0x3BB273);
                stage->addChild(circle);
            }
            if (withBoxes) {
                auto holder = make<DisplayObject>();
                holder->alpha = c.objectAlpha;
                for (const auto& [colour, alpha] : c.boxes) {
                    auto box = make<Shape>();
                    // Larger than the target on every side: it spans columns -2 to 39 and rows -1
                    // to 24 of a 37x23 target, so the fill must be cut to the target.
                    box->rect(-2, -1, kW + 5, kH + 3, colour, alpha);
                    holder->addChild(box);
                }
                stage->addChild(holder);
            }
            return stage;
        };
        SoftwareTarget ours(kW, kH), sdls(kW, kH);
        ours.render(*stageOf(true));
        // The reference: what lies beneath drawn alone, then SDL's own blended fills over it.
        sdls.render(*stageOf(false));
        // A second software renderer on the same surface continues over the pixels already drawn
        // there.
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(sdls.surface);
        // SDL's default for fills is no blending, which would overwrite the scene with the box's
        // colour.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        for (const auto& [colour, alpha] : c.boxes) {
            // The holder's alpha goes into the fill's alpha before it becomes a draw colour, so an
            // opaque box in a holder at 0.37 is filled at 0.37.
            Rgba fill = withAlpha(ColorTransform {}, c.objectAlpha).apply(rgbaFromHex(colour, alpha));
            SDL_SetRenderDrawColor(sdl, fill.r, fill.g, fill.b, fill.a);
            SDL_RenderFillRect(sdl, nullptr);
        }
        // The queued fills must reach the surface before it is compared; the renderer goes away,
        // while the surface still belongs to the target.
        SDL_RenderFlush(sdl);
        SDL_DestroyRenderer(sdl);
        // Exact equality, without a tolerance: mixing a colour once and filling with it must round
        // as SDL's blend does for each pixel.
        ASSERT_TRUE(samePixels(ours, sdls));
    }
}

// Mirrored art (a negative scale, a half turn) is drawn onto the target's pixels without
// SDL_RenderGeometry, with exactly the pixels that the geometry gave: mirrored one way, the
// texels and blend of SDL's triangle blitter (it maps the ends of each side to the first and last
// texel); both ways, SDL's flipped copy. Under alpha and colour mods, at fractional places,
// stretched, and partly off the target.
TEST(RendererFlips, MirroredArtGivesThePixelsOfItsTriangles)
{
    // Small and odd in size, so art near the edges is cut and rows do not fall into even groups.
    constexpr int kW = 61, kH = 45;
    struct Case {
        const char* name;
        double width, height; // the artwork's
        double scaleX, scaleY, x, y;
        ColorTransform tint;
        double rotation = 0;
    };
    ColorTransform none;
    // Scales of -1 in one axis mirror, in both axes they equal a half turn. The last case combines
    // a mirror with a half turn, which leaves the art mirrored top to bottom. Positions are those
    // of the local origin, which after mirroring is the right or lower edge: at x = 40 with width
    // 24 the art spans columns 16 to 39.
    const Case cases[] = {
        { "left to right", 24, 16, -1, 1, 40, 10, none },
        { "top to bottom", 24, 16, 1, -1, 5, 30, none },
        { "enlarged, between pixels", 17, 13, -1.5, 1.5, 50.3, 4.7, none },
        { "shrunk, between pixels", 30, 22, 0.75, -0.75, 3.6, 28.2, none },
        { "stretched", 20, 20, -2, 0.5, 45.5, 20.25, none },
        { "faded", 24, 16, -1, 1, 30, 12, withAlpha(none, 0.45) },
        { "tinted and faded", 24, 16, 1, -1.25, 10, 40, transform(0.5, 0.8, 1, 0.7, 0, 0, 0) },
        { "off the left edge", 24, 16, -1, 1, 10, 3, none },
        { "off the top edge", 24, 16, 1, -1, 40, 8, none },
        { "both ways", 24, 16, -1, -1, 40, 30, none },
        { "both ways, enlarged, between pixels", 17, 13, -1.5, -1.5, 40.6, 35.3, none },
        { "both ways, stretched", 20, 20, -2, -0.5, 50.5, 20.25, none },
        { "both ways, faded and tinted", 24, 16, -1, -1, 30.5, 20, transform(0.9, 0.3, 0.6, 0.5, 0, 0, 0) },
        { "both ways, off the edges", 24, 16, -1, -1, 10, 8, none },
        { "half a turn", 24, 16, 1, 1, 40, 30, none, 180 },
        { "half a turn, enlarged, between pixels", 24, 16, 1.25, 1.25, 45.2, 35.7, withAlpha(none, 0.6), 180 },
        { "half a turn of a mirrored one", 24, 16, -1, 1, 15, 30, none, 180 },
    };
    // Not symmetric, with translucent parts and anti-aliased edges.
    auto markup = [](double w, double h) {
        // The picture has an opaque left third, a half-transparent block in the upper middle and a
        // circle low on the right, so a mirror along the wrong axis changes it.
        auto n = [](double v) { return std::to_string(v); };
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(w) + "\" height=\"" + n(h) + "\"><rect width=\"" + n(w / 3)
            + "\" height=\"" + n(h) + "\" fill=\"#C86432\"/><rect x=\"" + n(w / 3) + "\" width=\"" + n(w / 3) + "\" height=\""
            + n(h / 2) + "\" fill=\"#389968\" fill-opacity=\"0.5\"/><circle cx=\"" + n(w * 0.7) + "\" cy=\"" + n(h * 0.65)
            + "\" r=\"" + n(h / 4) + "\" fill=\"#2040F0\" fill-opacity=\"0.8\"/></svg>";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kW, kH);
        stage.backgroundColor = kBackground;
        auto art = make<SvgImage>(markup(c.width, c.height), c.width, c.height);
        art->scaleX = c.scaleX;
        art->scaleY = c.scaleY;
        art->x = c.x;
        art->y = c.y;
        art->colorTransform = c.tint;
        art->rotation = c.rotation;
        stage.addChild(art);
        SoftwareTarget ours(kW, kH);
        ours.render(stage);

        // The reference: the same raster, as SDL's own geometry draws it.
        const double scale = std::lround(std::max(std::abs(c.scaleX), std::abs(c.scaleY)) * 64) / 64.0;
        // The raster has to match the renderer's in size, or the texels would differ. The larger
        // scale, rounded to a 64th, is used for both axes: 17x13 at 1.5 gives 25.5 by 19.5 and so
        // 26x20. The small subtraction keeps a product that lands a hair above a whole number from
        // gaining a pixel.
        const int rasterW = int(std::ceil(c.width * scale - 1e-6)), rasterH = int(std::ceil(c.height * scale - 1e-6));
        const std::string svg = markup(c.width, c.height);
        // The stream reads straight from the string's memory, so svg must stay alive until the
        // raster has been loaded.
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, rasterW, rasterH);
        SDL_RWclose(rw);
        ASSERT_TRUE(raster);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0);
        SoftwareTarget sdls(kW, kH);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdls.sdl, argb);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const TextureTint tint = TextureTint::plan(c.tint);
        // The colour of a vertex can only multiply the texture, so a case with offsets could not
        // be expressed in this reference.
        ASSERT_EQ(tint.mode, TextureTint::Mode::Multiply);
        const SDL_Color mod { tint.modR, tint.modG, tint.modB, tint.modA };
        // Scale, mirror, turn and position are all in the matrix. The corners are moved by it
        // while their texture coordinates stay, which is what mirrors the picture.
        const Matrix m = art->globalMatrix();
        const Point corners[4] = { { 0, 0 }, { c.width, 0 }, { c.width, c.height }, { 0, c.height } };
        const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Point p = m.apply(corners[i]);
            v[i] = { { float(p.x), float(p.y) }, mod, uv[i] };
        }
        // The quad is split along the diagonal from corner 0 to corner 2, which both triangles
        // share.
        const int indices[6] = { 0, 1, 2, 0, 2, 3 };
        // The renderer's target is cleared by the stage's background; the reference needs the same
        // colour set by hand.
        SDL_SetRenderDrawColor(sdls.sdl, (kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF, kBackground & 0xFF, 255);
        SDL_RenderClear(sdls.sdl);
        SDL_RenderGeometry(sdls.sdl, texture, v, 4, indices, 6);
        SDL_RenderFlush(sdls.sdl);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(raster);

        ASSERT_TRUE(samePixels(ours, sdls));
        // Guards against a case whose art lies off the target, where two bare backgrounds would
        // agree.
        EXPECT_GT(drawnPixels(ours), 50);
    }
}

// Small art that several objects show at a few turns (the map's stars) is drawn from turned
// pictures its shared raster keeps for all of them: frame after frame, as a column of them moves
// by fractions of a pixel, the pixels are those of SDL's triangles for each one.
TEST(RendererTurns, SharedSmallArtMovingAtAFewTurnsGivesThePixelsOfItsTriangles)
{
    constexpr int kW = 120, kH = 90;
    const std::string star = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><polygon points=\"20,2 25,15 38,15 "
                             "27,24 31,38 20,29 9,38 13,24 2,15 15,15\" fill=\"#F0C020\"/><circle cx=\"20\" cy=\"21\" r=\"6\" "
                             "fill=\"#C86432\" fill-opacity=\"0.6\"/></svg>";
    struct Place {
        double x, y, rotation;
    };
    // Four stars but two turns, so each turned picture is wanted by two objects, and the two share
    // it only if they also sit at the same fraction of a pixel.
    const Place places[] = { { 30, 20, -20 }, { 75, 22, 20 }, { 30, 62, -20 }, { 75, 64, 20 } };
    Stage stage(kW, kH);
    stage.backgroundColor = kBackground;
    // The stars hang in a common parent, so moving the parent shifts them all by the same fraction
    // while their own properties stay untouched.
    auto column = make<DisplayObject>();
    stage.addChild(column);
    std::vector<std::shared_ptr<SvgImage>> stars;
    for (const Place& p : places) {
        auto s = make<SvgImage>(star, 40, 40);
        s->x = p.x;
        s->y = p.y;
        s->rotation = p.rotation;
        column->addChild(s);
        stars.push_back(s);
    }
    SoftwareTarget ours(kW, kH);

    SDL_RWops* rw = SDL_RWFromConstMem(star.data(), int(star.size()));
    // The stars are drawn at scale 1, so the reference raster has the artwork's own size, and one
    // texture serves all stars and frames.
    SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, 40, 40);
    SDL_RWclose(rw);
    ASSERT_TRUE(raster);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raster);
    SoftwareTarget sdls(kW, kH);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdls.sdl, argb);
    SDL_FreeSurface(argb);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        // Moves up by 0.37 a frame, to -4.07 in the last one. The fraction differs from frame to
        // frame, so a picture kept for one fraction must not be used for another.
        column->y = -0.37 * frame;
        ours.render(stage);
        SDL_SetRenderDrawColor(sdls.sdl, (kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF, kBackground & 0xFF, 255);
        // The reference is drawn from scratch in each frame, while the renderer under test carries
        // its cached pictures along from frame to frame.
        SDL_RenderClear(sdls.sdl);
        for (const auto& s : stars) {
            // Taken after the column has moved, as the matrix includes the parent's position.
            const Matrix m = s->globalMatrix();
            const Point corners[4] = { { 0, 0 }, { 40, 0 }, { 40, 40 }, { 0, 40 } };
            const SDL_FPoint uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                const Point p = m.apply(corners[i]);
                // White at full alpha multiplies by one and leaves the texture's colours as they
                // are.
                v[i] = { { float(p.x), float(p.y) }, { 255, 255, 255, 255 }, uv[i] };
            }
            const int indices[6] = { 0, 1, 2, 0, 2, 3 };
            SDL_RenderGeometry(sdls.sdl, texture, v, 4, indices, 6);
        }
        SDL_RenderFlush(sdls.sdl);
        ASSERT_TRUE(samePixels(ours, sdls));
        // Four stars of some hundred pixels each must really be visible in every frame.
        EXPECT_GT(drawnPixels(ours), 1500);
    }
    SDL_DestroyTexture(texture);
    EXPECT_EQ(ours.renderer->rasterizationCount(), 1u) << "one raster for all four";
}

// The same for opaque art over the whole target (a page over the map), once its raster is known to
// be opaque throughout: what lies beneath goes undrawn, and its texture is dropped as unused.
TEST(RendererCover, NothingUnderOpaqueFullTargetArtIsDrawn)
{
    const std::string opaque = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"50\" viewBox=\"0 0 40 50\">"
                               "<rect width=\"40\" height=\"50\" fill=\"#204080\"/><rect y=\"25\" width=\"40\" height=\"25\" fill=\"#C86432\"/></svg>";
    // The upper rectangle ends at 20 of 50 and the lower begins at 25. Stretched by 1.6 this
    // leaves rows 32 to 39 transparent, where the art beneath must show.
    const std::string holed = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"50\" viewBox=\"0 0 40 50\">"
                              "<rect width=\"40\" height=\"20\" fill=\"#204080\"/><rect y=\"25\" width=\"40\" height=\"25\" fill=\"#C86432\"/></svg>";
    struct Case {
        const char* name;
        const std::string* art;
        double scaleY, alpha, y;
        bool beneathDrawn;
    };
    // What decides is whether the art covers rows 0 to 79. At scale 2 and y = -10 it spans rows
    // -10 to 89 and covers them; at 1.6 and y = -3 it ends after row 76 and leaves three rows
    // open.
    const Case cases[] = {
        { "opaque, stretched over all", &opaque, 1.6, 1, 0, false },
        { "opaque, in its own proportions and larger", &opaque, 2, 1, -10, false },
        { "faded", &opaque, 1.6, 0.5, 0, true },
        { "moved up a few rows", &opaque, 1.6, 1, -3, true },
        { "with a transparent band", &holed, 1.6, 1, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int W = 40, H = 80;
        Stage stage(W, H);
        stage.backgroundColor = kBackground;
        auto beneath = make<SvgImage>(squareSvg(0xFF0000, 40, 80), 40, 80);
        stage.addChild(beneath);
        auto page = make<SvgImage>(*c.art, 40, 50);
        // The case at scale 2 keeps its proportions and so widens as well; in the others the 40
        // pixel width already fits the target.
        page->scaleX = c.scaleY == 2 ? 2 : 1;
        page->scaleY = c.scaleY;
        page->alpha = c.alpha;
        page->y = c.y;
        stage.addChild(page);
        SoftwareTarget target(W, H);
        // A short limit, so that textures not drawn are dropped within the few frames rendered
        // below.
        target.renderer->setMaxIdleFrames(1);
        // The first frame makes the page's raster; its opacity can be known only from then on. The
        // picture of this frame is kept as the reference for the later ones.
        target.render(stage);
        std::vector<Rgba> first;
        for (int y = 0; y < H; ++y)
            first.push_back(target.pixel(W / 2, y));
        // A new object beneath, the same to look at: drawn, it has a texture. (What was drawn
        // before the cover came keeps its own while covered.)
        stage.removeChild(beneath.get());
        // The assignment releases the last reference to the old object, since the stage has
        // already let go of it; its texture can then be dropped.
        beneath = make<SvgImage>(squareSvg(0xFF0000, 40, 80), 40, 80);
        // Placed at the bottom, because an ordinary addChild would put it above the page.
        stage.addChildAtBottom(beneath);
        // Several frames, so that the old object's texture is past the idle limit before the count
        // is read.
        for (int frame = 0; frame < 3; ++frame)
            target.render(stage);
        // Two textures are the page's and the new object's; one means that the object beneath was
        // never given a raster.
        EXPECT_EQ(target.renderer->cachedTextureCount(), c.beneathDrawn ? 2u : 1u);
        for (int y = 0; y < H; ++y)
            EXPECT_EQ(target.pixel(W / 2, y), first[size_t(y)]) << "row " << y;
    }
}

// An opaque texture at full alpha is copied without blending, which gives the same pixels; faded,
// or drawn turned through the triangle path afterwards, it blends again.
TEST(RendererOpaqueArt, IsCopiedAtFullAlphaAndBlendsWhenFadedOrTurned)
{
    // Alternates one image between full and half alpha. Copying without blending is a state of the
    // texture, so a state left over from one frame would spoil the next.
    Stage stage(32, 32);
    stage.backgroundColor = kBackground;
    auto svg = make<SvgImage>(squareSvg(kBase, 16, 16), 16, 16);
    svg->x = 8;
    svg->y = 8;
    stage.addChild(svg);
    SoftwareTarget target(32, 32);
    target.render(stage);
    EXPECT_EQ(target.pixel(16, 16), rgbaFromHex(kBase));
    EXPECT_EQ(target.pixel(2, 2), rgbaFromHex(kBackground));

    // The image turns around its corner at (8, 8). At 10 degrees the sampled pixel (16, 16) lies
    // near local (9.3, 6.5), still well inside the 16x16 square.
    for (double turn : { 0.0, 10.0 }) {
        SCOPED_TRACE(turn);
        svg->alpha = 0.5;
        svg->rotation = turn;
        target.render(stage);
        ColorTransform fade;
        fade.alphaMultiplier = 0.5;
        Rgba source = fade.apply(rgbaFromHex(kBase));
        EXPECT_LE(channelDistance(target.pixel(16, 16), over(source, rgbaFromHex(kBackground))), test::blendTolerance(source));
        // Back to full alpha after each faded frame, turned as well as straight: the colour must
        // be exact again, with no trace of the background.
        svg->alpha = 1;
        target.render(stage);
        EXPECT_EQ(target.pixel(16, 16), rgbaFromHex(kBase));
    }
}

// Images of the same artwork at the same pixel size share one raster: the map's stars, dots and
// discs are rasterised once, not once per object. Another size is another raster, and the raster
// outlives any one of the objects that show it.
TEST(RendererCache, ImagesOfOneArtworkAtOneSizeShareOneRaster)
{
    Stage stage(64, 32);
    std::vector<std::shared_ptr<SvgImage>> stars;
    // Each star is an object of its own with its own copy of the markup, so sharing has to go by
    // the content and size, not by the object.
    for (int i = 0; i < 4; ++i) {
        auto star = make<SvgImage>(squareSvg(0xFF0000), 16, 16);
        star->x = 16 * i;
        stage.addChild(star);
        stars.push_back(star);
    }
    auto other = make<SvgImage>(squareSvg(0x0000FF), 16, 16);
    other->y = 16;
    stage.addChild(other);
    SoftwareTarget target(64, 32);
    target.render(stage);
    // Five images are on the stage: four equal red ones and a blue one.
    EXPECT_EQ(target.renderer->rasterizationCount(), 2u) << "one raster per artwork";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target.pixel(16 * i + 8, 8), rgbaFromHex(0xFF0000));
    EXPECT_EQ(target.pixel(8, 24), rgbaFromHex(0x0000FF));

    stars[1]->scaleX = stars[1]->scaleY = 2;
    target.render(stage);
    // The second star now needs 32x32 pixels, while the others go on using the 16x16 raster.
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u) << "another size, another raster";

    stage.removeChild(stars[0].get());
    // Both references have to go, the stage's and this vector's, before the star is destroyed. It
    // was the first to show the shared raster, which must survive it.
    stars[0].reset();
    target.render(stage);
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u);
    EXPECT_EQ(target.pixel(16 * 2 + 8, 8), rgbaFromHex(0xFF0000));
    EXPECT_EQ(target.pixel(16 * 3 + 8, 8), rgbaFromHex(0xFF0000));
}

// Two ways for a texture to go: at the next frame when its object is destroyed, and after the idle
// limit when the object lives on without being drawn.
TEST(RendererCache, DropsTexturesOfDestroyedAndLongUndrawnObjects)
{
    Stage stage(32, 32);
    auto kept = make<SvgImage>(squareSvg(0x00FF00), 8, 8);
    auto destroyed = make<SvgImage>(squareSvg(0xFF0000), 8, 8);
    stage.addChild(kept);
    stage.addChild(destroyed);
    SoftwareTarget target(32, 32);
    target.renderer->setMaxIdleFrames(3);
    target.render(stage);
    EXPECT_EQ(target.renderer->cachedTextureCount(), 2u);

    stage.removeChild(destroyed.get());
    // With the stage's reference already given up, this destroys the image, and a single frame is
    // then enough to drop its texture.
    destroyed.reset();
    target.render(stage);
    EXPECT_EQ(target.renderer->cachedTextureCount(), 1u);

    // Hidden but still alive and on the stage. With a limit of 3 the texture stays through three
    // undrawn frames and goes in the fourth.
    kept->visible = false;
    for (int frame = 0; frame < 3; ++frame)
        target.render(stage);
    EXPECT_EQ(target.renderer->cachedTextureCount(), 1u) << "still within the idle frames";
    target.render(stage);
    EXPECT_EQ(target.renderer->cachedTextureCount(), 0u);
}

// What an opaque box over the whole target hides is still on the stage and shows again when the
// box goes (the map under the menu): it keeps its textures meanwhile; what is hidden is dropped.
TEST(RendererCache, ObjectsUnderACoverKeepTheirTexturesAndShowAgainWithoutRasterising)
{
    Stage stage(32, 32);
    auto covered = make<SvgImage>(squareSvg(0x00FF00), 8, 8);
    auto label = make<TextField>();
    label->setSize(10);
    label->setText("Go");
    label->y = 12;
    auto hidden = make<SvgImage>(squareSvg(0xFF0000), 8, 8);
    hidden->x = 16;
    auto cover = make<Shape>();
    cover->rect(0, 0, 32, 32, 0x202020);
    // The list's element type turns the different object types into display objects. The order of
    // adding is the drawing order, so the cover comes last and lies on top.
    for (const auto& o : std::initializer_list<std::shared_ptr<DisplayObject>> { covered, label, hidden, cover })
        stage.addChild(o);
    // The first frame is drawn without the cover, so all three objects get their textures before
    // any of them is hidden.
    cover->visible = false;
    SoftwareTarget target(32, 32);
    target.renderer->setMaxIdleFrames(3);
    target.render(stage);
    const Rgba green = target.pixel(4, 4);
    EXPECT_EQ(green, rgbaFromHex(0x00FF00));
    // Two images and the text; the cover is a plain filled box and has no texture.
    EXPECT_EQ(target.renderer->cachedTextureCount(), 3u);
    const uint64_t made = target.renderer->rasterizationCount();

    cover->visible = true;
    hidden->visible = false;
    // Ten frames are well beyond the idle limit of 3, so whatever is still held afterwards is kept
    // for being covered and not for being recent.
    for (int frame = 0; frame < 10; ++frame)
        target.render(stage);
    EXPECT_EQ(target.pixel(4, 4), rgbaFromHex(0x202020));
    EXPECT_EQ(target.renderer->cachedTextureCount(), 2u) << "the covered image and text stay, the hidden image goes";

    cover->visible = false;
    target.render(stage);
    EXPECT_EQ(target.pixel(4, 4), green);
    // Removing the cover costs no raster: both the image and the text come from the textures kept
    // meanwhile.
    EXPECT_EQ(target.renderer->rasterizationCount(), made);
}

// Cached textures must not be found by an object's address alone: a second image at the same
// address, with other art, would then be drawn in the first one's red.
TEST(RendererCache, ANewObjectAtADestroyedOnesAddressGetsItsOwnTexture)
{
    Stage stage(16, 16);
    SoftwareTarget target(16, 16);
    // Storage reused by hand, so the second image certainly sits where the first one was.
    alignas(SvgImage) unsigned char storage[sizeof(SvgImage)];
    for (uint32_t color : { 0xFF0000u, 0x0000FFu }) {
        // The image is built in the given storage, so its deleter runs the destructor and frees no
        // memory. The stage's reference is given up at the end of the pass and this one goes out
        // of scope, so the first image is destroyed before the second is built.
        auto image = std::shared_ptr<SvgImage>(new (storage) SvgImage(squareSvg(color), 16, 16), [](SvgImage* p) { p->~SvgImage(); });
        stage.addChild(image);
        target.render(stage);
        EXPECT_EQ(target.pixel(8, 8), rgbaFromHex(color));
        stage.removeChild(image.get());
    }
    EXPECT_EQ(target.renderer->rasterizationCount(), 2u);
}

// Unturned boxes are filled directly rather than as two triangles; they must cover exactly the
// pixels the triangles covered (fractional, negative and flipped placements included) in the same
// colour: identical when opaque, within the blender's rounding when translucent.
struct BoxCase {
    // The box in the shape's local coordinates, then the shape's scale, the fill's alpha and the
    // shape's position on the stage.
    const char* name;
    double x, y, w, h, scaleX, scaleY, alpha;
    double objectX = 0, objectY = 0;
};
const BoxCase kBoxes[] = {
    { "whole pixels", 3, 4, 10, 6, 1, 1, 1 },
    { "fractional", 2.3, 3.7, 10.45, 6.5, 1, 1, 1 },
    { "half pixels", 2.5, 3.5, 9.5, 6.5, 1, 1, 1 },
    { "off the top left", -3.4, -2.6, 10.2, 8.9, 1, 1, 1 },
    { "scaled", 1.25, 2.75, 5.3, 3.1, 2.5, 1.7, 1 },
    { "flipped", 10.4, 8.6, 10.2, 8.9, -1, -1, 1, 25, 27.5 },
    { "thinner than a pixel", 4.2, 4.6, 0.7, 0.3, 1, 1, 1 },
    { "translucent", 2.3, 3.7, 10.45, 6.5, 1, 1, 0.37 },
};

// Draws each box twice, as a rect and as a polygon with the same four corners, and compares which
// pixels were touched before comparing their colours.
TEST(RendererBoxes, DirectFillsCoverWhatTheirTrianglesCovered)
{
    for (const auto& c : kBoxes) {
        SCOPED_TRACE(c.name);
        SoftwareTarget direct(32, 32), triangles(32, 32);
        for (bool asPolygon : { false, true }) {
            Stage stage(32, 32);
            stage.backgroundColor = kBackground;
            auto shape = make<Shape>();
            if (asPolygon) // the triangle path, as every box was drawn before
                shape->polygon({ { c.x, c.y }, { c.x + c.w, c.y }, { c.x + c.w, c.y + c.h }, { c.x, c.y + c.h } }, kBase, c.alpha);
            else
                shape->rect(c.x, c.y, c.w, c.h, kBase, c.alpha);
            shape->scaleX = c.scaleX;
            shape->scaleY = c.scaleY;
            shape->x = c.objectX;
            shape->y = c.objectY;
            stage.addChild(shape);
            (asPolygon ? triangles : direct).render(stage);
        }
        int covered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                Rgba d = direct.pixel(x, y), t = triangles.pixel(x, y);
                // Touched means different from the background, which also holds for the
                // translucent box, as the base colour is far enough from it.
                bool dCovered = d != rgbaFromHex(kBackground), tCovered = t != rgbaFromHex(kBackground);
                ASSERT_EQ(dCovered, tCovered) << "at " << x << "," << y;
                covered += dCovered;
                if (c.alpha == 1) {
                    ASSERT_EQ(d, t) << "at " << x << "," << y;
                } else {
                    // Direct fill and triangles round the blend differently, so a translucent
                    // pixel may be one step apart; the set of covered pixels may not differ.
                    ASSERT_LE(channelDistance(d, t), 1) << "at " << x << "," << y;
                }
            }
        // A box at least one pixel in size must leave a mark, or both ways could fail alike and
        // agree. Thinner boxes are let off, as they may fall between pixel centres.
        if (c.w >= 1 && c.h >= 1) {
            EXPECT_GT(covered, 0);
        }
    }
}

// The shapes with curves: a circle, a rounded rectangle, an ellipse, each under every tint of the
// table. Their insides take exactly the transformed colour, their edges are anti-aliased (partly
// covered pixels between the two colours), and nothing beyond the outline's pixel is touched.
TEST(RendererCurves, InsidesAreExactAndEdgesSmoothUnderEveryTint)
{
    // A curve with one point well inside, one just outside and the rectangle around its outline.
    // The builders are plain function pointers, so their lambdas cannot capture anything.
    struct Curve {
        const char* name;
        void (*build)(Shape&);
        Point inside;
        Point outside; // just beyond the outline
        Rect bounds;
    };
    // The circle of radius 14.3 around 20 spans 5.7 to 34.3, so its bounds are 28.6 wide. The
    // rounded rectangle's outside point lies within its bounds but beyond the corner's arc: pixel
    // (5, 7) is about 11 from the arc's centre at (13.5, 15), with a radius of 9.
    const Curve curves[] = {
        { "circle", [](Shape& s) { s.circle(20, 20, 14.3, kBase); }, { 20, 8 }, { 20, 3.5 }, { 5.7, 5.7, 28.6, 28.6 } },
        { "rounded rectangle", [](Shape& s) { s.roundRect(4.5, 6, 31, 27, 9, kBase); }, { 8, 10 }, { 5.5, 7 }, { 4.5, 6, 31, 27 } },
        { "ellipse", [](Shape& s) { s.ellipse(20, 20, 15, 8, kBase); }, { 33, 20 }, { 36.5, 20 }, { 5, 12, 30, 16 } },
    };
    // Three curves under all eleven transforms, each on a fresh stage and target, so no mask or
    // tinted texture carries over from another case.
    for (const auto& curve : curves) {
        for (const auto& tint : kTintCases) {
            SCOPED_TRACE(std::string(curve.name) + ", " + tint.name);
            Stage stage(40, 40);
            stage.backgroundColor = kBackground;
            auto shape = make<Shape>();
            curve.build(*shape);
            shape->colorTransform = tint.ct;
            stage.addChild(shape);
            SoftwareTarget target(40, 40);
            target.render(stage);

            Rgba source = tint.ct.apply(rgbaFromHex(kBase));
            // The full colour of the inside, as for a flat shape; the edge pixels are then judged
            // by how they differ from it.
            Rgba inside = over(source, rgbaFromHex(kBackground));
            Rgba centre = target.pixel(int(curve.inside.x), int(curve.inside.y));
            EXPECT_LE(channelDistance(centre, inside), test::blendTolerance(source)) << ::testing::PrintToString(centre);
            EXPECT_EQ(target.pixel(int(curve.outside.x), int(curve.outside.y)), rgbaFromHex(kBackground));

            int partial = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    Rgba p = target.pixel(x, y);
                    // One pixel of margin around the bounds allows for edge pixels that are partly
                    // covered. Beyond it even a faint trace of colour fails.
                    bool nearOutline = x >= curve.bounds.x - 1 && x < curve.bounds.right() + 1 && y >= curve.bounds.y - 1
                        && y < curve.bounds.bottom() + 1;
                    if (!nearOutline) {
                        ASSERT_EQ(p, rgbaFromHex(kBackground)) << "at " << x << "," << y;
                    }
                    // Counts pixels that are neither background nor the inside's colour, which
                    // leaves those of the anti-aliased edge.
                    partial += p != rgbaFromHex(kBackground) && channelDistance(p, inside) > test::blendTolerance(source);
                }
            // Where a tint brings the inside close to the background, a mixed edge pixel cannot be
            // told from either, so the count is checked only with enough contrast.
            if (channelDistance(inside, rgbaFromHex(kBackground)) > 40) {
                EXPECT_GT(partial, 8) << "the edge is anti-aliased";
            }
        }
    }
}

// Maps points of the pill through the object's own matrix and looks up the pixels there, so the
// expectation turns and stretches along with the shape.
TEST(RendererCurves, TurnedAndScaledCurvesLandWhereTheirMatrixPutsThem)
{
    const Rgba red = rgbaFromHex(0xFF0000);
    for (double rotation : { 0.0, 30.0, 90.0 }) {
        SCOPED_TRACE(rotation);
        Stage stage(120, 120);
        auto bar = make<Shape>();
        bar->roundRect(0, 0, 20, 6, 3, 0xFF0000); // a pill 20 x 6 around (10, 3)
        bar->x = 60;
        bar->y = 60;
        // Stretched along its length before the turn: the 20x6 pill becomes 40x6, its round ends
        // becoming half ellipses.
        bar->scaleX = 2;
        bar->rotation = rotation;
        stage.addChild(bar);
        SoftwareTarget target(120, 120);
        target.render(stage);
        // The bar sits directly on the unmoved stage, so its local matrix already gives target
        // positions. Unturned, local (10, 3) lands at (80, 63).
        Matrix m = bar->localMatrix();
        // The middle of the pill and the centres of its two rounded ends.
        for (Point p : { Point { 10, 3 }, Point { 3, 3 }, Point { 17, 3 } }) {
            Point at = m.apply(p);
            EXPECT_EQ(target.pixel(int(at.x), int(at.y)), red) << "local " << p.x << "," << p.y;
        }
        // Three units beyond each of the four sides. Along the length this is six pixels, because
        // of the stretch, and across it three, clear of the soft edge.
        for (Point p : { Point { 10, -3 }, Point { 10, 9 }, Point { -3, 3 }, Point { 23, 3 } }) {
            Point at = m.apply(p);
            EXPECT_EQ(target.pixel(int(at.x), int(at.y)), rgbaFromHex(0)) << "local " << p.x << "," << p.y;
        }
    }
}

// Counts the masks held for curves. Circles of one radius share a mask whatever their colour,
// place, object or turn; another size needs another mask.
TEST(RendererCurves, EqualCurvesShareOneMaskThatMovingKeepsAndDisuseDrops)
{
    Stage stage(120, 60);
    auto dots = make<Shape>();
    for (int i = 0; i < 8; ++i)
        dots->circle(8 + i * 14, 10, 5, 0x00FF00);
    auto other = make<Shape>();
    other->circle(30, 40, 5, 0xFF0000); // same size, another colour and object
    stage.addChild(dots);
    stage.addChild(other);
    SoftwareTarget target(120, 60);
    target.renderer->setMaxIdleFrames(2);
    target.render(stage);
    // Nine circles in two shapes and two colours, all of radius 5, need a single mask, so the
    // colour is applied when drawing.
    EXPECT_EQ(target.renderer->cachedMaskCount(), 1u);
    EXPECT_EQ(target.pixel(30, 40), rgbaFromHex(0xFF0000));
    EXPECT_EQ(target.pixel(8 + 3 * 14, 10), rgbaFromHex(0x00FF00));

    dots->x = 3.7; // moving, or turning a circle, needs no new mask
    other->rotation = 40;
    target.render(stage);
    EXPECT_EQ(target.renderer->cachedMaskCount(), 1u);

    dots->scaleX = dots->scaleY = 1.5;
    target.render(stage);
    // The green dots now have radius 7.5 and a new mask, while the red circle still uses the
    // first.
    EXPECT_EQ(target.renderer->cachedMaskCount(), 2u);
    // The variable still holds the shape, so it is not destroyed; its mask goes because three
    // frames without use exceed the limit of two.
    stage.removeChild(other.get());
    for (int frame = 0; frame < 3; ++frame)
        target.render(stage);
    EXPECT_EQ(target.renderer->cachedMaskCount(), 1u) << "the mask nobody draws any more is dropped";
}

// The box around the pixels of exactly one colour; empty when there are none.
SDL_Rect extentOf(const SoftwareTarget& target, Rgba color)
{
    // Starts as an inverted box, so the first matching pixel sets all four sides; r stays at -1
    // when there is none. Right and bottom are inclusive while searching, hence the + 1: a single
    // pixel at (3, 4) gives a 1x1 box there. Soft glyph edges have mixed colours and are not
    // counted.
    int l = target.surface->w, t = target.surface->h, r = -1, b = -1;
    for (int y = 0; y < target.surface->h; ++y)
        for (int x = 0; x < target.surface->w; ++x)
            if (target.pixel(x, y) == color) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? SDL_Rect { 0, 0, 0, 0 } : SDL_Rect { l, t, r - l + 1, b - t + 1 };
}

// Pure red text, so the fully covered parts of its glyphs can be found by extentOf.
std::shared_ptr<TextField> redText(const char* text)
{
    auto field = make<TextField>();
    field->setSize(20);
    field->setColor(0xFF0000);
    field->setText(text);
    return field;
}

// Measures the glyphs' extent on the target plain, doubled and turned, and compares the extents
// with one another. The tolerances leave room for glyphs being shaped a little differently at
// another size, so no exact pixels of a font are fixed here.
TEST(RendererText, GlyphsLandInsideTheFieldAtEveryTransform)
{
    const Rgba red = rgbaFromHex(0xFF0000);
    Stage stage(120, 120);
    auto field = redText("HH");
    field->x = 40;
    field->y = 40;
    stage.addChild(field);
    SoftwareTarget target(120, 120);

    target.render(stage);
    SDL_Rect plain = extentOf(target, red);
    // Stops here if no text was drawn, since an empty extent would make the comparisons that
    // follow meaningless.
    ASSERT_GT(plain.w, 5);
    Rect box = field->boundsIn(nullptr);
    EXPECT_GE(plain.x, box.x);
    EXPECT_GE(plain.y, box.y);
    EXPECT_LE(plain.x + plain.w, box.right() + 0.5);
    EXPECT_LE(plain.y + plain.h, box.bottom() + 0.5);

    field->scaleX = field->scaleY = 2;
    target.render(stage);
    SDL_Rect doubled = extentOf(target, red);
    EXPECT_NEAR(doubled.w, 2 * plain.w, 3);
    EXPECT_NEAR(doubled.h, 2 * plain.h, 3);
    // The gap between the field's origin at x = 40 and the first glyph must double too, not only
    // the glyphs.
    EXPECT_NEAR(doubled.x - 40, 2 * (plain.x - 40), 2);

    field->scaleX = field->scaleY = 1;
    field->rotation = 90; // the text now runs downwards, to the left of its origin
    target.render(stage);
    SDL_Rect turned = extentOf(target, red);
    // Width and height change places in a quarter turn. A local y becomes a distance to the left,
    // so the glyphs end at x = 40, with one pixel allowed for rounding, and begin no higher than y
    // = 40.
    EXPECT_NEAR(turned.w, plain.h, 2);
    EXPECT_NEAR(turned.h, plain.w, 2);
    EXPECT_LE(turned.x + turned.w, 41);
    EXPECT_GE(turned.y, 40);
}

// Covers two ways of tinting text: a flat colour, which must leave no pixel of the original red,
// and a negative offset.
TEST(RendererText, TintsRecolourTheGlyphs)
{
    Stage stage(80, 40);
    auto field = redText("HH");
    field->colorTransform = ColorTransform::flatColor(0x389968);
    stage.addChild(field);
    SoftwareTarget target(80, 40);
    target.render(stage);
    EXPECT_EQ(extentOf(target, rgbaFromHex(0xFF0000)).w, 0);
    EXPECT_GT(extentOf(target, rgbaFromHex(0x389968)).w, 5);

    field->colorTransform = transform(1, 1, 1, 1, -55, 0, 0); // the CPU path
    target.render(stage);
    // Red 255 less the offset of 55 is 200, or 0xC8; green and blue stay 0.
    EXPECT_GT(extentOf(target, rgbaFromHex(0xC80000)).w, 5);
}

// The raster of a text is kept while nothing changes, and made anew when the text or the field's
// scale does.
TEST(RendererText, CacheFollowsTheFieldsLookAndScale)
{
    Stage stage(120, 60);
    auto field = redText("A");
    stage.addChild(field);
    SoftwareTarget target(120, 60);
    target.render(stage);
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u);

    field->setText("AAAA");
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 2u);
    // Four letters at size 20 are wider than 30 pixels while a single one is not, so the old
    // texture would be noticed.
    EXPECT_GT(extentOf(target, rgbaFromHex(0xFF0000)).w, 30) << "the new text is drawn, not the cached one";

    field->scaleX = 1.5;
    target.render(stage);
    // Stretching in one direction is enough to need another raster.
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u);

    stage.removeChild(field.get());
    // Together with the removal above this destroys the field, and the next frame drops its
    // texture.
    field.reset();
    target.render(stage);
    EXPECT_EQ(target.renderer->cachedTextureCount(), 0u);
}

// Hidden subtrees that may show soon (the map's segments next to the view) have their texts
// rasterised ahead: none in the frame the list changes, one a frame, only in frames that rasterise
// nothing of their own. Shown, they are drawn from those rasters, with the pixels of texts made then.
TEST(RendererText, TextsAheadAreMadeOneAQuietFrameAndShowAsIfMadeThen)
{
    // Builds the hidden subtree, two texts under a scaled and shifted parent, and returns it so
    // the caller can show it later. Used for the tested stage and for the reference, which
    // therefore differ only in when the texts were rasterised.
    auto buildStage = [](Stage& stage) {
        auto next = make<DisplayObject>();
        next->x = 10;
        next->y = 8;
        next->scaleX = next->scaleY = 1.5;
        auto first = redText("AB");
        auto second = redText("CD");
        second->y = 24;
        next->addChild(first);
        next->addChild(second);
        next->visible = false;
        stage.addChild(next);
        return next;
    };
    Stage stage(160, 80);
    auto next = buildStage(stage);
    SoftwareTarget target(160, 80);
    // Names the subtrees to prepare; next is still invisible, so nothing in the frame itself asks
    // for its texts.
    stage.prepareTexts({ next });
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 0u) << "the frame in which the list changed";

    // A visible text that needs its own raster in the coming frame, which must hold the hidden
    // ones back for one frame more.
    auto shown = redText("E");
    shown->x = 120;
    stage.addChild(shown);
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u) << "a frame that rasterised its own text";
    target.render(stage);
    // The count runs 0, 1, 2, 3, 3 over the five frames: the list changed, the shown text was
    // made, then one hidden text in each of two quiet frames, then nothing was left to do.
    EXPECT_EQ(target.renderer->rasterizationCount(), 2u);
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u);
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u) << "both made, nothing more";

    // The parent's scale of 1.5 had to be taken into account when preparing; rasters made at the
    // texts' own size would not fit and the count would rise now.
    next->visible = true;
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 3u) << "shown from the rasters made ahead";

    Stage plain(160, 80);
    // Here the subtree is visible from the first frame, so its texts are rasterised by the frame
    // that shows them.
    buildStage(plain)->visible = true;
    auto shownToo = redText("E");
    shownToo->x = 120;
    plain.addChild(shownToo);
    SoftwareTarget reference(160, 80);
    reference.render(plain);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(target.pixel(x, y), reference.pixel(x, y)) << "at " << x << "," << y;
}

// The art of a subtree that may show soon keeps the shared rasters it would be drawn from while
// they are held (the map's dots, when the segments that showed them scroll away); art whose
// raster nobody holds is left to the workers, not made in the frame.
TEST(RendererCache, ArtAheadKeepsTheSharedRastersItShowsAndMakesNone)
{
    Stage stage(64, 32);
    auto shownDot = make<SvgImage>(squareSvg(0x00FF00), 8, 8);
    stage.addChild(shownDot);
    auto next = make<DisplayObject>();
    next->x = 32;
    // The same art and size as the shown dot, so both draw from one raster; the star's art is
    // shown nowhere else and has none yet.
    auto dot = make<SvgImage>(squareSvg(0x00FF00), 8, 8);
    auto star = make<SvgImage>(squareSvg(0x0000FF), 8, 8);
    star->x = 12;
    next->addChild(dot);
    next->addChild(star);
    next->visible = false;
    stage.addChild(next);
    SoftwareTarget target(64, 32);
    target.renderer->setMaxIdleFrames(3);
    // The same list that prepares texts also covers the art in these subtrees.
    stage.prepareTexts({ next });
    target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u) << "the shown dot only";

    // From here on no visible object uses the dot's raster. Ten frames are far past the idle limit
    // of 3, so it survives only through the hidden dot.
    shownDot->visible = false;
    for (int frame = 0; frame < 10; ++frame)
        target.render(stage);
    EXPECT_EQ(target.renderer->rasterizationCount(), 1u) << "nothing made ahead";
    next->visible = true;
    target.render(stage);
    // One raster more, for the star. Had the dot's been dropped, the count would be 3.
    EXPECT_EQ(target.renderer->rasterizationCount(), 2u) << "the dot's raster kept, the star's made now";
    // Sampled in the middle of each image: the dot starts at 32, the star at 32 + 12 = 44, each
    // eight pixels wide.
    EXPECT_EQ(target.pixel(36, 4), rgbaFromHex(0x00FF00));
    EXPECT_EQ(target.pixel(48, 4), rgbaFromHex(0x0000FF));
}

// Renders a stage straight to a file without a target of the test's own, then reads the file back
// for its size and for one pixel in each half.
TEST(Screenshot, WritesTheStageAtItsSize)
{
    Stage stage(24, 12);
    stage.backgroundColor = 0x102030;
    auto shape = make<Shape>();
    shape->rect(12, 0, 12, 12, 0xFFFFFF);
    stage.addChild(shape);
    auto path = (std::filesystem::path(::testing::TempDir()) / "render_screenshot.png").string();
    ASSERT_TRUE(renderToPng(stage, path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 24);
    EXPECT_EQ(png->h, 12);
    EXPECT_EQ(SoftwareTarget::pixelOf(png, 3, 6), rgbaFromHex(0x102030));
    EXPECT_EQ(SoftwareTarget::pixelOf(png, 18, 6), rgbaFromHex(0xFFFFFF));
    SDL_FreeSurface(png);
    // A file that cannot be written must be reported by the return value; here its directory does
    // not exist.
    EXPECT_FALSE(renderToPng(stage, "/nonexistent-dir/x.png"));
}

} // namespace
} // namespace rt
