/*
 * Computes with colours packed as 0xRRGGBB: brightness, blends, tints on display objects and picks
 * from the kTints table. Tints are written straight into an object's colour transform, and
 * removing one resets that whole transform. In the picking methods index 0 asks for a random tint,
 * while other indexes are clamped to the table.
 */
#include "qzColours.h"

#include <algorithm>
#include <cmath>

namespace qz {

// Relative luminance by the sRGB formula, from 0 for black to 1 for white.
double qzColours::luminance(uint32_t rgb)
{
    auto linear = [](uint32_t channel) {
        double v = double(channel & 0xFF) / 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

uint32_t qzColours::getBetweenColourByPercent(double p, uint32_t from, uint32_t to)
{
    auto channel = [&](int shift) {
        double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // Fractions are cut off: halfway from 0 to 255 gives 127. The clamp keeps a `p` outside
        // 0..1 from spilling into the neighbouring channel.
        return uint32_t(std::clamp(long(std::trunc(a + (b - a) * p)), 0L, 255L)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void qzColours::setTint(rt::DisplayObject& object, uint32_t color, double amount)
{
    auto& t = object.colorTransform;
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - amount;
    // Halves go up.
    t.redOffset = std::floor(((color >> 16) & 0xFF) * amount + 0.5);
    t.greenOffset = std::floor(((color >> 8) & 0xFF) * amount + 0.5);
    t.blueOffset = std::floor((color & 0xFF) * amount + 0.5);
}

void qzColours::removeTint(rt::DisplayObject& object)
{
    object.colorTransform = rt::ColorTransform {};
}

std::vector<uint32_t> qzColours::getTintsArray(rt::Random& random, int count, int index)
{
    if (index != 0)
        return { kTints[size_t(std::clamp(index, 0, int(kTints.size()) - 1))] };
    std::vector<uint32_t> pool(kTints.begin(), kTints.end());
    std::vector<uint32_t> out;
    // One more than `count`, so 1 asks for two tints. The table size caps it because each pick
    // leaves the pool, which would otherwise run empty.
    int wanted = std::clamp(count + 1, 1, int(kTints.size()));
    while (int(out.size()) < wanted) {
        size_t pick = size_t(random.nextInt(int(pool.size())));
        out.push_back(pool[pick]);
        pool.erase(pool.begin() + long(pick));
    }
    return out;
}

uint32_t qzColours::getRandomTint(rt::Random& random) { return getTintsArray(random, 1)[0]; }


uint32_t qzColours::getSpecificTint(rt::Random& random, int index)
{
    if (index == 0)
        return getRandomTint(random);
    return kTints[size_t(std::clamp(index, 0, int(kTints.size()) - 1))];
}

} // namespace qz
