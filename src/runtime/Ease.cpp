/*
 * Maps progress to eased progress through a table of plain functions, one row per Ease value. Most
 * curves are written once as an "in" form, and templates derive the "out" and "in-out" forms from
 * it. applyEase pins both ends before the lookup, so an animation starts and finishes exactly on
 * its end values.
 */
#include "Ease.h"

#include <array>
#include <cmath>

namespace rt {

namespace {

double quadIn(double t) { return t * t; }
double quintIn(double t) { return t * t * t * t * t; }
double sineIn(double t) { return 1 - std::cos(t * M_PI / 2); }
double expoIn(double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }
// Four pieces of one parabola, shifted so that they meet at 1: the first ends at 7.5625 / 2.75² =
// 1, and the second dips to 0.75 at t = 1.5 / 2.75 before climbing back to 1.
double bounceOut(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double bounceIn(double t) { return 1 - bounceOut(1 - t); }

// Turns the curve half a circle: outOf<quadIn>(0.25) = 1 - 0.75² = 0.4375.
template <double (*In)(double)> double outOf(double t) { return 1 - In(1 - t); }
// Runs the curve at half size, then its mirror image: with quadIn, 0.25 gives 0.125 and 0.75 gives
// 0.875.
template <double (*In)(double)> double inOutOf(double t) { return t < 0.5 ? In(t * 2) / 2 : 1 - In((1 - t) * 2) / 2; }

double expoOut(double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }
double expoInOut(double t)
{
    if (t == 0 || t == 1)
        return t;
    return t < 0.5 ? std::pow(2, 10 * (t * 2 - 1)) / 2 : (2 - std::pow(2, -10 * (t * 2 - 1))) / 2;
}

// Rows are found by position, not by the ease field, so kEases must keep the order of the Ease
// enum.
struct Entry {
    Ease ease;
    std::string_view name;
    double (*fn)(double);
};

double linear(double t) { return t; }

// Strong is the quintic ease, as in the tween libraries the app's animations were written for.
constexpr std::array<Entry, 19> kEases { {
    { Ease::Linear, "linear", linear },
    { Ease::QuadIn, "quadIn", quadIn },
    { Ease::QuadOut, "quadOut", outOf<quadIn> },
    { Ease::QuadInOut, "quadInOut", inOutOf<quadIn> },
    { Ease::QuintIn, "quintIn", quintIn },
    { Ease::QuintOut, "quintOut", outOf<quintIn> },
    { Ease::QuintInOut, "quintInOut", inOutOf<quintIn> },
    { Ease::SineIn, "sineIn", sineIn },
    { Ease::SineOut, "sineOut", outOf<sineIn> },
    { Ease::SineInOut, "sineInOut", inOutOf<sineIn> },
    { Ease::ExpoIn, "expoIn", expoIn },
    { Ease::ExpoOut, "expoOut", expoOut },
    { Ease::ExpoInOut, "expoInOut", expoInOut },
    { Ease::StrongIn, "strongIn", quintIn },
    { Ease::StrongOut, "strongOut", outOf<quintIn> },
    { Ease::StrongInOut, "strongInOut", inOutOf<quintIn> },
    { Ease::BounceIn, "bounceIn", bounceIn },
    { Ease::BounceOut, "bounceOut", bounceOut },
    { Ease::BounceInOut, "bounceInOut", inOutOf<bounceIn> },
} };

} // namespace

double applyEase(Ease ease, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return kEases[size_t(ease)].fn(t);
}

std::string_view easeName(Ease ease) { return kEases[size_t(ease)].name; }

} // namespace rt
