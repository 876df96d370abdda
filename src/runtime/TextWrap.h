#pragma once
// Measuring and line breaking for text fields, in time linear in the text's length. Breaks are
// found from each code point's advance, summed as the line grows, and only the lines found are
// handed to SDL_ttf to be measured exactly (a few times each): measuring every growing prefix of
// a line, or of a word with no spaces, took seconds for a sheet cell's 50,000 characters.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

struct _TTF_Font; // SDL_ttf's TTF_Font

namespace rt {

// Width in the font's pixels of a piece of text, as SDL_ttf draws it (kerning and the last
// glyph's overhang included); 0 without a font or text.
int measureTextPixels(_TTF_Font* font, std::string_view text);

// Bytes handed to SDL_ttf for measuring since the process started: tests and benchmarks read it
// to see that laying out a text costs a bounded multiple of its length.
uint64_t measuredTextBytes();

// Splits the paragraph [begin, end) of `text` (no line breaks in it) into line ranges no wider
// than maxPixels, or one range when maxPixels is negative. Lines break at spaces, which are
// dropped at a break; a word wider than a line is broken between code points, at least one a
// line, so every line makes progress. Each line is as long as it can be: one more word (or
// character of an overlong word) would not fit. A paragraph of spaces only gives no line.
void wrapParagraph(std::string_view text, size_t begin, size_t end, _TTF_Font* font, double maxPixels,
    std::vector<std::pair<size_t, size_t>>& out);

} // namespace rt
