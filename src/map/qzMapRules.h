#pragma once
// The map's rules that need no display list: which levels are shown, where the result of an
// assessment falls on its colour scale, and how long a scroll takes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct LevelView;

// A level is shown when it asks the relevancy question itself, when it belongs to no relevancy
// group, or when the user answered yes to its group.
bool isLevelShown(const LevelView& level, const std::vector<std::string>& answeredYes);

// The colour scale's frame (1 to 16) for a stored assessment value, the result's distance from the
// first end of "as range" (rangeFirst, rangeLast: its first and last numbers). Nothing when the
// value is unset (below 0) or the range gives no usable scale (not numbers, or both ends equal).
// Values beyond the range stay on its end cells.
std::optional<int> colorScaleFrame(int assessmentValue, double rangeFirst, double rangeLast);

// Seconds of a scroll over `distance` stage units at display scale `s`: 1 ms per unit and scale,
// held between half a second and two.
double scrollSeconds(double distance, double s);

} // namespace qz
