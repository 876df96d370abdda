// Text layout on any text: the right-to-left conversion at the widths the screens use, then word-
// wrapped fields (plain and HTML) of a width and size the input picks. Every line fits its field
// unless it is one character, the lines hold the text in order (minus the spaces at breaks), a
// field never lays out more than its cap, and the work stays a bounded multiple of the text:
// what SDL_ttf is asked to measure is at most a few times the laid-out text.
#include "FuzzCheck.h"

#include "runtime/AssetsDirectory.h"
#include "runtime/TextField.h"
#include "runtime/TextWrap.h"
#include "runtime/Utf8.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <string>

namespace {

size_t codePoints(std::string_view s)
{
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string withoutSpaces(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n')
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool fontsSet = [] {
        rt::FontLibrary::setAssetsDirectory(rt::defaultAssetsDirectory());
        return true;
    }();
    (void)fontsSet;
    if (size < 2)
        return 0;
    const double width = 1 + data[0] % 200; // field widths from a sliver to a phone's
    const bool html = data[1] & 1;
    const bool multiline = data[1] & 2;
    const double fontSize = 8 + (data[1] >> 2) % 40;
    const std::string text = rt::replaceInvalidUtf8(qzfuzz::textOf(data + 2, size - 2));

    for (int w : { 12, 18, 23, 30 }) {
        std::string rtl = qz::qzUtils::toRTL(text, w);
        FUZZ_CHECK(rt::replaceInvalidUtf8(rtl) == rtl, "toRTL made text that is not UTF-8");
        FUZZ_CHECK(codePoints(rtl) <= codePoints(text) + 1, "toRTL made the text longer");
    }

    auto field = rt::make<rt::TextField>();
    field->setSize(fontSize);
    field->setWordWrap(true);
    field->setMultiline(multiline);
    field->setFieldWidth(width + 2 * rt::TextField::kGutter);
    if (html)
        field->setHtmlText(text);
    else
        field->setText(text);
    const uint64_t measuredBefore = rt::measuredTextBytes();
    const auto& lines = field->lines();
    const uint64_t measured = rt::measuredTextBytes() - measuredBefore;

    std::string laidOut;
    for (const rt::TextLine& line : lines) {
        std::string lineText;
        for (const rt::TextRun& run : line.runs)
            lineText += run.text;
        FUZZ_CHECK(line.width <= width + 1e-6 || codePoints(lineText) <= 1, "a line of more than one character is wider than its field");
        laidOut += lineText;
    }
    FUZZ_CHECK(codePoints(laidOut) <= rt::TextField::kMaxLaidOutChars + 1, "more laid out than a field's cap");
    // Measured text: the wrap's lines, each a few times, and each line's width once more.
    FUZZ_CHECK(measured <= 32 * (laidOut.size() + 64), "layout measured far more than the text");
    if (!html) {
        std::string plain = withoutSpaces(laidOut);
        std::string expected = withoutSpaces(text);
        for (char& c : expected)
            if (c == '\r')
                c = ' ';
        expected = withoutSpaces(expected);
        const std::string ellipsis = rt::TextField::kEllipsis;
        bool cut = plain.size() >= ellipsis.size() && plain.compare(plain.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0
            && codePoints(text) > rt::TextField::kMaxLaidOutChars;
        if (cut)
            plain.resize(plain.size() - ellipsis.size());
        FUZZ_CHECK(cut ? expected.compare(0, plain.size(), plain) == 0 : plain == expected, "the lines do not hold the text in order");
    }
    (void)field->textHeight();
    return 0;
}
