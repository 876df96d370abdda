// The browser build reads and writes doubles through the fallback; it must give exactly what the
// standard library gives here, for texts from outside and for the app's stored numbers.
#include "runtime/DoubleChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The outcome of one read, kept in a form that lets the two readers be compared field by field.
struct Parsed {
    std::errc ec;
    // Characters consumed from the start of the text: "12abc" gives 2, and "1e" gives 1 because an
    // exponent without digits is not part of the number.
    size_t used;
    double value;
};

Parsed parseWith(bool fallback, const std::string& text)
{
    // Both readers start from the same marker, so comparing values after a failed read also shows
    // that the fallback left its output alone.
    double value = -12345.5; // left as it is on failure
    auto [end, ec] = fallback ? rt::fallbackDoubleFromChars(text.data(), text.data() + text.size(), value)
                              : std::from_chars(text.data(), text.data() + text.size(), value);
    return { ec, size_t(end - text.data()), value };
}

std::string formatWith(bool fallback, double value)
{
    // Ample room: the longest shortest-form double, such as -2.2250738585072014e-308, takes 24
    // characters.
    char buffer[64];
    auto [end, ec] = fallback ? rt::fallbackDoubleToChars(buffer, buffer + sizeof buffer, value)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc());
    // No terminating zero is written, so the returned end alone bounds the text.
    return std::string(buffer, end);
}

TEST(DoubleChars, ReadsTextsAsFromCharsDoes)
{
    const char* texts[] = { "0", "12", "-0.5", "1e10", "1E-3", "3.", ".5", "-.25e+2", "1e", "1e+", "2e5x", "12abc",
        "inf", "-Infinity", "INFINITE", "nan", "NaN(123)", "nan(", "+1", " 1", "0x10", "-", ".", "", "e5", "1..2",
        "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
        "0.1000000000000000055511151231257827", "123456789012345678901234567890", "007" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Parsed expected = parseWith(false, text);
        Parsed actual = parseWith(true, text);
        EXPECT_EQ(actual.ec, expected.ec);
        EXPECT_EQ(actual.used, expected.used);
        // NaN never equals itself, so it needs a test of its own.
        if (std::isnan(expected.value))
            EXPECT_TRUE(std::isnan(actual.value));
        else
            EXPECT_EQ(actual.value, expected.value);
    }
}

TEST(DoubleChars, WritesTheShortestRoundTripAsToCharsDoes)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it is stored as 9007199254740992.
    const double values[] = { 0.0, -0.0, 1, -1, 0.1, 1.5, 100, 1e20, 1e21, 1e22, 123456789, 0.0001, 0.001, 1e-5,
        -2.5e-7, 1.0 / 3, 2.0 / 3, 1767603.6, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    // Comparing texts rather than numbers keeps -0.0 apart from 0.0.
    for (double value : values)
        EXPECT_EQ(formatWith(true, value), formatWith(false, value)) << value;

    // Stored values are mostly times and scores: random bit patterns and random decimals of
    // every magnitude.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double value = 0;
        // Copying the bytes reinterprets the pattern without breaking aliasing rules, and reaches
        // subnormals and infinities too.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnan(value))
            continue;
        // The first mismatch ends the test, and the printed bits allow that exact value to be
        // rebuilt.
        ASSERT_EQ(formatWith(true, value), formatWith(false, value)) << "bits " << bits;
        // For example, 12345 over 10^3 gives 12.345; the divisor runs from 1 to 10^11.
        double decimal = double(random() % 100000) / std::pow(10.0, double(random() % 12));
        ASSERT_EQ(formatWith(true, decimal), formatWith(false, decimal)) << decimal;
    }
}

TEST(DoubleChars, RefusesTooSmallRoom)
{
    char buffer[3];
    // Five digits cannot fit in three characters.
    auto [end, ec] = rt::fallbackDoubleToChars(buffer, buffer + sizeof buffer, 12345.0);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(end, buffer + sizeof buffer);
}

} // namespace
