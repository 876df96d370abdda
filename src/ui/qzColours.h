#pragma once
// Colours of the screens: blends between two colours, their lightness, tints of display objects
// and the palette of tint colours.
#include "runtime/Device.h"
#include "runtime/DisplayObject.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qz {

class qzColours {
public:
    static constexpr std::array<uint32_t, 10> kTints { 0xD3A75D, 0xA95FB2, 0xC12025, 0xB3C70E, 0xFDE000,
        0xDD87C9, 0xEF5E27, 0xFEBA01, 0x576B10, 0x0F9CB9 };

    static uint32_t getBetweenColourByPercent(double p = 0.5, uint32_t from = 0xFFFFFF, uint32_t to = 0x000000);
    // Relative luminance of a colour (0 black .. 1 white), as contrast ratios count it.
    static double luminance(uint32_t rgb);
    // Light enough that light text on it, or it behind light text, needs a dark companion.
    static bool isLightColour(uint32_t rgb) { return luminance(rgb) > 0.4; }
    static void setTint(rt::DisplayObject& object, uint32_t color, double amount);
    static void removeTint(rt::DisplayObject& object);
    static std::vector<uint32_t> getTintsArray(rt::Random& random, int count = 1, int index = 0);
    static uint32_t getRandomTint(rt::Random& random);
    static uint32_t getSpecificTint(rt::Random& random, int index = 1);
};

} // namespace qz
