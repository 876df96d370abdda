#pragma once
// Numbers in text from outside the app (stored attributes, content cells). Conversion to a whole
// number saturates at the type's range, so no stored or downloaded text can make a conversion
// undefined or wrap a value round to the other end of its range.
#include <cmath>
#include <concepts>
#include <limits>
#include <string_view>

namespace rt {

// The decimal number a text holds ("12", "-0.5", "1e10", "+3", " 7 "), surrounding white space
// ignored; "inf" and "infinity" in any case are infinite. A number beyond the range of double is
// infinite with its sign, one too close to zero is zero with its sign. Anything else, an empty
// text included, is NaN.
double numberOfText(std::string_view text);

// The whole part of `value` (fraction cut toward zero), saturated at T's range; NaN gives 0.
template <std::integral T> T saturatedWhole(double value)
{
    if (std::isnan(value))
        return 0;
    // Both limits are exact powers of two (or one less, exactly representable for 32-bit types)
    // in double, so the comparisons decide before any conversion could overflow.
    constexpr double low = double(std::numeric_limits<T>::min());
    constexpr double high = double(std::numeric_limits<T>::max());
    if (value <= low)
        return std::numeric_limits<T>::min();
    if (value >= high)
        return std::numeric_limits<T>::max();
    return T(std::trunc(value));
}

// One more, stopping at the maximum instead of wrapping.
template <std::integral T> T saturatedIncrement(T value)
{
    return value == std::numeric_limits<T>::max() ? value : T(value + 1);
}

} // namespace rt
