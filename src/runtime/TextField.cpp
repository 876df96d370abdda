// [SECTION] setters  [SECTION] layout  [SECTION] editing  [SECTION] drawing
#include "TextField.h"

#include "Canvas.h"
#include "TextHtml.h"
#include "TextWrap.h"
#include "Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Upper limit for either side of the surface that renderSurface allocates.
constexpr int kMaxRasterSide = 4096;

// In UTF-8 each byte after the first of a sequence has the form 10xxxxxx; the other bytes start a
// code point.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t codePointCount(std::string_view s)
{
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuationByte(c); }));
}

// Byte offset just past the code point that starts at `at`.
size_t nextCodePoint(std::string_view s, size_t at)
{
    // Steps at least one byte before looking for continuation bytes, so loops built on this always
    // move forward.
    ++at;
    while (at < s.size() && isContinuationByte(s[at]))
        ++at;
    return at;
}

// Decodes the valid UTF-8 sequence at s[at] (the text was repaired before) and advances `at`.
uint32_t decodeAt(std::string_view s, size_t& at)
{
    auto lead = static_cast<unsigned char>(s[at]);
    size_t end = nextCodePoint(s, at);
    // The lead byte's marker bits are masked off, then each continuation byte adds six bits. For
    // C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 233, U+00E9.
    uint32_t cp = lead < 0x80 ? lead : lead < 0xE0 ? lead & 0x1F : lead < 0xF0 ? lead & 0x0F : lead & 0x07;
    for (size_t i = at + 1; i < end; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    at = end;
    return cp;
}

// The C0 controls, DEL and the C1 controls; line breaks and tabs are among them, so insertTyped
// drops those as well.
bool isControl(uint32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

// Styled ranges of the text being laid out, breaks already normalised to "\n" (or to spaces).
struct Span {
    size_t begin;
    size_t end;
    uint32_t color;
    bool bold;
};

// A wrapped paragraph whose last line holds a single word takes the last word of the line above
// down to it when both still fit, so no word is left alone where a pair could stand.
void balanceLastLine(std::string_view text, TTF_Font* font, double maxPixels, std::vector<std::pair<size_t, size_t>>& lines, size_t first)
{
    // A negative width means the text does not wrap. Counting from `first` keeps a one-line
    // paragraph from taking a word out of the paragraph before it.
    if (maxPixels < 0 || lines.size() < first + 2)
        return;
    auto& [lastBegin, lastEnd] = lines.back();
    auto& [prevBegin, prevEnd] = lines[lines.size() - 2];
    if (text.substr(lastBegin, lastEnd - lastBegin).find(' ') != std::string_view::npos)
        return;
    size_t cut = text.substr(prevBegin, prevEnd - prevBegin).rfind(' ');
    if (cut == std::string_view::npos)
        return;
    size_t wordBegin = prevBegin + cut + 1;
    size_t newPrevEnd = prevBegin + cut;
    while (newPrevEnd > prevBegin && text[newPrevEnd - 1] == ' ')
        --newPrevEnd;
    // The line above must keep some text, and the pair is measured as one piece of the original
    // text, with the space between its words. Nothing has been changed up to here, so giving up
    // leaves both ranges as they were.
    if (newPrevEnd == prevBegin || measureTextPixels(font, text.substr(wordBegin, lastEnd - wordBegin)) > maxPixels)
        return;
    prevEnd = newPrevEnd;
    lastBegin = wordBegin;
}

} // namespace

// There is at least one run from the start, as after setText and setHtmlText, even when the text
// is empty.
TextField::TextField() { m_runs.push_back({}); }

// [SECTION] setters ------------------------------------------------------------------------------

void TextField::invalidate()
{
    // The version tells that the picture changed, while the flag makes the next layout() measure
    // again. Several setters in a row therefore cost one layout, done when a result is asked for.
    ++m_version;
    m_layoutValid = false;
}

void TextField::setText(std::string text)
{
    // Compared as runs, not as letters: plain text with the same words as styled HTML still counts
    // as a change and drops the styles.
    std::vector<TextRun> runs { TextRun { std::move(text), 0, false, false } };
    if (runs == m_runs)
        return;
    // Copied before the runs are moved away on the next line.
    m_text = runs.front().text;
    m_runs = std::move(runs);
    invalidate();
}

void TextField::setHtmlText(std::string html)
{
    std::vector<TextRun> runs = parseTextHtml(html);
    if (runs.empty())
        runs.push_back({});
    if (runs == m_runs)
        return;
    m_runs = std::move(runs);
    // m_text is the runs joined without their styles; it is what typing and backspace work on.
    m_text.clear();
    for (auto& run : m_runs)
        m_text += run.text;
    invalidate();
}

// Setting a value the field already has changes nothing, so it may be repeated every frame without
// a new layout or version.
#define QZ_TEXT_SETTER(name, member, type)                                                                             \
    void TextField::name(type value)                                                                                 \
    {                                                                                                                \
        if (member == value)                                                                                         \
            return;                                                                                                  \
        member = std::move(value);                                                                                   \
        invalidate();                                                                                                \
    }
QZ_TEXT_SETTER(setFont, m_font, std::string)
QZ_TEXT_SETTER(setSize, m_size, double)
QZ_TEXT_SETTER(setColor, m_color, uint32_t)
QZ_TEXT_SETTER(setAlign, m_align, TextAlign)
QZ_TEXT_SETTER(setWordWrap, m_wordWrap, bool)
QZ_TEXT_SETTER(setMultiline, m_multiline, bool)
QZ_TEXT_SETTER(setFieldWidth, m_fieldWidth, double)
QZ_TEXT_SETTER(setFieldHeight, m_fieldHeight, double)
QZ_TEXT_SETTER(setLeading, m_leading, double)
QZ_TEXT_SETTER(setEditable, m_editable, bool)
#undef QZ_TEXT_SETTER

void TextField::setOutline(uint32_t rgb, double width)
{
    if (m_outlineColor == rgb && m_outlineWidth == width)
        return;
    m_outlineColor = rgb;
    m_outlineWidth = width;
    invalidate();
}

// A negative width or height means automatic: the measured text plus a gutter on both sides.
double TextField::fieldWidth() const { return m_fieldWidth >= 0 ? m_fieldWidth : textWidth() + 2 * kGutter; }

double TextField::fieldHeight() const { return m_fieldHeight >= 0 ? m_fieldHeight : textHeight() + 2 * kGutter; }

// [SECTION] layout -------------------------------------------------------------------------------

double TextField::textWidth() const
{
    layout();
    return m_textWidth;
}

double TextField::textHeight() const
{
    layout();
    return m_textHeight;
}

double TextField::lineHeight() const
{
    layout();
    return m_lineHeight;
}

const std::vector<TextLine>& TextField::lines() const
{
    layout();
    return m_lines;
}

double TextField::lineX(size_t index) const
{
    layout();
    if (index >= m_lines.size())
        return kGutter;
    if (m_editable)
        return kGutter + editScroll(index);
    // With automatic width, lines are aligned against the widest one. For an inner width of 100
    // and a line of 60 the room is 40, so the offset is 20 when centred and 40 when right-aligned.
    double inner = m_fieldWidth >= 0 ? m_fieldWidth - 2 * kGutter : m_textWidth;
    double room = inner - m_lines[index].width;
    double offset = m_align == TextAlign::Center ? room / 2 : m_align == TextAlign::Right ? room : 0;
    // A line wider than the box starts at its left edge, so its beginning stays readable.
    return kGutter + std::max(0.0, offset);
}

void TextField::layout() const
{
    if (m_layoutValid)
        return;
    // Set before the work, so that the early return for an empty text also counts as a finished
    // layout. The line height is already known by then, and caretRect needs it for an empty field.
    m_layoutValid = true;
    m_lines.clear();
    m_textWidth = m_textHeight = m_lineHeight = 0;

    // Measured at the nearest whole pixel size and scaled, so fractional sizes measure smoothly.
    long pixels = std::lround(m_size);
    TTF_Font* font = pixels >= 1 ? FontLibrary::font(m_font, int(pixels)) : nullptr;
    // Factor from font pixels back to design units: size 12.4 is measured at 12 pixels and
    // multiplied by 12.4 / 12. A size that rounds to 0 gets no font.
    double toDesign = pixels >= 1 ? m_size / double(pixels) : 0;
    m_lineHeight = (font ? TTF_FontLineSkip(font) * toDesign : 0) + m_leading;
    const std::vector<TextRun>& shown = shownRuns();
    if (std::all_of(shown.begin(), shown.end(), [](const TextRun& run) { return run.text.empty(); }))
        return;

    std::string text;
    std::vector<Span> spans;
    // At most kMaxLaidOutChars code points are laid out; the rest is cut, with an ellipsis.
    size_t codePoints = 0;
    bool cut = false;
    for (const TextRun& run : shown) {
        size_t begin = text.size();
        for (size_t i = 0; i < run.text.size() && !cut; ++i) {
            char c = run.text[i];
            // The limit is tested at the first byte of a code point only, so the cut cannot split
            // a UTF-8 sequence.
            if (!isContinuationByte(c) && ++codePoints > kMaxLaidOutChars) {
                cut = true;
                break;
            }
            // "\r\n", "\r" and "\n" each become a single character: a break in a multiline field,
            // a space otherwise.
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < run.text.size() && run.text[i + 1] == '\n')
                    ++i;
                text += m_multiline ? '\n' : ' ';
            } else {
                text += c;
            }
        }
        if (text.size() > begin)
            spans.push_back({ begin, text.size(), run.hasColor ? run.color : m_color, run.bold });
        if (cut)
            break;
    }
    if (cut) {
        text += kEllipsis;
        if (spans.empty())
            spans.push_back({ 0, 0, m_color, false });
        // The ellipsis takes the style of the last span. When the cut falls on the first character
        // of a run, that is the run before it.
        spans.back().end = text.size();
    }

    bool wraps = m_wordWrap && m_fieldWidth >= 0 && font;
    // The limit is in font pixels, the unit measureTextPixels works in, so the field's inner width
    // is divided by toDesign; -1 turns wrapping off.
    double maxPixels = wraps ? std::max(0.0, (m_fieldWidth - 2 * kGutter) / toDesign) : -1;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t begin = 0;;) {
        // Without another '\n' the paragraph ends with the text, which also ends the loop. A text
        // that ends in '\n' gets one last, empty paragraph.
        size_t end = std::min(text.find('\n', begin), text.size());
        const size_t firstLine = ranges.size();
        wrapParagraph(text, begin, end, font, maxPixels, ranges);
        balanceLastLine(text, font, maxPixels, ranges, firstLine);
        if (end == text.size())
            break;
        begin = end + 1;
    }

    for (auto [begin, end] : ranges) {
        TextLine line;
        for (const Span& span : spans) {
            size_t from = std::max(begin, span.begin), to = std::min(end, span.end);
            if (from < to)
                line.runs.push_back({ text.substr(from, to - from), span.color, span.bold, true });
        }
        // Measured as a whole line, not as a sum of runs, so kerning across a change of style is
        // included.
        line.width = measureTextPixels(font, std::string_view(text).substr(begin, end - begin)) * toDesign;
        m_textWidth = std::max(m_textWidth, line.width);
        m_lines.push_back(std::move(line));
    }
    m_textHeight = double(m_lines.size()) * m_lineHeight;
}

Rect TextField::contentBounds() const { return { 0, 0, fieldWidth(), fieldHeight() }; }

// [SECTION] editing ------------------------------------------------------------------------------

void TextField::setRightToLeftInput(DisplayForm displayForm)
{
    // There is no comparison with the form set before, so every call causes a new layout.
    m_displayForm = std::move(displayForm);
    invalidate();
}

void TextField::setPlaceholder(std::string displayText, uint32_t rgb)
{
    if (m_placeholder == displayText && m_placeholderColor == rgb)
        return;
    m_placeholder = std::move(displayText);
    m_placeholderColor = rgb;
    invalidate();
}

const std::vector<TextRun>& TextField::shownRuns() const
{
    // Picks what is laid out instead of the stored text: the hint in its own colour, or the
    // display form of m_text in the field's colour. m_text itself stays as typed. The result may
    // refer to m_shownRuns, which the next call refills, so it should not be kept.
    if (!m_editable || (!showsPlaceholder() && !m_displayForm))
        return m_runs;
    m_shownRuns.clear();
    if (showsPlaceholder())
        m_shownRuns.push_back({ m_placeholder, m_placeholderColor, false, true });
    else
        m_shownRuns.push_back({ m_displayForm(m_text), 0, false, false });
    return m_shownRuns;
}

namespace {
// A sixteenth of the font size, but at least one unit: size 32 gives 2, and size 16 or less gives
// 1.
double caretWidthFor(double fontSize) { return std::max(1.0, fontSize / 16); }
} // namespace

double TextField::editScroll(size_t line) const
{
    // Reads m_lines directly, so the layout must be done first; lineX sees to that. The result is
    // an offset from the left gutter and may be negative.
    const double inner = fieldWidth() - 2 * kGutter;
    const double room = inner - (line < m_lines.size() ? m_lines[line].width : 0);
    // Room for the caret beside the text, so it never stands on a glyph or outside the box.
    const double caret = caretWidthFor(m_size) + 1;
    const bool fromRight = rightToLeftInput() || m_align == TextAlign::Right;
    // The hint leaves room for the caret on the side where typing will start, even when it is too
    // long for the box.
    if (showsPlaceholder()) {
        if (m_align == TextAlign::Center)
            return std::max(caret, room / 2);
        return fromRight ? room - caret : caret;
    }
    if (rightToLeftInput()) {
        // Typing goes on at the left: too long a name shows its newest part and loses its start
        // beyond the right edge.
        if (room - caret < 0)
            return caret;
        // The line ends flush at the right and the caret goes to its left: with an inner width of
        // 100 and a line of 60 it covers 40 to 100.
        return m_align == TextAlign::Center ? std::max(caret, room / 2) : room;
    }
    // A line too long for the box slides left until its end and the caret fit. With an inner width
    // of 100, a line of 130 and 2 for the caret, the offset is -32 and the text ends at 98.
    if (room - caret < 0)
        return room - caret;
    return m_align == TextAlign::Center ? room / 2 : m_align == TextAlign::Right ? room - caret : 0;
}

void TextField::insertTyped(const std::string& utf8)
{
    if (!m_editable)
        return;
    // Repaired first, because decodeAt relies on valid sequences.
    std::string repaired = replaceInvalidUtf8(utf8);
    std::string text = m_text;
    size_t count = codePointCount(text);
    // m_maxChars counts code points, not bytes. With a limit of 10 and 9 already there, one more
    // character is taken and the rest is dropped.
    for (size_t at = 0; at < repaired.size() && count < m_maxChars;) {
        size_t start = at;
        // decodeAt has already moved `at` past the character, so skipping a control still makes
        // progress, and it does not use up the limit.
        if (isControl(decodeAt(repaired, at)))
            continue;
        text.append(repaired, start, at - start);
        ++count;
    }
    // When everything was refused, the field stays as it is and onChanged is not called.
    if (text == m_text)
        return;
    // The new text is in place before onChanged runs, so the callback can read it. setText alone
    // does not call onChanged.
    setText(std::move(text));
    if (onChanged)
        onChanged();
}

void TextField::backspace()
{
    if (!m_editable || m_text.empty())
        return;
    std::string text = m_text;
    // Steps back to the start of the last code point: in 61 C3 A9 it goes from index 2 to 1, and
    // erasing from there leaves 61. A letter followed by a combining accent takes two presses.
    size_t at = text.size() - 1;
    while (at > 0 && isContinuationByte(text[at]))
        --at;
    text.erase(at);
    setText(std::move(text));
    if (onChanged)
        onChanged();
}

// [SECTION] drawing ------------------------------------------------------------------------------

void TextField::setCaretVisible(bool on)
{
    if (m_caretVisible == on)
        return;
    m_caretVisible = on;
    // Only the version changes: the caret has no part in the layout, so the measured lines stay
    // valid.
    ++m_version;
}

Rect TextField::caretRect() const
{
    const std::vector<TextLine>& all = lines();
    // Without a font and with no leading the line height is 0; the font size then keeps the caret
    // visible.
    const double lineH = lineHeight() > 0 ? lineHeight() : m_size;
    const double width = caretWidthFor(m_size);
    const double inner = fieldWidth() - 2 * kGutter;
    // The caret stands at the end of the last line, where insertTyped appends and backspace
    // removes; there is no position inside the text.
    const size_t last = all.empty() ? 0 : all.size() - 1;
    double x;
    if (showsPlaceholder() && !all.empty())
        // Where the first character will go: before the hint, or after it for right-to-left.
        x = rightToLeftInput() ? lineX(0) + all.front().width + 1 : lineX(0) - width - 1;
    else if (all.empty())
        x = m_align == TextAlign::Center ? fieldWidth() / 2 : rightToLeftInput() || m_align == TextAlign::Right ? kGutter + inner - width : kGutter;
    else if (rightToLeftInput())
        x = lineX(last) - width - 1;
    else
        x = lineX(last) + all.back().width + 1;
    // Kept inside the field. The inner max stops the upper limit from going below 0 when the field
    // is narrower than the caret, as std::clamp needs ordered limits.
    x = std::clamp(x, 0.0, std::max(0.0, fieldWidth() - width));
    return { x, kGutter + double(last) * lineH, width, lineH };
}

void TextField::draw(Canvas& canvas, const Matrix& m, const ColorTransform& ct) const
{
    if (!lines().empty())
        canvas.drawText(*this, m, ct);
    if (m_editable && m_caretVisible) {
        Rect r = caretRect();
        Rgba colour = ct.apply(rgbaFromHex(m_color));
        // The four corners are transformed one by one, so the bar follows rotation and skew too.
        // They go clockwise from the top left, and the triangles a b c and a c d share the
        // diagonal.
        Point a = m.apply(Point { r.x, r.y }), b = m.apply(Point { r.x + r.width, r.y }), c = m.apply(Point { r.x + r.width, r.y + r.height }),
              d = m.apply(Point { r.x, r.y + r.height });
        const Vertex bar[6] = { { a, colour }, { b, colour }, { c, colour }, { a, colour }, { c, colour }, { d, colour } };
        canvas.fillTriangles(bar, 6);
    }
}

namespace {

// Source-over of straight-alpha ARGB8888 pixels; SDL's blend onto a transparent surface would
// darken the antialiased edges.
void composite(SDL_Surface* dst, SDL_Surface* src, int left, int top)
{
    for (int sy = 0; sy < src->h; ++sy) {
        int dy = top + sy;
        // Parts outside the target are skipped: an outline starts left of and above its text, and
        // a scrolled line can begin at a negative x.
        if (dy < 0 || dy >= dst->h)
            continue;
        auto* srcRow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
        auto* dstRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            int dx = left + sx;
            uint32_t s = srcRow[sx];
            uint32_t sa = s >> 24;
            if (dx < 0 || dx >= dst->w || sa == 0)
                continue;
            uint32_t d = dstRow[dx];
            uint32_t da = d >> 24;
            // An opaque source pixel, or an empty target pixel, needs no mixing: the source is
            // copied with its own alpha.
            if (sa == 255 || da == 0) {
                dstRow[dx] = s;
                continue;
            }
            // The target counts only for what the source lets through, and dividing by the joint
            // alpha keeps the colour straight. White at alpha 128 over black at alpha 128 gives
            // alpha 192 and a grey of 170.
            double a = sa / 255.0, b = da / 255.0 * (1 - a), out = a + b;
            auto mix = [&](int shift) {
                double v = (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * b) / out;
                return uint32_t(std::lround(v)) << shift;
            };
            dstRow[dx] = (uint32_t(std::lround(out * 255)) << 24) | mix(16) | mix(8) | mix(0);
        }
    }
}

} // namespace

SDL_Surface* TextField::renderSurface(double pixelScale) const
{
    // The line positions come from the layout in design units and are scaled here, while the
    // glyphs use a font opened at the final pixel size.
    layout();
    // Written as a negation so that a NaN scale is refused as well.
    if (m_lines.empty() || !(pixelScale > 0))
        return nullptr;
    const int fontPixels = int(std::lround(m_size * pixelScale));
    TTF_Font* font = FontLibrary::font(m_font, fontPixels);
    if (!font)
        return nullptr;
    Rect box = contentBounds();
    // The small subtraction absorbs floating-point noise: 100 * 1.1 comes out slightly above 110
    // and would otherwise round up to 111.
    auto side = [&](double design) { return std::clamp(int(std::ceil(design * pixelScale - 1e-6)), 1, kMaxRasterSide); };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side(box.width), side(box.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_FillRect(surface, nullptr, 0);

    for (size_t i = 0; i < m_lines.size(); ++i) {
        // Each line is rounded from its own exact position, so rounding errors do not add up down
        // the text.
        int top = int(std::lround((kGutter + double(i) * m_lineHeight) * pixelScale));
        double left = lineX(i) * pixelScale;
        std::string before;
        for (const TextRun& run : m_lines[i].runs) {
            if (run.text.empty())
                continue;
            // Each run starts where the line's text before it ends, so kerning and the measured
            // width agree with a line drawn in one piece.
            int x = int(std::lround(left)) + measureTextPixels(font, before);
            before += run.text;
            // The ring is at least 2 pixels wide: an outline of 1.5 at scale 2 gives 3, one of 0.5
            // gives 1 and is raised to 2.
            int ring = std::max(2, int(std::lround(m_outlineWidth * pixelScale)));
            // When the outlined font is not available, the text is still drawn, without a ring.
            TTF_Font* ringFont = m_outlineWidth > 0 ? FontLibrary::font(m_font, fontPixels, ring) : nullptr;
            if (ringFont) {
                SDL_Color ringColor { uint8_t(m_outlineColor >> 16), uint8_t(m_outlineColor >> 8), uint8_t(m_outlineColor), 255 };
                SDL_Surface* outline = TTF_RenderUTF8_Blended(ringFont, run.text.c_str(), ringColor);
                if (outline && outline->format->format != SDL_PIXELFORMAT_ARGB8888) {
                    SDL_Surface* converted = SDL_ConvertSurfaceFormat(outline, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(outline);
                    outline = converted;
                }
                if (outline) {
                    // SDL_ttf makes an outlined text larger by the ring on each side, so it starts
                    // that much further left and up to stay centred on the glyphs drawn over it.
                    composite(surface, outline, x - ring, top - ring);
                    SDL_FreeSurface(outline);
                }
            }
            SDL_Color color { uint8_t(run.color >> 16), uint8_t(run.color >> 8), uint8_t(run.color), 255 };
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), color);
            // `before` already holds this run, so the runs after it keep their places even when
            // this one cannot be drawn.
            if (!glyphs)
                continue;
            // composite reads the pixels as 32-bit ARGB words, so any other format is converted
            // first.
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(glyphs);
                glyphs = converted;
                if (!glyphs)
                    continue;
            }
            composite(surface, glyphs, x, top);
            SDL_FreeSurface(glyphs);
        }
    }
    // The field keeps no reference to the surface; the caller owns it and has to free it.
    return surface;
}

} // namespace rt
