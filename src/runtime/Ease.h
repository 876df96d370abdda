#pragma once
// The eases the app's animations use, as a table from ease to function of progress 0..1.
#include <string_view>

namespace rt {

enum class Ease {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    QuintIn, QuintOut, QuintInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    StrongIn, StrongOut, StrongInOut,
    BounceIn, BounceOut, BounceInOut,
};

double applyEase(Ease ease, double t);
std::string_view easeName(Ease ease);

} // namespace rt
