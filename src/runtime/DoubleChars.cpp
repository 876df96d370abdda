#include "DoubleChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace rt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(const char* first, const char* last, const char* word)
{
    for (; *word; ++word, ++first)
        if (first == last || (*first | 0x20) != *word)
            return false;
    return true;
}

// How much of [first, last) from_chars would read as a decimal number in the general format:
// an optional '-', digits with at most one point (at least one digit), an optional exponent that
// counts only when it has digits; or "inf", "infinity", "nan", "nan(...)". Zero when none.
size_t numberLength(const char* first, const char* last)
{
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    for (const char* word : { "infinity", "inf" })
        if (startsWithNoCase(p, last, word))
            return size_t(p - first) + std::strlen(word);
    if (startsWithNoCase(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (isDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_'))
                ++r;
            if (r != last && *r == ')')
                q = r + 1;
        }
        return size_t(q - first);
    }
    size_t digits = 0;
    while (p != last && isDigit(*p))
        ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigit(*p))
            ++p, ++digits;
    }
    if (digits == 0)
        return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return size_t(p - first);
}

// Writes text into [first, last), or reports the value too large for the room.
std::to_chars_result put(char* first, char* last, const std::string& text)
{
    if (text.size() > size_t(last - first))
        return { last, std::errc::value_too_large };
    std::memcpy(first, text.data(), text.size());
    return { first + text.size(), std::errc() };
}

} // namespace

std::from_chars_result fallbackDoubleFromChars(const char* first, const char* last, double& value)
{
    const size_t length = numberLength(first, last);
    if (length == 0)
        return { first, std::errc::invalid_argument };
    // strtod needs a terminated text, and its own extras (hexadecimal, leading blanks, '+') were
    // already ruled out above.
    const std::string text(first, length);
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Like from_chars, a value beyond the range (not one merely subnormal) is refused and leaves
    // `value` as it was.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return { first + length, std::errc::result_out_of_range };
    value = parsed;
    return { first + length, std::errc() };
}

std::to_chars_result fallbackDoubleToChars(char* first, char* last, double value)
{
    if (std::isnan(value))
        return put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value))
        return put(first, last, value < 0 ? "-inf" : "inf");
    if (value == 0)
        return put(first, last, std::signbit(value) ? "-0" : "0");
    // The fewest significant digits that read back as the same value.
    char scientific[40];
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        if (std::strtod(scientific, nullptr) == value)
            break;
    }
    // scientific is "[-]d[.ddd]e(+|-)XX": its digits and exponent give the fixed form too.
    std::string text(scientific);
    const bool negative = text[0] == '-';
    const size_t ePos = text.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string fixed = negative ? "-" : "";
    const int count = int(digits.size());
    if (exponent >= count - 1) {
        // A whole number is written with all its exact digits, as printf's %.0f would, not
        // with the shortest digits padded by zeros (the length is the same).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        fixed = whole;
    } else if (exponent >= 0) {
        fixed += digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    } else {
        fixed += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    // std::to_chars writes the exponent with at least two digits, as printf's %e does.
    return put(first, last, fixed.size() <= text.size() ? fixed : text);
}

#if defined(__EMSCRIPTEN__)
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value)
{
    return fallbackDoubleFromChars(first, last, value);
}
std::to_chars_result doubleToChars(char* first, char* last, double value) { return fallbackDoubleToChars(first, last, value); }
#else
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value)
{
    return std::from_chars(first, last, value);
}
std::to_chars_result doubleToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
#endif

} // namespace rt
