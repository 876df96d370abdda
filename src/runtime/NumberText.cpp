#include "NumberText.h"

#include "DoubleChars.h"

#include <charconv>
#include <system_error>

namespace rt {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For a decimal text (no sign) that double cannot hold: whether it is too large rather than too
// close to zero. That depends only on where its first significant digit stands, which is the
// count of integer digits after it plus the exponent.
bool isBeyondLargest(std::string_view digits)
{
    long long placeOfFirst = 0; // power of ten of the first significant digit
    bool found = false;
    bool afterPoint = false;
    long long fractionDigits = 0;
    size_t i = 0;
    for (; i < digits.size() && (isDigit(digits[i]) || digits[i] == '.'); ++i) {
        if (digits[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint)
            ++fractionDigits;
        if (found) {
            if (!afterPoint)
                ++placeOfFirst;
        } else if (digits[i] != '0') {
            found = true;
            placeOfFirst = afterPoint ? -fractionDigits : 0;
        }
    }
    long long exponent = 0;
    if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E')) {
        ++i;
        bool negative = i < digits.size() && digits[i] == '-';
        if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
            ++i;
        // Far beyond any double either way; stopping here keeps the sum from overflowing.
        constexpr long long kFar = 1'000'000'000;
        for (; i < digits.size() && isDigit(digits[i]) && exponent < kFar; ++i)
            exponent = exponent * 10 + (digits[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    return placeOfFirst + exponent > 0;
}

} // namespace

double numberOfText(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // "+-1" is no number, and from_chars would take the "-1".
    if (text.empty() || (plus && text.front() == '-'))
        return std::nan("");
    double value = 0;
    auto [end, ec] = doubleFromChars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nan("");
    if (ec == std::errc::result_out_of_range) {
        bool negative = text.front() == '-';
        double magnitude = isBeyondLargest(text.substr(negative ? 1 : 0)) ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (ec != std::errc())
        return std::nan("");
    return value;
}

} // namespace rt
