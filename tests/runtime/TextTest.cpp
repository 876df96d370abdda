// Text fields: measuring, line breaking, alignment, the HTML subset, typed input and rasterising.
// The fonts are the build's copies of DejaVu Sans Bold (QZ_ASSETS_DIR).
#include "LogCapture.h"
#include "runtime/TextField.h"
#include "runtime/TextHtml.h"
#include "runtime/TextWrap.h"
#include "runtime/Utf8.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace rt {
namespace {

using qztest::LogCapture;

// Drives TextField through its public setters and reads back the lines, widths, caret, version and
// rendered pixels, and also calls the parser and the paragraph wrapper beneath it directly. Small
// helpers build a field, flatten its lines to strings and scan a surface for ink. Expected widths
// are measured with a second field rather than written as numbers, so the checks hold for whatever
// the font yields. Fonts and the count of measured bytes outlive a single field, which is why some
// tests compare differences or depend on the order of draws.
const std::string kHebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"; // two words
// One word of five two-byte letters, used just to show that the font measures Arabic as more than
// nothing.
const std::string kArabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";

// Sets size and text and leaves the rest at its defaults: one line, no word wrap, no set width. A
// test that needs any of these must switch it on itself.
std::shared_ptr<TextField> field(const std::string& text, double size = 20)
{
    auto f = make<TextField>();
    f->setSize(size);
    f->setText(text);
    return f;
}

// Measures in a fresh field with no set width, so the result is the unwrapped width, without
// gutters.
double widthOf(const std::string& text, double size = 20) { return field(text, size)->textWidth(); }

// Joins the runs of one line and drops their colour and weight. Spaces removed at a line break are
// not in any run, so they do not come back here.
std::string lineText(const TextLine& line)
{
    std::string s;
    for (auto& run : line.runs)
        s += run.text;
    return s;
}

std::vector<std::string> lineTexts(const TextField& f)
{
    std::vector<std::string> out;
    for (auto& line : f.lines())
        out.push_back(lineText(line));
    return out;
}

// The tests own what renderSurface returns and must free it with SDL. A null result needs no care,
// because unique_ptr does not call its deleter for null.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The pitch is in bytes, so the row is found on a byte pointer before the cast to 32-bit pixels.
// There is no bounds check: x and y must lie inside a surface of four-byte pixels.
uint32_t pixel(const SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Columns are inclusive, and both stay at -1 when the surface has no ink.
struct Ink {
    int pixels = 0; // alpha above zero
    int opaque = 0;
    int left = -1;
    int right = -1;
};

// Reads alpha from the top byte, which fits the ARGB8888 format that the render test asserts.
Ink inkOf(const SDL_Surface* s)
{
    Ink ink;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (uint32_t a = pixel(s, x, y) >> 24) {
                ++ink.pixels;
                ink.opaque += a == 255;
                // A negative left means no ink so far. Taking the minimum straight away would keep
                // -1 for good, whereas the maximum for right can start from -1.
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// --- measuring ------------------------------------------------------------------------------

TEST(TextMeasureTest, WidthGrowsWithTextAndSize)
{
    EXPECT_GT(widthOf("Hello world"), widthOf("Hello"));
    EXPECT_GT(widthOf("Hello"), 0);
    double ratio = widthOf("Hello world", 40) / widthOf("Hello world", 20);
    // Doubling the size need not double the width exactly; anything from 1.92 to 2.08 passes.
    EXPECT_NEAR(ratio, 2.0, 0.08);
    // A fractional size is scaled from the nearest whole one, so sizes measure smoothly.
    EXPECT_NEAR(widthOf("Hello world", 20.4) / widthOf("Hello world", 20), 20.4 / 20, 0.01);
    EXPECT_GT(widthOf(kHebrew), 0);
    EXPECT_GT(widthOf(kArabic), 0);
}

TEST(TextMeasureTest, EmptyTextHasNoLinesAndTheBoxIsTheGutter)
{
    auto f = field("");
    EXPECT_EQ(f->textWidth(), 0);
    EXPECT_EQ(f->textHeight(), 0);
    EXPECT_EQ(f->numLines(), 0);
    Rect box = f->contentBounds();
    EXPECT_EQ(box.width, 2 * TextField::kGutter);
    EXPECT_EQ(box.height, 2 * TextField::kGutter);
    // The box still has the area of its gutters, yet there is no surface, so code that draws a
    // field must expect null for an empty text.
    EXPECT_EQ(f->renderSurface(1), nullptr);
}

TEST(TextMeasureTest, HeightIsLinesTimesLineSkipPlusLeading)
{
    auto f = field("a\nb\nc");
    f->setMultiline(true);
    // Taken before any leading is set, so it is the font's own line skip and the base for the sums
    // below.
    double skip = f->lineHeight();
    EXPECT_GT(skip, 20);
    EXPECT_LT(skip, 30);
    EXPECT_DOUBLE_EQ(f->textHeight(), 3 * skip);
    f->setLeading(5);
    EXPECT_DOUBLE_EQ(f->lineHeight(), skip + 5);
    // Leading counts for each line, the last one included: three lines with a leading of 5 grow by
    // 15, not by 10.
    EXPECT_DOUBLE_EQ(f->textHeight(), 3 * (skip + 5));
    // Unset, the box is the text plus the gutters; set, it is what was set.
    EXPECT_DOUBLE_EQ(f->fieldWidth(), f->textWidth() + 2 * TextField::kGutter);
    EXPECT_DOUBLE_EQ(f->fieldHeight(), f->textHeight() + 2 * TextField::kGutter);
    f->setFieldWidth(300);
    // Less than the three lines need, to show that a set height is neither grown to the text nor
    // clipped to a minimum.
    f->setFieldHeight(10);
    EXPECT_EQ(f->contentBounds().width, 300);
    EXPECT_EQ(f->contentBounds().height, 10);
}

TEST(TextMeasureTest, MissingFontMeasuresAsNothingAndIsLoggedOnce)
{
    // Has to exist before the first lookup of the font, or the one message would go by uncounted.
    LogCapture log;
    auto f = field("Hello");
    f->setFont("NoSuchFont");
    EXPECT_EQ(f->textWidth(), 0);
    EXPECT_EQ(f->renderSurface(2), nullptr);
    // Another field, text and size with the same missing name: the single message is per font
    // name, not per field or size.
    auto g = field("Hello again", 31);
    g->setFont("NoSuchFont");
    EXPECT_EQ(g->textWidth(), 0);
    EXPECT_EQ(log.count("NoSuchFont"), 1u);
}

// --- line breaking --------------------------------------------------------------------------

TEST(TextWrapTest, LinesBreakAtSpacesCharactersAndExplicitBreaks)
{
    const std::string word6 = "aaa aaa aaa aaa aaa aaa";
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    struct Case {
        const char* why;
        std::string text;
        bool multiline;
        bool wordWrap;
        std::string widthFor; // field width fits this text and half a pixel; empty: unset
        std::vector<std::string> lines; // empty: only checked for the common rules
    };
    // The balanced cases start from greedy lines. Five words at two a line give 2, 2, 1, and the
    // lone last word then takes one from above, giving 2, 1, 2. "Quite a" over "bit" becomes
    // "Quite" over "a bit" the same way. The word stays put if it is the only one above, or if the
    // new pair would be wider than the box. A paragraph's end counts as a last line, so "aa aa aa"
    // gives "aa" and "aa aa" in both paragraphs.
    const Case cases[] = {
        { "fits on one line", "hello world", true, true, "hello world and more", { "hello world" } },
        { "wraps at spaces into lines that fit", word6, true, true, "aaa aaa", { "aaa aaa", "aaa aaa", "aaa aaa" } },
        { "spaces at a break are dropped", "aaa    aaa", true, true, "aaa", { "aaa", "aaa" } },
        { "a word longer than the width is broken by characters", alphabet, true, true, "abcdefghij", {} },
        { "explicit breaks of every kind", "a\nb\r\nc\rd", true, false, "", { "a", "b", "c", "d" } },
        { "an empty line and a trailing break count", "a\n\nb\n", true, false, "", { "a", "", "b", "" } },
        { "single-line field shows one line", "a\nb\r\nc", false, false, "", { "a b c" } },
        { "no wrapping without word wrap", word6, true, false, "aaa aaa", { word6 } },
        { "breaks and wrapping together", "aaa aaa\naaa", true, true, "aaa", { "aaa", "aaa", "aaa" } },
        { "Hebrew wraps at its space", kHebrew, true, true, kHebrew.substr(0, 8), { kHebrew.substr(0, 8), kHebrew.substr(9) } },
        { "a word alone on the last line takes one from the line above", "aaa aaa aaa aaa aaa", true, true, "aaa aaa",
            { "aaa aaa", "aaa", "aaa aaa" } },
        { "two lines end balanced", "Quite a bit", true, true, "Quite a", { "Quite", "a bit" } },
        { "a line above of one word has none to give", "aaaaaaa aaa", true, true, "aaaaaaa", { "aaaaaaa", "aaa" } },
        { "no pair when the pair does not fit", "aaa aaaaaaa aaaaaaa", true, true, "aaa aaaaaaa", { "aaa aaaaaaa", "aaaaaaa" } },
        { "each paragraph on its own", "aa aa aa\naa aa aa", true, true, "aa aa", { "aa", "aa aa", "aa", "aa aa" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto f = field(c.text);
        f->setMultiline(c.multiline);
        f->setWordWrap(c.wordWrap);
        // Text may use the field width less a gutter on each side, so both are added back. The
        // extra half pixel keeps rounding from pushing out the very text that should fit.
        if (!c.widthFor.empty())
            f->setFieldWidth(widthOf(c.widthFor) + 2 * TextField::kGutter + 0.5);
        if (!c.lines.empty()) {
            EXPECT_EQ(lineTexts(*f), c.lines);
        }
        double widest = 0;
        for (auto& line : f->lines()) {
            widest = std::max(widest, line.width);
            // A line must be as wide as its own text measured alone, so a space dropped at the
            // break may not linger in the width.
            EXPECT_NEAR(line.width, widthOf(lineText(line)), 1e-9);
            // Without word wrap a line may exceed the box, as word6 does in a box made for two of
            // its words.
            if (c.wordWrap) {
                EXPECT_LE(line.width, f->fieldWidth() - 2 * TextField::kGutter);
            }
        }
        EXPECT_DOUBLE_EQ(f->textWidth(), widest);
        EXPECT_DOUBLE_EQ(f->textHeight(), f->numLines() * f->lineHeight());
    }
}

TEST(TextWrapTest, OverlongWordKeepsEveryCharacterAndFillsEachLine)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    auto f = field(alphabet);
    f->setMultiline(true);
    f->setWordWrap(true);
    f->setFieldWidth(widthOf("abcdefghij") + 2 * TextField::kGutter + 0.5);
    auto lines = lineTexts(*f);
    // Guards front() below, and makes sure there are full lines to test as well as the last,
    // shorter one.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "abcdefghij");
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        // Greedy: one more character would not have fitted.
        if (i + 1 < lines.size()) {
            EXPECT_GT(widthOf(lines[i] + lines[i + 1].substr(0, 1)), f->fieldWidth() - 2 * TextField::kGutter);
        }
    }
    // Breaking inside a word adds no hyphen and loses or repeats no letter.
    EXPECT_EQ(joined, alphabet);
}

TEST(TextWrapTest, NarrowerThanOneCharacterStillMakesProgress)
{
    // The text is 17 bytes: four two-byte letters, a space, and four more. One letter a line
    // therefore gives eight lines of two bytes each.
    auto f = field(kHebrew);
    // Multiline stays off here, so word wrap alone is enough to make a field break into several
    // lines.
    f->setWordWrap(true);
    f->setFieldWidth(1);
    // One code point a line (the space between the words is dropped): never split inside a
    // multi-byte character and never looping.
    EXPECT_EQ(f->numLines(), 8);
    for (auto& line : lineTexts(*f))
        EXPECT_EQ(line.size(), 2u);
}

// The lines a greedy wrap makes when it measures every candidate with SDL_ttf, as slowly as that
// is: what the linear wrap must give, line for line.
std::vector<std::pair<size_t, size_t>> referenceWrap(std::string_view text, _TTF_Font* font, double maxPixels)
{
    // Measures the slice from its start on every call, so kerning inside it counts and nothing
    // outside it does. Repeating this for each candidate is what makes the reference slow.
    auto width = [&](size_t a, size_t b) { return measureTextPixels(font, text.substr(a, b - a)); };
    // Steps to the start of the next code point by passing over continuation bytes, those of the
    // form 10xxxxxx. From 0 in a two-byte letter it moves to 1, sees a continuation byte and
    // returns 2.
    auto next = [&](size_t at) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    };
    std::vector<std::pair<size_t, size_t>> lines;
    size_t pos = 0;
    const size_t end = text.size();
    // Each pass makes one line starting at pos. After the first line pos rests on a word, but a
    // paragraph's leading spaces are not skipped and belong to its first line.
    while (pos < end) {
        // While lineEnd equals pos, no word has been placed on this line. Both marks move together
        // once one fits.
        size_t lineEnd = pos, cursor = pos;
        for (;;) {
            size_t wordStart = cursor;
            // The gap before a word is passed over here but is measured with it, because the width
            // runs from pos to wordEnd. Several spaces between two words thus use up room on the
            // line.
            while (wordStart < end && text[wordStart] == ' ')
                ++wordStart;
            // Nothing but spaces is left, so the line ends at its last word and the trailing
            // spaces belong to no line.
            if (wordStart == end)
                break;
            size_t wordEnd = wordStart;
            while (wordEnd < end && text[wordEnd] != ' ')
                ++wordEnd;
            if (width(pos, wordEnd) <= maxPixels) {
                lineEnd = cursor = wordEnd;
                continue;
            }
            // Not even the first word fits, so it is cut by code points. The first one is taken
            // without measuring, however narrow the limit, because a line that took nothing would
            // leave pos where it was and the outer loop would not end.
            if (lineEnd == pos) {
                size_t cut = next(pos);
                for (size_t at = next(cut); at <= wordEnd && width(pos, at) <= maxPixels; at = next(at)) {
                    cut = at;
                    // The word's end is the furthest a cut may go. Stopping here also keeps next
                    // from stepping past the end of the text.
                    if (at == wordEnd)
                        break;
                }
                lineEnd = cursor = cut;
            }
            break;
        }
        // Reached when the whole text is spaces: there is no word to place, so the result has no
        // lines.
        if (lineEnd == pos)
            break;
        lines.emplace_back(pos, lineEnd);
        pos = cursor;
        // Spaces at the break are dropped here, so the next line starts on a word. After a cut
        // inside a word there are none to skip.
        while (pos < end && text[pos] == ' ')
            ++pos;
    }
    return lines;
}

TEST(TextWrapTest, TheLinearWrapMakesTheLinesOfAGreedyWrapThatMeasuresEveryCandidate)
{
    // The font is borrowed from the library and used directly, so it is not closed here.
    _TTF_Font* font = FontLibrary::font(TextField::kStatementFont, 20);
    ASSERT_NE(font, nullptr);
    // The fixed seed repeats the same texts from run to run. The distributions are left to the
    // standard library, so another library may draw different ones.
    std::mt19937 rng(22);
    // Holds what could make a sum of parts differ from a measured whole: kerning pairs, wide and
    // narrow letters, double spaces, Hebrew and Arabic letters and a combining accent. Every piece
    // is made of whole code points, so the text is valid UTF-8.
    const std::vector<std::string> pieces { "a", "W", "i", "mm", " ", "  ", "AV", "To", "\xD7\xA9", "\xD9\x85", "\xCC\x81", "1", "." };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // The length is in bytes and at least 1, so the text is not empty. A two-byte piece can
        // carry it one byte past the drawn length.
        const size_t length = std::uniform_int_distribution<size_t>(1, 90)(rng);
        while (text.size() < length)
            text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
        // The range starts at 0, where no visible letter fits and the rule of at least one code
        // point a line decides the breaks.
        const double maxPixels = std::uniform_int_distribution<int>(0, 220)(rng);
        std::vector<std::pair<size_t, size_t>> lines;
        wrapParagraph(text, 0, text.size(), font, maxPixels, lines);
        // The reference does not balance the last two lines, so wrapParagraph is held to plain
        // greedy breaks, although the lines of a field come out balanced.
        ASSERT_EQ(lines, referenceWrap(text, font, maxPixels)) << "\"" << text << "\" in " << maxPixels << " px";
    }
}

TEST(TextWrapTest, WrappingCostsABoundedMultipleOfTheTextsLengthWithOrWithoutSpaces)
{
    _TTF_Font* font = FontLibrary::font(TextField::kStatementFont, 24);
    ASSERT_NE(font, nullptr);
    std::string words;
    // The phrase is 21 bytes and is added whole, so the text ends at 50001 bytes. The limit below
    // follows the real size of each text.
    while (words.size() < 50000)
        words += "thoughts come and go ";
    // A sheet cell's maximum. Measuring each growing prefix took seconds for the one without spaces.
    for (const std::string& text : { std::string(50000, 'x'), words, std::string(25000, ' ') + std::string(25000, 'y') }) {
        // The counter keeps running across calls, so the difference gives what this wrap alone
        // measured. Counting bytes instead of time makes the result independent of the machine's
        // speed.
        const uint64_t before = measuredTextBytes();
        std::vector<std::pair<size_t, size_t>> lines;
        wrapParagraph(text, 0, text.size(), font, 300, lines);
        // Shows that the text really was broken up; otherwise a wrap that did nothing would pass
        // the limit below.
        EXPECT_GT(lines.size(), 100u);
        // For 50000 bytes the limit is 400000 measured bytes. Measuring every growing prefix of a
        // line from its start would repeat the same bytes for each character added.
        EXPECT_LE(measuredTextBytes() - before, 8 * text.size()) << "bytes measured for " << text.size() << " bytes of text";
    }
}

TEST(TextFieldCap, AFieldLaysOutAtMostItsCapCutWithAnEllipsisAndKeepsTheWholeText)
{
    // Each step adds 4 bytes but 3 code points: a two-byte letter, a digit and a space. Stopping
    // at three caps of bytes gives about 2.25 caps of code points, well over the cap. Mixing
    // widths also tells a limit in code points from one in bytes.
    std::string text;
    for (int i = 0; text.size() < 3 * TextField::kMaxLaidOutChars; ++i)
        text += "\xD7\xA9" + std::to_string(i % 10) + " ";
    for (bool html : { false, true }) {
        SCOPED_TRACE(html ? "HTML" : "plain");
        auto f = make<TextField>();
        f->setSize(20);
        f->setMultiline(true);
        f->setWordWrap(true);
        f->setFieldWidth(300);
        if (html)
            f->setHtmlText("<b>" + text + "</b>");
        else
            f->setText(text);
        EXPECT_EQ(f->text(), text) << "the whole text stays for whoever records it";
        std::string laidOut;
        // Puts back one space for each break. That restores the text exactly because its words are
        // one space apart; the space after the last line is removed again below.
        for (const std::string& line : lineTexts(*f))
            laidOut += line + " ";
        laidOut.pop_back();
        // Lines break at spaces, so the laid-out text is the cut text with the break spaces.
        const std::string ellipsis = TextField::kEllipsis;
        ASSERT_GE(laidOut.size(), ellipsis.size());
        EXPECT_EQ(laidOut.substr(laidOut.size() - ellipsis.size()), ellipsis);
        // Takes as many bytes of the source as were laid out before the ellipsis. Comparing the
        // two shows that the cut keeps an unbroken start of the text.
        std::string cut = text.substr(0, laidOut.size() - ellipsis.size());
        EXPECT_EQ(laidOut.substr(0, cut.size()), cut);
        size_t codePoints = 0;
        // Counts each byte that is not a continuation byte, which gives one per code point.
        for (char c : cut)
            codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // The ellipsis comes on top of the cap and is not counted in it.
        EXPECT_EQ(codePoints, TextField::kMaxLaidOutChars);
    }
    auto shortField = field("short text");
    EXPECT_EQ(lineTexts(*shortField), std::vector<std::string> { "short text" }) << "a text within the cap is laid out whole";
}

// --- alignment ------------------------------------------------------------------------------

TEST(TextAlignTest, LinesAreOffsetWithinTheBoxInsideTheGutter)
{
    const double g = TextField::kGutter;
    auto f = field("wide line of text\nshort");
    f->setMultiline(true);
    f->setFieldWidth(400);
    double inner = 400 - 2 * g;
    // Read once before the loop, since alignment moves lines without changing their widths.
    double w0 = f->lines()[0].width, w1 = f->lines()[1].width;
    struct Case {
        TextAlign align;
        double first;
        double second;
    };
    const Case cases[] = {
        { TextAlign::Left, g, g },
        { TextAlign::Center, g + (inner - w0) / 2, g + (inner - w1) / 2 },
        { TextAlign::Right, g + inner - w0, g + inner - w1 },
    };
    for (const Case& c : cases) {
        f->setAlign(c.align);
        EXPECT_DOUBLE_EQ(f->lineX(0), c.first);
        EXPECT_DOUBLE_EQ(f->lineX(1), c.second);
    }
    // Without a set width the box is the widest line: the shorter one centres on it.
    auto auto_ = field("wide line of text\nshort");
    auto_->setMultiline(true);
    auto_->setAlign(TextAlign::Center);
    EXPECT_DOUBLE_EQ(auto_->lineX(0), g);
    // The widths come from the first field, which has the same text and size, so they hold here
    // too.
    EXPECT_DOUBLE_EQ(auto_->lineX(1), g + (w0 - w1) / 2);
    // A line wider than the box starts at its left edge.
    auto_->setFieldWidth(10);
    // The field is still centred, and half of a negative slack would start the line left of the
    // gutter. The offset stops at zero instead.
    EXPECT_DOUBLE_EQ(auto_->lineX(0), g);
}

// --- HTML subset ----------------------------------------------------------------------------

TEST(TextHtmlTest, TagsAndEntitiesBecomeRunsAndBreaks)
{
    // The colour is written as 0xRRGGBB and is compared only when hasColor is set.
    struct Run {
        std::string text;
        uint32_t color;
        bool hasColor;
        bool bold;
    };
    struct Case {
        std::string html;
        std::string plain;
        std::vector<Run> runs;
    };
    // A paragraph makes a break only where text stands on both sides, so none leads or trails.
    // Closing a font tag returns to the colour around it, which is why the nested case ends in
    // green again. Unknown tags vanish without splitting a run, and a font tag without a colour
    // changes nothing. An entity that is unknown or lacks its semicolon stays as typed, as does a
    // '<' that opens no tag.
    const Case cases[] = {
        { "a<br>b<BR/>c", "a\nb\nc", { { "a\nb\nc", 0, false, false } } },
        { "<p>one</p><p>two</p>", "one\ntwo", { { "one\ntwo", 0, false, false } } },
        { "before<p>in</p>after", "before\nin\nafter", { { "before\nin\nafter", 0, false, false } } },
        { "<b>bold</b> plain", "bold plain", { { "bold", 0, false, true }, { " plain", 0, false, false } } },
        { "<font color=\"#FF0000\">red</font> field", "red field",
            { { "red", 0xFF0000, true, false }, { " field", 0, false, false } } },
        { "<font color='#00ff00'>g<font color=#0000FF>b</font>g</font>", "gbg",
            { { "g", 0x00FF00, true, false }, { "b", 0x0000FF, true, false }, { "g", 0x00FF00, true, false } } },
        { "<font size=\"3\">kept colour</font>", "kept colour", { { "kept colour", 0, false, false } } },
        { "&amp;&lt;&gt;&quot;&apos;&#39;&#x5D0;", "&<>\"''\xD7\x90", { { "&<>\"''\xD7\x90", 0, false, false } } },
        { "&foo; & x &amp", "&foo; & x &amp", { { "&foo; & x &amp", 0, false, false } } },
        { "<i>unknown</i> tags <u>dropped</u>", "unknown tags dropped", { { "unknown tags dropped", 0, false, false } } },
        { "3 < 4", "3 < 4", { { "3 < 4", 0, false, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        auto runs = parseTextHtml(c.html);
        // Stops the case on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
            EXPECT_EQ(runs[i].hasColor, c.runs[i].hasColor) << i;
            if (c.runs[i].hasColor) {
                EXPECT_EQ(runs[i].color, c.runs[i].color) << i;
            }
            EXPECT_EQ(runs[i].bold, c.runs[i].bold) << i;
        }
        TextField f;
        f.setHtmlText(c.html);
        // This field is single-line, yet text() keeps the newlines; they are joined by spaces in
        // the laid-out lines alone.
        EXPECT_EQ(f.text(), c.plain);
    }
}

TEST(TextHtmlTest, ManyOpeningBracketsWithoutAClosingOneStayText)
{
    // Content can hold a long run of '<' with no '>': it is plain text, read in one pass.
    std::string html = "<b>a</b>" + std::string(300000, '<');
    // Searching the rest of the text for '>' from each of the 300000 brackets would take about 45
    // billion steps.
    std::vector<rt::TextRun> runs = rt::parseTextHtml(html);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, std::string(300000, '<'));
}

TEST(TextHtmlTest, RunsWithoutAColourFollowTheField)
{
    auto f = make<TextField>();
    f->setHtmlText("plain <font color=\"#FF0000\">red</font>");
    // Set after the markup on purpose: a run without a colour takes the field's when lines are
    // read, not when the markup is parsed.
    f->setColor(0x123456);
    ASSERT_EQ(f->lines().size(), 1u);
    const auto& runs = f->lines()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, 0x123456u);
    EXPECT_EQ(runs[1].color, 0xFF0000u);
    f->setColor(0xABCDEF);
    EXPECT_EQ(f->lines()[0].runs[0].color, 0xABCDEFu);
    EXPECT_EQ(f->lines()[0].runs[1].color, 0xFF0000u);
    // A single-line field joins the paragraphs.
    f->setHtmlText("<p>one</p><p>two</p>");
    // A newline in the text shows as one space when multiline is off.
    EXPECT_EQ(lineTexts(*f), std::vector<std::string>({ "one two" }));
}

// --- typed input ----------------------------------------------------------------------------

TEST(TextInputTest, TypedTextIsStrippedAndLimitedInCodePoints)
{
    struct Case {
        const char* why;
        std::string start;
        std::vector<std::string> typed;
        size_t maxChars;
        std::string expected;
    };
    // C2 85 and C2 9F are U+0085 and U+009F, the C1 controls, and go; C2 A0 is U+00A0, just past
    // that range, and stays. A limit of 3 keeps three Hebrew letters, which are 6 bytes. The
    // literal is split before "d" because a hex escape would otherwise take the d as another
    // digit.
    const Case cases[] = {
        { "plain typing appends", "", { "Da", "na" }, 40, "Dana" },
        { "C0 controls, tab, newline and DEL are dropped", "", { "a\tb\nc\r\x7F\x01" "d" }, 40, "abcd" },
        { "C1 controls are dropped", "", { "x\xC2\x85y\xC2\x9F\xC2\xA0" }, 40, "xy\xC2\xA0" },
        { "limit counts code points, not bytes", "", { kHebrew }, 3, kHebrew.substr(0, 6) },
        { "limit includes what is there", "ab", { "cdef" }, 4, "abcd" },
        { "a full field takes nothing", "abcd", { "e" }, 4, "abcd" },
        { "stripped characters do not use the limit", "", { "\n\n\nabc" }, 3, "abc" },
        { "four-byte characters", "", { "\xF0\x9F\x98\x80\xF0\x9F\x98\x80" }, 1, "\xF0\x9F\x98\x80" },
        { "ill-formed bytes become one replacement", "", { "a\xFF" }, 40, "a\xEF\xBF\xBD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto f = field(c.start);
        f->setEditable(true);
        // Applies to what typing adds: with "ab" in place and a limit of 4, two characters of
        // "cdef" still fit.
        f->setMaxChars(c.maxChars);
        for (auto& t : c.typed)
            f->insertTyped(t);
        EXPECT_EQ(f->text(), c.expected);
    }
}

TEST(TextInputTest, BackspaceRemovesWholeCodePointsAndChangesAreReported)
{
    // Seven bytes but three code points, of one, two and four bytes, so three erasures empty the
    // field.
    auto f = field("a" + kHebrew.substr(0, 2) + "\xF0\x9F\x98\x80");
    f->setEditable(true);
    int changes = 0;
    // Installed after the starting text is set, so the count begins at zero and covers keyboard
    // edits alone.
    f->onChanged = [&] { ++changes; };
    f->backspace();
    EXPECT_EQ(f->text(), "a" + kHebrew.substr(0, 2));
    f->backspace();
    EXPECT_EQ(f->text(), "a");
    f->backspace();
    f->backspace();
    EXPECT_EQ(f->text(), "");
    // There were four erasures, but the last met an empty field and is not reported.
    EXPECT_EQ(changes, 3);
    f->insertTyped("\n\t");
    EXPECT_EQ(changes, 3) << "nothing typed, nothing changed";
    f->insertTyped("b");
    EXPECT_EQ(changes, 4);

    auto fixed = field("label");
    // Shares the counter above, so an unchanged 4 shows that this field reported nothing.
    fixed->onChanged = [&] { ++changes; };
    fixed->insertTyped("x");
    fixed->backspace();
    EXPECT_EQ(fixed->text(), "label") << "a field that is not editable ignores the keyboard";
    EXPECT_EQ(changes, 4);
}

// --- look changes ---------------------------------------------------------------------------

TEST(TextInputTest, ALongLineScrollsSoTheCaretStaysInsideTheBoxBothWays)
{
    const std::string hebrewLetter = "\xD7\x90"; // alef
    for (bool rtl : { false, true }) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        auto f = field("");
        f->setEditable(true);
        f->setAlign(TextAlign::Center);
        f->setFieldWidth(120);
        // Room for exactly one line, so the text can only scroll sideways.
        f->setFieldHeight(f->lineHeight() + 2 * TextField::kGutter);
        if (rtl)
            f->setRightToLeftInput([](const std::string& text) {
                // The callback turns typed text into the order it is drawn in. Reversing whole
                // code points is enough for one repeated letter; reversing bytes would break the
                // UTF-8.
                std::u32string reversed = decodeUtf8(text);
                return encodeUtf8(std::u32string(reversed.rbegin(), reversed.rend()));
            });
        const std::string letter = rtl ? hebrewLetter : "m";
        std::vector<double> ends;
        for (int i = 0; i < 40; ++i) {
            f->insertTyped(letter);
            const Rect caret = f->caretRect();
            ASSERT_GE(caret.x, 0) << i;
            ASSERT_LE(caret.right(), f->fieldWidth()) << i;
            // The newest character stands right beside the caret.
            const double newest = rtl ? f->lineX(0) : f->lineX(0) + f->lines()[0].width;
            // The caret stands one unit beyond that edge, to the right in one direction and to the
            // left in the other. This holds after scrolling too, when lineX itself may lie outside
            // the box.
            EXPECT_NEAR(rtl ? newest - caret.right() : caret.x - newest, 1, 1e-9) << i;
            ends.push_back(caret.x);
        }
        EXPECT_GT(f->lines()[0].width, f->fieldWidth()) << "the text is wider than its box";
        // Erasing moves the caret back while the text is wider than the box only at its far end.
        f->backspace();
        // text() still holds every letter, including those scrolled out of sight.
        EXPECT_EQ(decodeUtf8(f->text()).size(), 39u);
        // While the line is too wide the caret is pinned near the box's edge and the text moves
        // under it, so one erasure leaves x exactly equal.
        EXPECT_EQ(f->caretRect().x, ends.back()) << "a scrolled line keeps its caret where it was";
        // Leaves 4 of the 39 letters, few enough to fit, so centring places the line again and the
        // caret moves with it.
        for (int i = 0; i < 35; ++i)
            f->backspace();
        EXPECT_NE(f->caretRect().x, ends.back()) << "a short text no longer scrolls";
    }
}

TEST(TextInputTest, ThePlaceholderIsALighterHintThatTheFirstKeyReplaces)
{
    auto f = field("");
    f->setEditable(true);
    f->setFieldWidth(200);
    f->setColor(0x222222);
    f->setPlaceholder("Your name", 0x767676);
    EXPECT_TRUE(f->showsPlaceholder());
    // The hint appears in the lines but is not part of the text, so whoever reads the field gets
    // an empty string.
    EXPECT_EQ(f->text(), "");
    ASSERT_EQ(lineTexts(*f), std::vector<std::string> { "Your name" });
    EXPECT_EQ(f->lines()[0].runs[0].color, 0x767676u);
    EXPECT_LT(f->caretRect().right(), f->lineX(0) + 1e-9) << "the caret stands before the hint, not after it";
    f->insertTyped("N");
    EXPECT_FALSE(f->showsPlaceholder());
    EXPECT_EQ(lineTexts(*f), std::vector<std::string> { "N" });
    EXPECT_EQ(f->lines()[0].runs[0].color, 0x222222u);
    f->backspace();
    EXPECT_TRUE(f->showsPlaceholder()) << "an emptied field shows its hint again";
    f->setEditable(false);
    EXPECT_TRUE(f->lines().empty()) << "only an editable field has a hint";
}

TEST(TextVersionTest, EveryChangeOfTheLookBumpsTheVersionAndNothingElseDoes)
{
    auto f = field("text");
    // All changes hit the same field in turn, so each must differ from the state left by those
    // before it. The second one keeps the word "other" and changes only its weight, which counts
    // as a new look.
    const std::function<void(TextField&)> changes[] = {
        [](TextField& t) { t.setText("other"); },
        [](TextField& t) { t.setHtmlText("<b>other</b>"); },
        [](TextField& t) { t.setFont(TextField::kStatementFont); },
        [](TextField& t) { t.setSize(31); },
        [](TextField& t) { t.setColor(0xFF00FF); },
        [](TextField& t) { t.setAlign(TextAlign::Right); },
        [](TextField& t) { t.setWordWrap(true); },
        [](TextField& t) { t.setMultiline(true); },
        [](TextField& t) { t.setFieldWidth(123); },
        [](TextField& t) { t.setFieldHeight(45); },
        [](TextField& t) { t.setLeading(3); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        uint64_t before = f->version();
        changes[i](*f);
        EXPECT_GT(f->version(), before);
        before = f->version();
        // The same setter with the same value again must leave the version alone, so anything
        // keyed on the version need not be rebuilt.
        changes[i](*f);
        EXPECT_EQ(f->version(), before) << "the same value again changes nothing";
    }
}

// --- rasterising ----------------------------------------------------------------------------

TEST(TextRenderTest, SurfaceScalesWithPixelScaleInTheFieldsColour)
{
    auto f = field("Hello", 20);
    f->setColor(0xC81E32);
    Surface one(f->renderSurface(1));
    Surface two(f->renderSurface(2));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->format->format, SDL_PIXELFORMAT_ARGB8888);
    // The small subtraction keeps a width that is whole but for a rounding error from gaining a
    // column: 52.0000001 gives 52, not 53.
    EXPECT_EQ(one->w, int(std::ceil(f->fieldWidth() - 1e-6)));
    EXPECT_EQ(one->h, int(std::ceil(f->fieldHeight() - 1e-6)));
    // Each surface rounds up on its own. A width of 50.4 gives 51 at scale 1 and 101 at scale 2,
    // one short of twice 51.
    EXPECT_NEAR(two->w, 2 * one->w, 1);
    EXPECT_NEAR(two->h, 2 * one->h, 1);

    Ink inkOne = inkOf(one.get()), inkTwo = inkOf(two.get());
    EXPECT_GT(inkOne.opaque, 20);
    double ratio = double(inkTwo.pixels) / inkOne.pixels;
    // Doubling the scale covers four times the area. The range around 4 leaves room for the soft
    // edges, which do not grow in step with the filled parts.
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 5.0);
    // Even the antialiased edges keep the colour: coverage goes into alpha only.
    for (const SDL_Surface* s : { one.get(), two.get() })
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (uint32_t p = pixel(s, x, y); p >> 24) {
                    // Pixels with no alpha are skipped, as their colour bits cannot be seen.
                    ASSERT_EQ(p & 0xFFFFFF, 0xC81E32u) << x << "," << y;
                }
}

TEST(TextRenderTest, RunsDrawInTheirColoursAndLinesWhereTheyAreAligned)
{
    auto f = make<TextField>();
    f->setSize(20);
    f->setColor(0x0000FF);
    f->setHtmlText("blue <font color=\"#FF0000\">red</font>");
    Surface s(f->renderSurface(1));
    ASSERT_TRUE(s);
    // The two edges start at opposite extremes, so the first pixel found of each colour replaces
    // them.
    int red = 0, blue = 0, redLeft = s->w, blueRight = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = pixel(s.get(), x, y);
            // Takes fully covered pixels only, so faint edges do not blur where one run ends and
            // the next begins.
            if ((p >> 24) != 255)
                continue;
            if ((p & 0xFFFFFF) == 0xFF0000)
                ++red, redLeft = std::min(redLeft, x);
            if ((p & 0xFFFFFF) == 0x0000FF)
                ++blue, blueRight = std::max(blueRight, x);
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
    EXPECT_LT(blueRight, redLeft) << "the red run follows the blue one";

    struct Case {
        TextAlign align;
        double inkCentre; // as a fraction of the width
    };
    // The field is much wider than "ab", so the ink sits near the edge or the middle it is aligned
    // to.
    for (Case c : { Case { TextAlign::Left, 0.1 }, Case { TextAlign::Center, 0.5 }, Case { TextAlign::Right, 0.9 } }) {
        auto a = field("ab", 20);
        a->setFieldWidth(300);
        a->setAlign(c.align);
        Surface r(a->renderSurface(2));
        ASSERT_TRUE(r);
        Ink ink = inkOf(r.get());
        // Dividing by the surface's width takes the scale of 2 out. The tolerance of 0.06 is 18
        // units of the 300.
        EXPECT_NEAR((ink.left + ink.right) / 2.0 / r->w, c.inkCentre, 0.06) << int(c.align);
    }
}

// A ring is drawn from a face of its own (setting an outline on a face empties its glyph cache):
// neither face may take on the other's outline, whatever was drawn or measured before.
TEST(TextRenderTest, RingedAndPlainTextsOfOneSizeDrawTheSameInAnyOrder)
{
    // Sizes are compared first because pixel has no bounds check and both surfaces are read at the
    // same place.
    auto sameAs = [](const SDL_Surface* a, const SDL_Surface* b) {
        if (a->w != b->w || a->h != b->h)
            return false;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                if (pixel(a, x, y) != pixel(b, x, y))
                    return false;
        return true;
    };
    // A size no other test uses: the faces are opened here.
    auto plain = field("Ring road", 23);
    plain->setColor(0xFFFFFF);
    auto ringed = field("Ring road", 23);
    ringed->setColor(0xFFFFFF);
    ringed->setOutline(0x102030, 2);

    // The order is the test: ringed first on newly opened faces, then plain, then a measurement,
    // then both again. An outline left on a shared face, or cleared from it, would make a later
    // draw differ from its first.
    Surface ringedFirst(ringed->renderSurface(2));
    Surface plainAfterRing(plain->renderSurface(2));
    ASSERT_TRUE(ringedFirst && plainAfterRing);
    EXPECT_GT(field("Ring road widens", 23)->textWidth(), plain->textWidth()) << "measuring between the draws";
    Surface ringedAgain(ringed->renderSurface(2));
    Surface plainAgain(plain->renderSurface(2));
    ASSERT_TRUE(ringedAgain && plainAgain);
    EXPECT_TRUE(sameAs(ringedFirst.get(), ringedAgain.get()));
    EXPECT_TRUE(sameAs(plainAfterRing.get(), plainAgain.get()));

    // The ring's colour shows around the glyphs, and only in the ringed text.
    auto ringPixels = [](const SDL_Surface* s) {
        // Matches the ring's colour at full alpha only; pixels blended with the glyph's white or
        // fading outward are not counted.
        int n = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                n += pixel(s, x, y) == 0xFF102030u;
        return n;
    };
    EXPECT_GT(ringPixels(ringedFirst.get()), 50);
    EXPECT_EQ(ringPixels(plainAfterRing.get()), 0);
    // The ring is a stroke round the glyphs, not their shape again: it widens the ink on every side.
    auto inkBox = [](const SDL_Surface* s) {
        // The rectangle is used as four edges: w and h hold the last inked column and row, not a
        // size. It starts inside out, so the first inked pixel sets all four.
        SDL_Rect box { s->w, s->h, -1, -1 }; // left, top, right, bottom
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (pixel(s, x, y) >> 24)
                    box = { std::min(box.x, x), std::min(box.y, y), std::max(box.w, x), std::max(box.h, y) };
        return box;
    };
    // The plain text's ink gives the bare glyphs. A second copy of the glyphs merely shifted in
    // the ring's colour would fail to pass them on some side.
    const SDL_Rect ring = inkBox(ringedFirst.get()), glyphs = inkBox(plainAfterRing.get());
    EXPECT_LT(ring.x, glyphs.x);
    EXPECT_LT(ring.y, glyphs.y);
    EXPECT_GT(ring.w, glyphs.w);
    EXPECT_GT(ring.h, glyphs.h);
}

} // namespace
} // namespace rt
