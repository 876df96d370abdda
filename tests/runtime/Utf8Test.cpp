// Repair of ill-formed UTF-8 from outside the app.
#include "runtime/Utf8.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of byte strings through rt::replaceInvalidUtf8 and compares the results with the
// expected text, so both halves of the contract are pinned: valid sequences come back byte for
// byte, ill-formed ones turn into U+FFFD.
TEST(Utf8Test, IllFormedSequencesBecomeReplacementCharacters)
{
    const std::string r = "\uFFFD";
    struct Case {
        std::string input;
        std::string expected;
        const char* why;
    };
    // The count of r matters: E2 82 is the start of a possible character and gives one, while 80
    // can't follow E0, so E0 80 AF gives three. The literal "a\xff" "b" is split because a hex
    // escape also swallows the hex digits after it.
    const Case cases[] = {
        { "", "", "empty" },
        { "plain ascii", "plain ascii", "ascii untouched" },
        { "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x82\xac \xf0\x9f\x98\x80", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x82\xac \xf0\x9f\x98\x80", "valid 2, 3 and 4 byte forms kept" },
        { "a\xff" "b", "a" + r + "b", "byte that never appears" },
        { "\x80\xbf", r + r, "stray continuation bytes, one each" },
        { "\xc0\xaf", r + r, "overlong two-byte form" },
        { "\xe0\x80\xaf", r + r + r, "overlong three-byte form" },
        { "\xed\xa0\x80", r + r + r, "surrogate" },
        { "\xf4\x90\x80\x80", r + r + r + r, "above U+10FFFF" },
        { "\xe2\x82" "x", r + "x", "truncated sequence is one replacement" },
        { "\xf0\x9f\x98", r, "truncated at the end" },
        { "\xe2\x82\xd7\xa9", r + "\xd7\xa9", "truncated sequence does not swallow the next character" },
        { "\xef\xbf\xbd", "\xef\xbf\xbd", "U+FFFD itself is valid" },
        { "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", "U+10FFFF is valid" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::replaceInvalidUtf8(c.input), c.expected) << c.why;
}

} // namespace
