// Numbers from outside text: what a text reads as, and how it is made a whole number without
// ever leaving the type's range.
#include "runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberText, ReadsDecimalTextsAndNothingElse)
{
    struct Case {
        const char* text;
        double value; // NaN: not a number
    };
    // Digits and exponent count together: 123456789e301 is about 1.2e309 and past the largest
    // double (about 1.8e308), while 123456789e300 still fits. In the same way 0.000001e-320 is
    // 1e-326, below the smallest double above zero, and reads as zero.
    const Case cases[] = {
        { "12", 12 }, { "-0.5", -0.5 }, { " 7 ", 7 }, { "\t40\r\n", 40 }, { "+3", 3 }, { "1e10", 1e10 }, { "2.5E-3", 0.0025 },
        { "Infinity", kInf }, { "-inf", -kInf },
        // Past the range of double: infinite with the sign, or zero when too close to zero.
        { "1e400", kInf }, { "-1e400", -kInf }, { "123456789e301", kInf }, { "0.0001e313", kInf }, { "123456789e300", 123456789e300 }, { "1e99999999999999999999", kInf },
        { "1e-400", 0 }, { "-1e-400", -0.0 }, { "1000e-500", 0 }, { "0.000001e-320", 0 },
        { "", NAN }, { "   ", NAN }, { "abc", NAN }, { "12abc", NAN }, { "+-1", NAN }, { "--1", NAN }, { "0x10", NAN }, { "1,5", NAN },
        { "[000]", NAN }, { "[null]", NAN }, { "nan", NAN },
    };
    for (const Case& c : cases) {
        double v = rt::numberOfText(c.text);
        // NaN equals nothing, itself included, so those cases need their own test.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v)) << '"' << c.text << "\" read " << v;
        } else {
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
            // -0.0 == 0.0 holds, so only the sign bit can tell that "-1e-400" kept its minus.
            EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << '"' << c.text << '"';
        }
    }
}

TEST(NumberText, WholeNumbersSaturateAtTheRangeOfTheirType)
{
    struct Case {
        double value;
        int whole;
    };
    // The fraction is cut towards zero, so -2.9 gives -2, and NaN gives 0. Converting a double
    // outside the range of int is undefined in C++, so the limits have to be applied before the
    // cast. 2147483647.9 and -2147483648.9 lie just past the limits yet still come out as the
    // limits.
    const Case cases[] = {
        { 0, 0 }, { 2.9, 2 }, { -2.9, -2 }, { NAN, 0 }, { 1e10, kMax }, { 3000000000.0, kMax }, { 1e308, kMax }, { kInf, kMax },
        { -1e10, kMin }, { -kInf, kMin }, { 2147483647.0, kMax }, { 2147483647.9, kMax }, { 2147483646.99, 2147483646 },
        { -2147483648.0, kMin }, { -2147483648.9, kMin }, { -2147483647.5, -2147483647 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::saturatedWhole<int>(c.value), c.whole) << c.value;

    // 2^63 - 1 has no exact double and rounds up to 2^63, which is already out of range. A bound
    // check made in double must therefore treat a value equal to the converted maximum as too
    // large.
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(rt::saturatedWhole<int64_t>(9.3e18), kMax64);
    EXPECT_EQ(rt::saturatedWhole<int64_t>(9223372036854774784.0), 9223372036854774784LL); // the largest double below 2^63
    EXPECT_EQ(rt::saturatedWhole<int64_t>(-1e300), std::numeric_limits<int64_t>::min());
    // For an unsigned type the lower limit is 0, so a negative value stops there and does not wrap
    // to 253.
    EXPECT_EQ(rt::saturatedWhole<uint8_t>(-3), 0);
    EXPECT_EQ(rt::saturatedWhole<uint8_t>(300), 255);
}

TEST(NumberText, CountersStopAtTheirMaximum)
{
    EXPECT_EQ(rt::saturatedIncrement(41), 42);
    EXPECT_EQ(rt::saturatedIncrement(kMax - 1), kMax);
    // Adding one to the largest int would be undefined overflow, so the counter stays put. The
    // lowest value is not special and counts up as usual.
    EXPECT_EQ(rt::saturatedIncrement(kMax), kMax);
    EXPECT_EQ(rt::saturatedIncrement(kMin), kMin + 1);
}

} // namespace
