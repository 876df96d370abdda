// Colours written as hexadecimal digits.
#include "runtime/HexColour.h"

#include <gtest/gtest.h>

namespace {

TEST(HexColourTest, HexadecimalUpToSixDigitsAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> expected;
    } cases[] = {
        { "389968", 0x389968 },
        { "ffFFff", 0xFFFFFF },
        { "FF", 0x0000FF }, // leading zeros may be left out
        { "000000", 0x000000 },
        { "1000000", std::nullopt }, // more than RRGGBB
        { "FFFFFFFFF", std::nullopt }, // beyond 32 bits
        { "#389968", std::nullopt },
        { "0x389968", std::nullopt },
        { " 389968", std::nullopt },
        { "389968 ", std::nullopt },
        { "-1", std::nullopt },
        { "+1", std::nullopt },
        { "nothex", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::hexColour(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
