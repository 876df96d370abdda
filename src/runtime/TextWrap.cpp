#include "TextWrap.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace rt {

namespace {

constexpr size_t npos = std::string_view::npos;

uint64_t s_measuredBytes = 0;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t nextCodePoint(std::string_view s, size_t at, size_t end)
{
    ++at;
    while (at < end && isContinuationByte(s[at]))
        ++at;
    return at;
}

size_t previousCodePoint(std::string_view s, size_t at, size_t begin)
{
    --at;
    while (at > begin && isContinuationByte(s[at]))
        --at;
    return at;
}

uint32_t decode(std::string_view s, size_t at, size_t next)
{
    auto lead = static_cast<unsigned char>(s[at]);
    uint32_t cp = lead < 0x80 ? lead : lead < 0xE0 ? lead & 0x1F : lead < 0xF0 ? lead & 0x0F : lead & 0x07;
    for (size_t i = at + 1; i < next; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// Each code point's advance in the font, asked of SDL_ttf once per layout.
class Advances {
public:
    explicit Advances(TTF_Font* font) : m_font(font) { m_ascii.fill(-1); }

    int operator()(uint32_t cp)
    {
        if (cp < m_ascii.size()) {
            int& known = m_ascii[cp];
            if (known < 0)
                known = ask(cp);
            return known;
        }
        auto [it, added] = m_other.try_emplace(cp, 0);
        if (added)
            it->second = ask(cp);
        return it->second;
    }

private:
    int ask(uint32_t cp) const
    {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (!m_font || TTF_GlyphMetrics32(m_font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
            return 0;
        return std::max(advance, 0);
    }

    TTF_Font* m_font;
    std::array<int, 128> m_ascii {};
    std::unordered_map<uint32_t, int> m_other;
};

} // namespace

int measureTextPixels(TTF_Font* font, std::string_view text)
{
    if (!font || text.empty())
        return 0;
    s_measuredBytes += text.size();
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0)
        return 0;
    return w;
}

uint64_t measuredTextBytes() { return s_measuredBytes; }

void wrapParagraph(std::string_view text, size_t begin, size_t end, TTF_Font* font, double maxPixels,
    std::vector<std::pair<size_t, size_t>>& out)
{
    if (maxPixels < 0 || begin == end) {
        out.emplace_back(begin, end);
        return;
    }
    Advances advance(font);
    // Summed advances and SDL_ttf's measure differ by kerning and the last glyph's overhang: far
    // less than a line height over a line. Beyond that margin a piece certainly does not fit and
    // is not measured at all.
    const double margin = font ? TTF_FontHeight(font) : 0;
    auto fits = [&](size_t from, size_t to) { return measureTextPixels(font, text.substr(from, to - from)) <= maxPixels; };

    // A word end on the current line, with the summed width of the line up to it.
    struct WordEnd {
        size_t at;
        double x;
    };
    std::vector<WordEnd> wordEnds;
    // The end of the next word after `from` (at width x), or npos when its summed width passes
    // the limit and the margin before it ends.
    auto nextWordEnd = [&](size_t from, double x, double limit) -> WordEnd {
        size_t at = from;
        for (; at < end && text[at] == ' '; ++at)
            x += advance(' ');
        if (at == end)
            return { npos, x };
        while (at < end && text[at] != ' ') {
            size_t next = nextCodePoint(text, at, end);
            x += advance(decode(text, at, next));
            if (x > limit)
                return { npos, x };
            at = next;
        }
        return { at, x };
    };

    size_t pos = begin;
    while (pos < end) {
        // The words whose summed widths fit.
        wordEnds.clear();
        for (;;) {
            WordEnd next = nextWordEnd(wordEnds.empty() ? pos : wordEnds.back().at, wordEnds.empty() ? 0 : wordEnds.back().x, maxPixels);
            if (next.at == npos)
                break;
            wordEnds.push_back(next);
        }
        bool onlySpacesLeft = wordEnds.empty() && [&] {
            for (size_t at = pos; at < end; ++at)
                if (text[at] != ' ')
                    return false;
            return true;
        }();
        if (onlySpacesLeft)
            break;

        // As SDL_ttf measures them: the line must fit, and the next word must not.
        while (!wordEnds.empty() && !fits(pos, wordEnds.back().at))
            wordEnds.pop_back();
        size_t lineEnd = npos;
        if (!wordEnds.empty()) {
            WordEnd last = wordEnds.back();
            for (;;) {
                WordEnd next = nextWordEnd(last.at, last.x, maxPixels + margin);
                if (next.at == npos || !fits(pos, next.at))
                    break;
                last = next;
            }
            lineEnd = last.at;
        } else {
            // Not even the first word fits: as many of its characters as do, at least one.
            size_t wordStart = pos;
            double w = 0;
            for (; wordStart < end && text[wordStart] == ' '; ++wordStart)
                w += advance(' ');
            size_t cut = wordStart;
            while (cut < end && text[cut] != ' ') {
                size_t next = nextCodePoint(text, cut, end);
                double cw = advance(decode(text, cut, next));
                if (w + cw > maxPixels)
                    break;
                w += cw;
                cut = next;
            }
            const size_t least = nextCodePoint(text, pos, end);
            // Leading spaces wider than the line leave room for nothing but one of them.
            if (cut < least || w > maxPixels || (cut == wordStart && wordStart > pos))
                cut = least;
            while (cut > least && !fits(pos, cut))
                cut = previousCodePoint(text, cut, pos);
            // Forward in growing steps: where the summed widths are far off (marks that take no
            // room), a character at a time would measure the line once per character.
            for (size_t step = 1; cut < end && text[cut] != ' ';) {
                size_t probe = cut;
                for (size_t i = 0; i < step && probe < end && text[probe] != ' '; ++i)
                    probe = nextCodePoint(text, probe, end);
                if (fits(pos, probe)) {
                    cut = probe;
                    step *= 2;
                } else if (step > 1) {
                    step = 1;
                } else {
                    break;
                }
            }
            lineEnd = cut;
        }
        out.emplace_back(pos, lineEnd);
        pos = lineEnd;
        while (pos < end && text[pos] == ' ')
            ++pos;
    }
}

} // namespace rt
