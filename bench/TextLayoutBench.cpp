// Laying out a sheet cell's maximum, 50,000 characters, in a word-wrapped statement field at phone
// size: with words, without a single space, and right to left through toRTL first. Goal: well
// under a frame (16 ms), every case. The field cuts what it lays out (TextField::kMaxLaidOutChars);
// the wrap itself is also measured on the whole 50,000 characters, so its linear cost shows apart
// from the cut.
#include "runtime/AssetsDirectory.h"
#include "runtime/TextField.h"
#include "runtime/TextWrap.h"
#include "ui/qzUtils.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kCellMax = 50000;

std::string cellText(bool spaces)
{
    if (!spaces)
        return std::string(kCellMax, 'x');
    std::string text;
    while (text.size() < kCellMax)
        text += "I can let my thoughts come and go ";
    text.resize(kCellMax);
    return text;
}

std::string hebrewCell()
{
    std::string text;
    while (text.size() < kCellMax)
        text += "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D ";
    return text;
}

void BM_FieldLayout(benchmark::State& state, std::string text, bool rtl)
{
    rt::FontLibrary::setAssetsDirectory(rt::defaultAssetsDirectory());
    auto field = rt::make<rt::TextField>();
    field->setFont(rt::TextField::kStatementFont);
    field->setSize(30);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setFieldWidth(500);
    bool flip = false;
    for (auto _ : state) {
        // A different text each time, so every iteration lays out anew.
        flip = !flip;
        std::string shown = flip ? text : text + " ";
        if (rtl)
            shown = qz::qzUtils::toRTL(shown, 30);
        field->setText(std::move(shown));
        benchmark::DoNotOptimize(field->textHeight());
    }
    if (field->numLines() == 0)
        state.SkipWithError("nothing laid out: no font?");
}

void BM_WrapWhole(benchmark::State& state, std::string text)
{
    rt::FontLibrary::setAssetsDirectory(rt::defaultAssetsDirectory());
    _TTF_Font* font = rt::FontLibrary::font(rt::TextField::kStatementFont, 30);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    std::vector<std::pair<size_t, size_t>> lines;
    for (auto _ : state) {
        lines.clear();
        rt::wrapParagraph(text, 0, text.size(), font, 496, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = double(lines.size());
}

BENCHMARK_CAPTURE(BM_FieldLayout, cell_50000_words, cellText(true), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FieldLayout, cell_50000_no_spaces, cellText(false), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FieldLayout, cell_50000_hebrew_toRTL, hebrewCell(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WrapWhole, wrap_50000_words, cellText(true))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WrapWhole, wrap_50000_no_spaces, cellText(false))->Unit(benchmark::kMillisecond);

} // namespace
