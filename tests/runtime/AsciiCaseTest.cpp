// ASCII-only case folding: content words and schemes compare without regard to case, and no byte
// of a UTF-8 text is ever changed.
#include "runtime/AsciiCase.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCaseTest, FoldsOnlyTheAsciiLetters)
{
    struct Case {
        std::string input;
        std::string expected;
        const char* why;
    };
    // The neighbours row guards the range limits: '@' and '[' sit directly before 'A' and after
    // 'Z', '`' and '{' directly around 'a' to 'z'. The NUL row gives its length of 3, because a
    // std::string built from the bare literal would end after "A".
    const Case cases[] = {
        { "", "", "empty" },
        { "Yes", "yes", "a content cell" },
        { "HTTPS://Example.org/A", "https://example.org/a", "every letter, not only the first" },
        { "he-IL", "he-il", "a locale name" },
        { "@[`{ 09_-", "@[`{ 09_-", "the neighbours of A-Z and a-z stay" },
        { "\xc3\x89T\xc3\x89", "\xc3\x89t\xc3\x89", "UTF-8 bytes of a capital stay as they are" },
        { "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d A", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d a", "Hebrew stays" },
        { std::string("A\0B", 3), std::string("a\0b", 3), "a NUL byte does not end the text" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::lowerAscii(c.input), c.expected) << c.why;
}

TEST(AsciiCaseTest, EqualsIgnoringCaseComparesWholeTexts)
{
    // '[' is 0x5B and '{' is 0x7B. They differ by 0x20, just as 'A' and 'a' do, so a comparison
    // that merely ignored that bit would wrongly call them equal. The "ye" row catches one that
    // stops at the end of the shorter text.
    struct Case {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        { "yes", "YES", true },
        { "Expect", "expect", true },
        { "", "", true },
        { "yes", "yes ", false },
        { "ye", "yes", false },
        { "y\xc3\xa9s", "Y\xc3\x89S", false }, // only ASCII letters fold
        { "[", "{", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

} // namespace
