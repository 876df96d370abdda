// Art with rows of one colour, rasterised from three narrow strips: pixel for pixel what
// IMG_LoadSizedSVG_RW makes of the same markup at the same size, and anything that is not such
// art left to it.
#include "runtime/RasterParts.h"
#include "runtime/RowUniformRaster.h"
#include "runtime/SvgRaster.h"
#include "runtime/SvgStretch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// getenv gives null for an unset variable, and building a std::string from null is undefined, so
// the null is replaced before the conversion.
std::string assetsDir()
{
    const char* dir = std::getenv("QZ_ASSETS_DIR");
    return dir ? dir : "";
}

// Read in binary so that the markup is the file's bytes without newline translation. A file that
// cannot be opened gives an empty string and no error, because the iterator over a failed stream
// is at its end at once; the stretching test asserts against that before it uses the page.
std::string pageBackground()
{
    std::ifstream in(assetsDir() + "/art/page_bg.svg", std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// SDL_image's raster, in the format the runtime keeps (as SvgRaster.cpp converts it).
SDL_Surface* throughSdlImage(const std::string& markup, int width, int height)
{
    // The stream reads the string's own memory without copying it, so markup has to outlive it.
    // IMG_LoadSizedSVG_RW leaves the stream open, hence the close here, ahead of the null check so
    // that a failed load releases it too.
    SDL_RWops* rw = SDL_RWFromConstMem(markup.data(), int(markup.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!s)
        return nullptr;
    // The conversion makes a second surface, so the loaded one is freed and the caller owns only
    // the result. With both sides of a comparison in ARGB8888, a pixel is one 32-bit word and
    // equal words mean equal pixels.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

// The pitch counts bytes and may be larger than four times the width, so the row is found on a
// byte pointer and only then indexed as 32-bit pixels. The surface must have four bytes a pixel,
// and x and y must lie inside it; neither is checked.
uint32_t pixel(const SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch))[x];
}

// Empty when equal; else the size or the first differing pixel and how many differ.
std::string difference(const SDL_Surface* expected, const SDL_Surface* actual)
{
    // Sizes are compared first because the loops below run over the expected surface's size and
    // index both surfaces with it; a smaller actual surface would be read past its end.
    if (expected->w != actual->w || expected->h != actual->h)
        return "size " + std::to_string(actual->w) + "x" + std::to_string(actual->h) + ", expected "
            + std::to_string(expected->w) + "x" + std::to_string(expected->h);
    long count = 0;
    std::string first;
    // The count is raised only for pixels that differ, since && skips it for equal ones, and its
    // old value is 0 just once. So the text is made for the first difference in row order, while
    // the loops run on to count the rest.
    for (int y = 0; y < expected->h; ++y)
        for (int x = 0; x < expected->w; ++x)
            if (pixel(expected, x, y) != pixel(actual, x, y) && count++ == 0) {
                char text[96];
                // Eight hex digits show a pixel as alpha, red, green, blue: opaque #22806A prints
                // as FF22806A. A wrong alpha can be told from a wrong colour this way.
                std::snprintf(text, sizeof text, "(%d, %d) is %08X, expected %08X", x, y, unsigned(pixel(actual, x, y)),
                    unsigned(pixel(expected, x, y)));
                first = text;
            }
    return count == 0 ? "" : first + "; " + std::to_string(count) + " pixels differ";
}

// The defaults matter: a case given as just a name and markup is drawn at the markup's own size
// and is expected not to be rasterised from strips. The list of other art relies on this.
struct Case {
    std::string name;
    std::string markup;
    int width = 0, height = 0; // asked of IMG_LoadSizedSVG_RW; 0 x 0 for markup already stretched
    bool rowUniform = false; // rasterised from strips; else left to SDL_image
};

// The rasters agree wherever strips were rasterised; each case is recognised or not as it should be.
void check(const Case& c)
{
    SCOPED_TRACE(c.name + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
    SDL_Surface* expected = throughSdlImage(c.markup, c.width, c.height);
    // A failed ASSERT returns from check() alone, so the caller's loop goes on to its next case.
    ASSERT_NE(expected, nullptr) << IMG_GetError();
    const std::shared_ptr<const rt::RowRaster> rows = rt::rasteriseRowUniform(c.markup, c.width, c.height);
    // This does not stop the check: if strips were used where they should not be, the pixels are
    // still compared below and the report shows how far they are off.
    EXPECT_EQ(rows != nullptr, c.rowUniform);
    SDL_Surface* actual = rows ? rows->surface() : nullptr;
    if (actual) {
        EXPECT_EQ(actual->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
        EXPECT_EQ(difference(expected, actual), "");
        // The parts are worked out twice, from the finished surface and from the rows alone, and
        // both must agree, because code that holds only the rows never sees the surface.
        const rt::RasterParts parts = rt::RasterParts::of(actual);
        EXPECT_EQ(rows->opaque, parts.wholeOpaque);
        EXPECT_EQ(rt::RasterParts::of(*rows).parts, parts.parts);
    }
    // surface() hands over a new surface that is freed here. For art without rows the pointer is
    // null, which SDL_FreeSurface accepts.
    SDL_FreeSurface(actual);
    SDL_FreeSurface(expected);
}

std::string stretched(const std::string& markup, int width, int height)
{
    return rt::stretchedSvg(markup, width, height).value_or("");
}

// The default size makes one user unit one pixel when the art is drawn at its own size, so
// coordinates in the cases can be read as pixels: a right edge at 639.4 ends in column 639, the
// last one, and covers 0.4 of it.
std::string art(const std::string& body, const char* size = R"(width="640" height="1136" viewBox="0 0 640 1136")")
{
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + size + ">" + body + "</svg>";
}

// x1 equals x2, so the colour depends on y alone and each row of a shape filled with it has one
// colour. The cases refer to it as url(#g), so its id has to stay g.
const char* kVerticalGradient = R"~(<defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%">)~"
                                R"~(<stop offset="0%" stop-color="#3FA98C"/><stop offset="100%" stop-color="#22806A"/></linearGradient></defs>)~";

TEST(RowUniformRaster, ThePageBackgroundStretchedToAnySizeHasSdlImagesPixels)
{
    const std::string page = pageBackground();
    // Stops before any size is tried when the art was not read; the message names the variable to
    // set.
    ASSERT_FALSE(page.empty()) << "QZ_ASSETS_DIR";
    const int sizes[][2] = { { 1080, 1920 }, { 360, 640 }, { 1440, 2560 }, { 720, 1280 }, { 1081, 1917 }, { 1079, 1921 },
        { 641, 1137 }, { 777, 1333 }, { 999, 1999 }, { 413, 2311 }, { 3001, 97 }, { 8, 8 }, { 9, 1 }, { 11, 13 },
        { 4096, 4096 }, { 1, 1 }, { 7, 300 } };
    // Strips are expected from a width of 8 up: 8x8 and 9x1 use them, 1x1 and 7x300 do not. The
    // height sets no such limit, as 9x1 shows.
    for (const auto& size : sizes)
        check({ "page_bg stretched", stretched(page, size[0], size[1]), 0, 0, size[0] >= 8 });
}

TEST(RowUniformRaster, ThePageBackgroundUniformlyScaledHasSdlImagesPixels)
{
    const std::string page = pageBackground();
    // A 0 leaves that side to follow from the other in proportion, and 0 x 0 keeps the art's own
    // size. The expectation is therefore "not 5" instead of "at least 8": { 0, 777 } asks for
    // width 0 yet comes out wide enough for strips.
    const int sizes[][2] = { { 1080, 1920 }, { 1080, 1917 }, { 333, 0 }, { 0, 777 }, { 401, 401 }, { 0, 0 }, { 1439, 2560 }, { 5, 0 } };
    for (const auto& size : sizes)
        check({ "page_bg", page, size[0], size[1], size[0] != 5 });
}

TEST(RowUniformRaster, RectanglesAcrossTheRasterWithEdgesAnywhereInTheirEndColumns)
{
    // The end columns may be covered in part but must be touched. A left edge at 0.6 leaves 0.4 of
    // column 0 covered. The band runs from 100.3 to 400.8, so rows 100 and 400 are partly covered
    // and need an alpha of their own.
    const Case cases[] = {
        { "solid colour", art(R"~(<rect width="640" height="1136" fill="#123456"/>)~"), 0, 0, true },
        { "solid colour, scaled", art(R"~(<rect width="640" height="1136" fill="#123456"/>)~"), 500, 900, true },
        { "right edge inside the last column", art(R"~(<rect width="639.4" height="1136" fill="#C0FFEE"/>)~"), 0, 0, true },
        // Covering so little of the last column that its alpha is 0: nanosvg takes the colour of the
        // pixel to its left.
        { "right edge at the start of the last column", art(R"~(<rect width="639.0004" height="1136" fill="#C0FFEE"/>)~"), 0, 0, true },
        { "left edge inside the first column", art(std::string(kVerticalGradient) + R"~(<rect x="0.6" width="639.4" height="1136" fill="url(#g)"/>)~"), 0, 0, true },
        { "beyond both sides", art(std::string(kVerticalGradient) + R"~(<rect x="-50" y="0" width="800" height="1136" fill="url(#g)"/>)~"), 0, 0, true },
        // Rows above and below are empty: nanosvg gives their pixels the colour of the row next to them.
        { "a band across", art(std::string(kVerticalGradient) + R"~(<rect y="100.3" width="640" height="300.5" fill="url(#g)"/>)~"), 0, 0, true },
        { "a path round the rectangle", art(std::string(kVerticalGradient) + R"~(<path d="M640 0 V1136 H0 V0 Z" fill="url(#g)"/>)~"), 0, 0, true },
        { "three stops, scaled", art(R"~(<defs><linearGradient id="g" x1="0%" y1="10%" x2="0%" y2="70%"><stop offset="0%" stop-color="#FF0000"/>)~"
                                     R"~(<stop offset="40%" stop-color="#00FF00"/><stop offset="100%" stop-color="#0000FF"/></linearGradient></defs>)~"
                                     R"~(<rect width="640" height="1136" fill="url(#g)"/>)~"),
            1000, 1000, true },
        { "gradient upwards in user space", art(R"~(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="7" y1="1000" x2="7" y2="30">)~"
                                                R"~(<stop offset="0" stop-color="#102030"/><stop offset="1" stop-color="#F0E0D0"/></linearGradient></defs>)~"
                                                R"~(<rect width="640" height="1136" fill="url(#g)"/>)~"),
            0, 0, true },
    };
    // The loop after this one picks cases by their position in the array, so an entry added or
    // moved shifts its choice. It leaves out 2 to 4, whose edges miss the end column at width
    // 1081: 639.4 * 1081 / 640 is about 1079.99, just short of column 1080.
    for (const Case& c : cases)
        check(c);
    // Stretched, the edges move to other places in their columns.
    for (int i : { 0, 5, 6, 7, 8, 9 })
        check({ cases[i].name + ", stretched", stretched(cases[i].markup, 1081, 1919), 0, 0, true });
}

// Each breaks one condition the strips rely on. Were one of them rasterised from strips, the
// pixels would differ, which check() reports too.
TEST(RowUniformRaster, OtherArtIsLeftToSdlImage)
{
    // A std::string, because the cases append literals to it with +, which two character pointers
    // do not allow.
    const std::string g = kVerticalGradient;
    // The near misses lie close to accepted art: a right edge at 638.9 leaves column 639 empty,
    // and a left edge at 1.2 leaves column 0 empty. The open path is closed by the fill with a
    // straight line from (640, 1136) back to (0, 0), which makes a triangle whose rows differ in
    // length.
    const Case cases[] = {
        { "gradient across", art(R"~(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="100%"><stop offset="0%" stop-color="#3FA98C"/>)~"
                                 R"~(<stop offset="100%" stop-color="#22806A"/></linearGradient></defs><rect width="640" height="1136" fill="url(#g)"/>)~") },
        { "gradient left to right", art(R"~(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" stop-color="#000000"/>)~"
                                        R"~(<stop offset="100%" stop-color="#FFFFFF"/></linearGradient></defs><rect width="640" height="1136" fill="url(#g)"/>)~") },
        { "radial gradient", art(R"~(<defs><radialGradient id="g" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#000000"/>)~"
                                 R"~(<stop offset="100%" stop-color="#FFFFFF"/></radialGradient></defs><rect width="640" height="1136" fill="url(#g)"/>)~") },
        { "short of the right edge", art(g + R"~(<rect width="638.9" height="1136" fill="url(#g)"/>)~") },
        { "short of the left edge", art(g + R"~(<rect x="1.2" width="638.8" height="1136" fill="url(#g)"/>)~") },
        { "far from the right edge", art(g + R"~(<rect width="600" height="1136" fill="url(#g)"/>)~") },
        { "far from the left edge", art(g + R"~(<rect x="40" width="600" height="1136" fill="url(#g)"/>)~") },
        { "two shapes", art(g + R"~(<rect width="640" height="1136" fill="url(#g)"/><rect width="640" height="500" fill="url(#g)"/>)~") },
        { "a circle over it", art(g + R"~(<rect width="640" height="1136" fill="url(#g)"/><circle cx="320" cy="500" r="200" fill="#FFFFFF"/>)~") },
        { "stroked", art(g + R"~(<rect width="640" height="1136" fill="url(#g)" stroke="#000000" stroke-width="30"/>)~") },
        { "half opaque", art(g + R"~(<rect width="640" height="1136" fill="url(#g)" opacity="0.5"/>)~") },
        { "half opaque fill", art(R"~(<rect width="640" height="1136" fill="#123456" fill-opacity="0.5"/>)~") },
        { "translucent stop", art(R"~(<defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#3FA98C"/>)~"
                                  R"~(<stop offset="100%" stop-color="#22806A" stop-opacity="0.2"/></linearGradient></defs><rect width="640" height="1136" fill="url(#g)"/>)~") },
        { "turned", art(g + R"~(<rect x="-100" y="-100" width="840" height="1336" fill="url(#g)" transform="rotate(2 320 568)"/>)~") },
        { "rounded corners", art(g + R"~(<rect width="640" height="1136" rx="40" fill="url(#g)"/>)~") },
        { "open, closed across", art(g + R"~(<path d="M0 0 H640 V1136" fill="url(#g)"/>)~") },
        { "a slanted side", art(g + R"~(<path d="M0 0 H640 L630 1136 H0 Z" fill="url(#g)"/>)~") },
        { "no fill", art(R"~(<rect width="640" height="1136" fill="none"/>)~") },
        { "hidden", art(g + R"~(<rect width="640" height="1136" fill="url(#g)" display="none"/>)~") },
    };
    for (const Case& c : cases) {
        check(c);
        // Stretching rewrites the markup and must not turn refused art into accepted art. The near
        // miss stays one: 638.9 * 1081 / 640 is about 1079.1, still short of column 1080.
        check({ c.name + ", stretched", stretched(c.markup, 1081, 1919), 0, 0, false });
    }
}

// Also where the art, fitted to the size, half covers its last row (540x959 is the launcher's
// default window): the rows stand for the surface, with its parts.
TEST(RowUniformRaster, SvgRastersOfThePageBackgroundAreItsRows)
{
    const std::string file = assetsDir() + "/art/page_bg.svg";
    // The last flag is whether the whole raster is opaque. Stretched art fills its size exactly;
    // fitted art keeps its proportions, and where its last row is covered only in part, as at
    // 540x959, that row is translucent and the flag is false.
    const struct { int width, height; bool stretch, opaque; } cases[] = {
        { 1080, 1920, true, true }, { 1080, 1920, false, true }, { 540, 959, false, false }, { 1080, 1917, false, true }, { 1079, 1921, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.stretch ? " stretched" : " uniform"));
        rt::SvgRaster raster = rt::rasteriseSvg({ file, c.width, c.height, c.stretch });
        // An ASSERT, since the lines below dereference rows.
        ASSERT_NE(raster.rows, nullptr) << raster.error;
        // A raster comes as rows or as a surface, not both. The whole surface is made on request
        // below and belongs to the test.
        EXPECT_EQ(raster.surface, nullptr);
        SDL_Surface* whole = raster.rows->surface();
        // IMG_LoadSizedSVG_RW scales both directions by one factor, so a stretched raster can be
        // had from it only by putting the size into the markup and asking for 0 x 0.
        SDL_Surface* expected = c.stretch ? throughSdlImage(stretched(pageBackground(), c.width, c.height), 0, 0)
                                          : throughSdlImage(pageBackground(), c.width, c.height);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(difference(expected, whole), "");
        // Taken from the finished pixels, so the parts delivered with the raster are held against
        // a separate reckoning and not against themselves.
        const rt::RasterParts parts = rt::RasterParts::of(whole);
        EXPECT_EQ(raster.parts.wholeOpaque, c.opaque);
        EXPECT_EQ(raster.parts.parts, parts.parts);
        EXPECT_EQ(raster.parts.wholeOpaque, parts.wholeOpaque);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(whole);
    }
}

// The runtime rasterises every SVG through its own copy of nanosvg, as IMG_LoadSizedSVG_RW does:
// each of the app's art files, fitted and stretched at sizes the screens ask for, has its pixels.
TEST(SvgRaster, EveryArtFileHasSdlImagesPixelsFittedAndStretched)
{
    const std::filesystem::path dir = assetsDir() + "/art";
    // Checked first because directory_iterator throws when the directory is missing.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    const struct { int width, height; } sizes[] = { { 1, 1 }, { 37, 53 }, { 96, 96 }, { 401, 250 }, { 1080, 1920 } };
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".svg")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string markup { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        // Each file is drawn ten times, at five sizes both fitted and stretched; 1x1 is the
        // smallest raster there can be.
        for (const auto& size : sizes)
            for (bool stretch : { false, true }) {
                SCOPED_TRACE(entry.path().filename().string() + " at " + std::to_string(size.width) + "x"
                    + std::to_string(size.height) + (stretch ? ", stretched" : ", fitted"));
                rt::SvgRaster raster = rt::rasteriseSvg({ entry.path().string(), size.width, size.height, stretch });
                SDL_Surface* expected = stretch ? throughSdlImage(stretched(markup, size.width, size.height), 0, 0)
                                                : throughSdlImage(markup, size.width, size.height);
                ASSERT_NE(expected, nullptr) << IMG_GetError();
                // Art of either kind is accepted here: which files come as rows is not tested,
                // only that the pixels agree.
                SDL_Surface* made = raster.rows ? raster.rows->surface() : raster.surface;
                ASSERT_NE(made, nullptr) << raster.error;
                EXPECT_EQ(difference(expected, made), "");
                SDL_FreeSurface(made); // the raster's own, or the rows made whole
                SDL_FreeSurface(expected);
            }
    }
    // Without this the test would pass on a directory that holds no SVG at all, since the loop
    // would compare nothing.
    EXPECT_GT(files, 20);
}

TEST(SvgRaster, UnreadableArtSaysWhy)
{
    // The first source is taken as a path and fails on opening; the other two are taken as markup
    // and fail in parsing. An svg element with neither size nor shapes gives the same error as a
    // foreign element.
    const struct { std::string source; std::string error; } cases[] = {
        { "no/such/file.svg", "Couldn't open no/such/file.svg" },
        { "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "Couldn't parse SVG image" },
        { "<nothing/>", "Couldn't parse SVG image" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const rt::SvgRaster raster = rt::rasteriseSvg({ c.source, 20, 20, false });
        // On failure both forms stay null, so there is nothing to free and a caller can tell
        // failure by them.
        EXPECT_EQ(raster.surface, nullptr);
        EXPECT_EQ(raster.rows, nullptr);
        EXPECT_EQ(raster.error, c.error);
    }
}

} // namespace
