#include "runtime/Clock.h"
#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "ui/qzUtils.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using qz::qzUtils;

TEST(ToRTL, CasesFromShortToLong)
{
    struct Case {
        const char* text;
        int width;
        const char* expected;
    } cases[] = {
        { "", 30, "" },
        { "one two three four five six seven", 10, "owt eno\neerht\nevif ruof\nneves xis" },
        // Exactly w units: only reversed, one line.
        { "abcde fghi", 10, "ihgf edcba" },
        // w + 1 units: broken into lines.
        { "abcde fghij", 10, "edcba\njihgf" },
        // A short text keeps its line break; its lines come back in reverse order.
        { "ab\ncd", 30, "dc\nba" },
        // A long text dissolves line breaks, tabs and repeated spaces.
        { "aaa\tbbb\n\nccc   ddd", 12, "ccc bbb aaa\nddd" },
        // A word of w units or more stands alone, never broken, no empty line before it.
        { "abcdefghijkl mn", 10, "lkjihgfedcba\nnm" },
        { "abcdefghijklmnop", 10, "ponmlkjihgfedcba" },
        { "xy abcdefghijkl", 10, "yx\nlkjihgfedcba" },
        // Trailing white space of the input: one space at the start of the last line when it fits.
        { "one two three four ", 14, "eerht owt eno\n ruof" },
        // Leading white space is dropped.
        { "   one two three four", 14, "eerht owt eno\nruof" },
        // Digits are reversed with the text.
        { "12", 30, "21" },
    };
    for (auto& c : cases)
        EXPECT_EQ(qzUtils::toRTL(c.text, c.width), c.expected) << "text: [" << c.text << "] width " << c.width;
}

TEST(ToRTL, HebrewIsReversedByCharacterNotByte)
{
    EXPECT_EQ(qzUtils::toRTL("שלום עולם"), "םלוע םולש");
    // A character outside the basic plane stays one intact character.
    EXPECT_EQ(qzUtils::toRTL("a\xF0\x9F\x98\x80" "b"), "b\xF0\x9F\x98\x80" "a");
}

TEST(ToRTL, LinesStayShorterThanWidth)
{
    std::string text = "the quick brown fox jumps over the lazy dog and keeps running far away from here";
    std::string out = qzUtils::toRTL(text, 18);
    size_t start = 0;
    while (start <= out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        EXPECT_LT(end - start, 18u) << out.substr(start, end - start);
        start = end + 1;
    }
}

TEST(ToRTL, AFieldTooNarrowForItsLinesGetsShorterOnesSoItNeverWrapsAReversedLine)
{
    rt::TextField field;
    field.setSize(34);
    field.setMultiline(true);
    field.setWordWrap(true);
    field.setFieldWidth(200);
    // "First steps together with friends", whose lines the field could not hold at 30 characters.
    const std::string text = "\xD7\xA6\xD7\xA2\xD7\x93\xD7\x99\xD7\x9D \xD7\xA8\xD7\x90\xD7\xA9\xD7\x95\xD7\xA0\xD7\x99\xD7\x9D "
                             "\xD7\x99\xD7\x97\xD7\x93 \xD7\xA2\xD7\x9D \xD7\x97\xD7\x91\xD7\xA8\xD7\x99\xD7\x9D";
    qz::qzUtils::setRTLText(field, text);
    ASSERT_GT(field.numLines(), 1);
    const std::string shown = field.text();
    EXPECT_EQ(field.numLines(), 1 + int(std::count(shown.begin(), shown.end(), '\n'))) << "the field wrapped a line itself";
    // The first shown line holds the text's first word, in display order.
    const std::string firstWord = qz::qzUtils::toRTL("\xD7\xA6\xD7\xA2\xD7\x93\xD7\x99\xD7\x9D");
    EXPECT_NE(shown.substr(0, shown.find('\n')).find(firstWord), std::string::npos) << shown;
}

TEST(ColourBlend, ChannelsAreTruncated)
{
    EXPECT_EQ(qzUtils::getBetweenColourByPercent(0.5, 0xFFFFFF, 0x000000), 0x7F7F7Fu);
    EXPECT_EQ(qzUtils::getBetweenColourByPercent(0.25, 0xFF0000, 0x0000FF), 0xBF003Fu);
    EXPECT_EQ(qzUtils::getBetweenColourByPercent(0, 0x123456, 0xABCDEF), 0x123456u);
    EXPECT_EQ(qzUtils::getBetweenColourByPercent(1, 0x123456, 0xABCDEF), 0xABCDEFu);
}

TEST(Tint, OffsetsRoundHalfUpAndRemoveRestoresIdentity)
{
    auto shape = std::make_shared<rt::Shape>();
    qzUtils::setTint(*shape, 0x010203, 0.5); // 0.5, 1, 1.5 -> 1, 1, 2
    EXPECT_DOUBLE_EQ(shape->colorTransform.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(shape->colorTransform.redOffset, 1);
    EXPECT_DOUBLE_EQ(shape->colorTransform.greenOffset, 1);
    EXPECT_DOUBLE_EQ(shape->colorTransform.blueOffset, 2);
    EXPECT_DOUBLE_EQ(shape->colorTransform.alphaMultiplier, 1);
    qzUtils::removeTint(*shape);
    EXPECT_TRUE(shape->colorTransform.isIdentity());
}

TEST(Palette, PicksAreDistinctAndIndexed)
{
    rt::Random random(7);
    for (int n = 0; n <= 9; ++n) {
        auto picks = qzUtils::getTintsArray(random, n);
        std::set<uint32_t> distinct(picks.begin(), picks.end());
        EXPECT_EQ(picks.size(), size_t(std::min(n + 1, 10)));
        EXPECT_EQ(distinct.size(), picks.size());
    }
    EXPECT_EQ(qzUtils::getTintsArray(random, 3, 4), std::vector<uint32_t> { 0xFDE000 });
    EXPECT_EQ(qzUtils::getSpecificTint(random, 9), 0x0F9CB9u);
}

TEST(Shuffle, KeepsEveryItem)
{
    rt::Random random(3);
    std::vector<int> list { 1, 2, 3, 4, 5, 6, 7, 8 };
    auto& same = qzUtils::arrayShuffle(random, list);
    EXPECT_EQ(&same, &list);
    std::multiset<int> items(list.begin(), list.end());
    EXPECT_EQ(items, (std::multiset<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST(LocalTime, FormattedWithTwoDigits)
{
    rt::ManualClock clock;
    clock.setEpochMs(clock.epochMsOf({ 2026, 12, 23, 9, 7, 0 }));
    EXPECT_EQ(qzUtils::getFormattedTime(clock), "09:07");
    EXPECT_EQ(qzUtils::getHours(clock), 9);
    clock.setEpochMs(clock.epochMsOf({ 2026, 12, 23, 23, 30, 0 }));
    EXPECT_EQ(qzUtils::getFormattedTime(clock), "23:30");
}

TEST(Fades, ReachTargetAndCallBackOnce)
{
    rt::Scheduler scheduler;
    auto shape = std::make_shared<rt::Shape>();
    int done = 0;
    qzUtils::fadeOut(scheduler, shape, 0.2, 0.3, [&] { ++done; });
    for (int i = 0; i < 12; ++i)
        scheduler.tick(1 / 60.0);
    EXPECT_DOUBLE_EQ(shape->alpha, 1); // still waiting for its delay
    for (int i = 0; i < 40; ++i)
        scheduler.tick(1 / 60.0);
    EXPECT_DOUBLE_EQ(shape->alpha, 0);
    EXPECT_EQ(done, 1);
}
