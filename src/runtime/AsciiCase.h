#pragma once
// Case folding of the ASCII letters only, for the words the app compares without regard to case
// (content cells like "Yes", language and address schemes, HTML tag names, HTTP header names).
// Every other byte, those of UTF-8 sequences included, stays as it is, whatever the C locale.
#include <algorithm>
#include <string>
#include <string_view>

namespace rt {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return lowerAscii(c); });
    return out;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

} // namespace rt
