#pragma once
// Colours written as hexadecimal digits, the way content cells and HTML font tags give them.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

// 0xRRGGBB from a text of hexadecimal digits in either case, leading zeros optional ("389968",
// "ff"), at most FFFFFF. Anything else (empty, a prefix, a sign, spaces, more) gives none.
inline std::optional<uint32_t> hexColour(std::string_view text)
{
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 0xFFFFFF)
        return std::nullopt;
    return value;
}

} // namespace rt
