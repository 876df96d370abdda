#pragma once
// A replay file read whole before the window opens, so a mistake in it stops the run at once with
// the line that holds it instead of part-way through a replay.
#include "TouchSample.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct ParsedTouchScript {
    std::optional<std::vector<TouchSample>> samples;
    std::string error; // "<name>:<line>: <what is wrong>", set when samples is empty
};

// Blank lines are skipped. Besides each line's own form, the touches must be in time order and
// make sense as one finger: a "down" only while the finger is up, "move" and "up" only while it
// is down.
ParsedTouchScript readTouchScript(std::string_view text, const std::string& name);
ParsedTouchScript loadTouchScript(const std::string& path);

} // namespace desktop
