#pragma once
// One touch of a replay file, and the file's line format: one JSON object a line,
//   {"t": 1250, "kind": "down", "x": 270, "y": 480}
// t is milliseconds after the run's first frame, kind is "down", "move" or "up", and x and y are
// stage pixels. The launcher reads these for --play and writes them for --record.
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

enum class TouchKind { Down, Move, Up };

struct TouchSample {
    double t = 0;
    TouchKind kind = TouchKind::Down;
    double x = 0;
    double y = 0;
    bool operator==(const TouchSample&) const = default;
};

struct ParsedTouchLine {
    std::optional<TouchSample> sample;
    std::string error; // what is wrong with the line, set when sample is empty
};

ParsedTouchLine parseTouchLine(std::string_view line);
// The line for a sample, without the line end. Numbers keep two decimals at most.
std::string formatTouchLine(const TouchSample& sample);

const char* touchKindName(TouchKind kind);
// A number as the lines write it: at most two decimals, no trailing zeros.
std::string touchNumberText(double value);

} // namespace desktop
