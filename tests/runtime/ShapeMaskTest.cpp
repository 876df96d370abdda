// The anti-aliased masks of rounded boxes: each pixel's alpha is its coverage, from the signed
// distance to the outline, whichever rows are worked out together.
#include "runtime/ShapeMask.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

// The coverage of one pixel centre, worked out on its own.
uint8_t coverageAt(const MaskShape& s, int x, int y)
{
    const double hx = s.width / 2, hy = s.height / 2;
    const double rx = std::min(s.radiusX, hx), ry = std::min(s.radiusY, hy);
    const double px = x + 0.5 - kMaskPadding - hx, py = y + 0.5 - kMaskPadding - hy;
    const double qx = std::abs(px) - (hx - rx), qy = std::abs(py) - (hy - ry);
    double distance = std::max(qx - rx, qy - ry);
    if (qx > 0 && qy > 0 && rx > 0 && ry > 0) {
        const double f = std::sqrt((qx * qx) / (rx * rx) + (qy * qy) / (ry * ry));
        const double gradient = std::sqrt((qx * qx) / (rx * rx * rx * rx) + (qy * qy) / (ry * ry * ry * ry)) / f;
        distance = (f - 1) / gradient;
    }
    return uint8_t(std::lround(std::clamp(0.5 - distance, 0.0, 1.0) * 255));
}

TEST(ShapeMask, EveryPixelIsTheCoverageOfItsCentre)
{
    const MaskShape shapes[] = {
        { 878, 186, 30, 30 }, // a wide panel
        { 228.5, 124.75, 62.375, 62.375 }, // a pill between pixels
        { 40, 40, 20, 20 }, // a circle
        { 61.3, 23.9, 14.2, 6.1 }, // elliptic corners
        { 50, 30, 0, 0 }, // square corners
        { 33.2, 17.6, 0.3, 0.4 }, // corners under half a pixel
        { 12, 90, 40, 40 }, // radii beyond half a side
        { 0.6, 0.4, 0.2, 0.2 }, // under a pixel
    };
    for (const MaskShape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " r " << s.radiusX << "," << s.radiusY);
        SDL_Surface* mask = rasteriseMask(s);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->w, int(std::ceil(s.width)) + 2 * kMaskPadding);
        EXPECT_EQ(mask->h, int(std::ceil(s.height)) + 2 * kMaskPadding);
        int inside = 0;
        for (int y = 0; y < mask->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch);
            for (int x = 0; x < mask->w; ++x) {
                ASSERT_EQ(row[x] & 0xFFFFFFu, 0xFFFFFFu);
                ASSERT_EQ(int(row[x] >> 24), int(coverageAt(s, x, y))) << "at " << x << "," << y;
                inside += (row[x] >> 24) == 255;
            }
        }
        if (s.width >= 2 && s.height >= 2) {
            EXPECT_GT(inside, 0);
        }
        SDL_FreeSurface(mask);
    }
}

} // namespace
} // namespace rt
