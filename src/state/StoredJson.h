#pragma once
// Reading a stored JSON file as hostile input: the nesting is bounded while parsing, so a file
// nested thousands of levels deep is refused before any of it is built. Writing or copying such a
// value recurses once per level and would overflow the stack.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qz {

// The toolbox is one object of flat lists: two levels.
inline constexpr int kToolboxMaxDepth = 2;

// The value of `text` when it is JSON whose arrays and objects nest at most `maxDepth` levels
// (a top-level object is level 1); otherwise none, with the reason in `error`.
std::optional<nlohmann::json> parseBoundedJson(std::string_view text, int maxDepth, std::string& error);

} // namespace qz
