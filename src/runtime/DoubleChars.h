#pragma once
// Double <-> text with the meaning of std::from_chars and std::to_chars (shortest round trip) on
// every standard library. The browser build's libc++ has neither overload for double; there the
// calls go to a fallback on strtod and snprintf that gives the same results. The fallback is
// compiled everywhere, so the tests hold it to the standard library's answers.
#include <charconv>

namespace rt {

// As std::from_chars(first, last, value) in the general format.
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value);
// As std::to_chars(first, last, value): the shortest text that reads back as the same value.
std::to_chars_result doubleToChars(char* first, char* last, double value);

std::from_chars_result fallbackDoubleFromChars(const char* first, const char* last, double& value);
std::to_chars_result fallbackDoubleToChars(char* first, char* last, double value);

} // namespace rt
