#pragma once
// A colour transform as the display list applies it: every channel c (0..255) becomes
// c * multiplier + offset, clamped. Alpha works the same way on 0..255.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

inline Rgba rgbaFromHex(uint32_t rgb, double alpha = 1.0)
{
    return { uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF),
        uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)) };
}

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const
    {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1
            && redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }

    // Every pixel takes the flat colour; transparency stays.
    static ColorTransform flatColor(uint32_t rgb)
    {
        ColorTransform t;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 0;
        t.redOffset = (rgb >> 16) & 0xFF;
        t.greenOffset = (rgb >> 8) & 0xFF;
        t.blueOffset = rgb & 0xFF;
        return t;
    }

    // A tint of the colour at an amount from 0 (none) to 1 (flat colour).
    static ColorTransform tint(uint32_t rgb, double amount)
    {
        ColorTransform t;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - amount;
        t.redOffset = ((rgb >> 16) & 0xFF) * amount;
        t.greenOffset = ((rgb >> 8) & 0xFF) * amount;
        t.blueOffset = (rgb & 0xFF) * amount;
        return t;
    }

    // The transform of a child inside a parent: the child's transform is applied first.
    ColorTransform concatenatedWith(const ColorTransform& parent) const
    {
        ColorTransform t;
        t.redMultiplier = redMultiplier * parent.redMultiplier;
        t.greenMultiplier = greenMultiplier * parent.greenMultiplier;
        t.blueMultiplier = blueMultiplier * parent.blueMultiplier;
        t.alphaMultiplier = alphaMultiplier * parent.alphaMultiplier;
        t.redOffset = redOffset * parent.redMultiplier + parent.redOffset;
        t.greenOffset = greenOffset * parent.greenMultiplier + parent.greenOffset;
        t.blueOffset = blueOffset * parent.blueMultiplier + parent.blueOffset;
        t.alphaOffset = alphaOffset * parent.alphaMultiplier + parent.alphaOffset;
        return t;
    }

    static uint8_t channel(double c, double m, double o)
    {
        return uint8_t(std::clamp(std::lround(c * m + o), 0L, 255L));
    }

    Rgba apply(Rgba c) const
    {
        return { channel(c.r, redMultiplier, redOffset), channel(c.g, greenMultiplier, greenOffset),
            channel(c.b, blueMultiplier, blueOffset), channel(c.a, alphaMultiplier, alphaOffset) };
    }

    bool operator==(const ColorTransform&) const = default;
};

} // namespace rt
