#include "PixelBlend.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2 (chosen when the program runs; the build
// targets plain x86-64): the same arithmetic in wider registers.
#if defined(__x86_64__) && defined(__GNUC__)
#define QZ_AVX2_BLENDS 1
#include <immintrin.h>
#endif

namespace rt {

namespace {

// x / 255 for 0 <= x <= 255 * 255, without a division.
constexpr uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Clips a part drawn at (toX, toY) to the target; false when nothing is left.
bool clip(const PixelTarget& t, PixelRect& from, int& toX, int& toY)
{
    if (toX < 0) {
        from.x -= toX;
        from.width += toX;
        toX = 0;
    }
    if (toY < 0) {
        from.y -= toY;
        from.height += toY;
        toY = 0;
    }
    from.width = std::min(from.width, t.width - toX);
    from.height = std::min(from.height, t.height - toY);
    return from.width > 0 && from.height > 0;
}

// --- one pixel at a time (the tail of a row, and machines without SSE2) ---

uint32_t blendBoxPixel(uint32_t d, uint32_t inva, uint32_t r, uint32_t g, uint32_t b)
{
    return (div255(inva * channel(d, 16)) + r) << 16 | (div255(inva * channel(d, 8)) + g) << 8 | (div255(inva * channel(d, 0)) + b);
}

uint32_t blendPixel(uint32_t s, uint32_t d)
{
    uint32_t a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    auto mix = [&](int shift, uint32_t sa) {
        uint32_t v = ((channel(s, shift) * sa) >> 8) + ((channel(d, shift) * (255 - a)) >> 8);
        return std::min(v, 255u) << shift;
    };
    return mix(24, 255) | mix(16, a) | mix(8, a) | mix(0, a);
}

uint32_t modulateBlendPixel(uint32_t s, uint32_t d, const Rgba& m)
{
    uint32_t a = div255(channel(s, 24) * m.a);
    auto mix = [&](int shift, uint32_t mod) {
        uint32_t c = div255(div255(channel(s, shift) * mod) * a);
        return (c + div255((255 - a) * channel(d, shift))) << shift;
    };
    return mix(16, m.r) | mix(8, m.g) | mix(0, m.b);
}

uint32_t modulatePixel(uint32_t s, const Rgba& m)
{
    return div255(channel(s, 16) * m.r) << 16 | div255(channel(s, 8) * m.g) << 8 | div255(channel(s, 0) * m.b);
}

#if defined(__SSE2__)

// --- four pixels at a time: two in each register as 16-bit lanes B, G, R, A ---

inline __m128i div255x(__m128i x)
{
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

inline __m128i alphaLanes(__m128i v)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

const __m128i kColourBytes = _mm_set1_epi32(0x00FFFFFF);

inline __m128i blendBox4(__m128i d, __m128i inva, __m128i premultiplied)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_add_epi16(div255x(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inva)), premultiplied);
    __m128i hi = _mm_add_epi16(div255x(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inva)), premultiplied);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), kColourBytes);
}

inline __m128i blend2(__m128i s, __m128i d)
{
    const __m128i alphaLaneFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    __m128i a = alphaLanes(s);
    __m128i sa = _mm_or_si128(a, alphaLaneFull); // the alpha lane is multiplied by 255
    __m128i src = _mm_srli_epi16(_mm_mullo_epi16(s, sa), 8);
    __m128i dst = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8);
    return _mm_add_epi16(src, dst);
}

inline __m128i blend4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i mixed = _mm_packus_epi16(blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
        blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i transparent = _mm_cmpeq_epi32(alpha, zero);
    __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    __m128i keep = _mm_or_si128(_mm_and_si128(transparent, d), _mm_and_si128(opaque, s));
    return _mm_or_si128(keep, _mm_andnot_si128(_mm_or_si128(transparent, opaque), mixed));
}

inline __m128i modulateBlend2(__m128i s, __m128i d, __m128i mods)
{
    const __m128i full = _mm_set1_epi16(255);
    s = div255x(_mm_mullo_epi16(s, mods));
    __m128i a = alphaLanes(s);
    s = div255x(_mm_mullo_epi16(s, a));
    return _mm_add_epi16(s, div255x(_mm_mullo_epi16(_mm_sub_epi16(full, a), d)));
}

inline __m128i modulateBlend4(__m128i s, __m128i d, __m128i mods)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = modulateBlend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mods);
    __m128i hi = modulateBlend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mods);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), kColourBytes);
}

// modulateBlend2 without mods (a multiply by 255 and a division by 255 change nothing).
inline __m128i dividedBlend2(__m128i s, __m128i d)
{
    const __m128i full = _mm_set1_epi16(255);
    __m128i a = alphaLanes(s);
    s = div255x(_mm_mullo_epi16(s, a));
    return _mm_add_epi16(s, div255x(_mm_mullo_epi16(_mm_sub_epi16(full, a), d)));
}

inline __m128i dividedBlend4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = dividedBlend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = dividedBlend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_and_si128(_mm_packus_epi16(lo, hi), kColourBytes);
}

inline __m128i modulate4(__m128i s, __m128i mods)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = div255x(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), mods));
    __m128i hi = div255x(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), mods));
    return _mm_and_si128(_mm_packus_epi16(lo, hi), kColourBytes);
}

inline __m128i load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Of four source pixels: 0 when all are transparent, 2 when all are opaque, else 1. Most of a
// raster is one or the other, and those need no arithmetic (a transparent pixel leaves the
// target as it is under any mod).
inline int coverage4(__m128i s)
{
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000));
    __m128i a = _mm_and_si128(s, alphaBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF)
        return 0;
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBytes)) == 0xFFFF ? 2 : 1;
}

#endif

} // namespace

void fillBox(const PixelTarget& t, PixelRect box, uint32_t pixel)
{
    const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    const int x1 = std::min(box.x + box.width, t.width), y1 = std::min(box.y + box.height, t.height);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = t.pixels + size_t(y) * size_t(t.pitch);
        int x = x0;
#if defined(__SSE2__)
        const __m128i four = _mm_set1_epi32(int(pixel));
        for (; x + 4 <= x1; x += 4)
            store(row + x, four);
#endif
        std::fill(row + x, row + x1, pixel);
    }
}

void blendBox(const PixelTarget& t, PixelRect box, Rgba c)
{
    int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    int x1 = std::min(box.x + box.width, t.width), y1 = std::min(box.y + box.height, t.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const uint32_t inva = 255 - c.a;
    const uint32_t r = div255(uint32_t(c.r) * c.a), g = div255(uint32_t(c.g) * c.a), b = div255(uint32_t(c.b) * c.a);
#if defined(__SSE2__)
    const __m128i invaLanes = _mm_set1_epi16(short(inva));
    const __m128i premultiplied = _mm_set_epi16(0, short(r), short(g), short(b), 0, short(r), short(g), short(b));
#endif
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = t.pixels + size_t(y) * size_t(t.pitch);
        int x = x0;
#if defined(__SSE2__)
        for (; x + 4 <= x1; x += 4)
            store(row + x, blendBox4(load(row + x), invaLanes, premultiplied));
#endif
        for (; x < x1; ++x)
            row[x] = blendBoxPixel(row[x], inva, r, g, b);
    }
}

Rgba blendedBoxColour(Rgba under, Rgba c)
{
    const uint32_t inva = 255 - c.a;
    const uint32_t r = div255(uint32_t(c.r) * c.a), g = div255(uint32_t(c.g) * c.a), b = div255(uint32_t(c.b) * c.a);
    const uint32_t p = blendBoxPixel(uint32_t(under.r) << 16 | uint32_t(under.g) << 8 | under.b, inva, r, g, b);
    return { uint8_t(channel(p, 16)), uint8_t(channel(p, 8)), uint8_t(channel(p, 0)), 255 };
}

namespace {

#if defined(QZ_AVX2_BLENDS)

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) inline __m256i div255x8(__m256i x)
{
    const __m256i one = _mm256_set1_epi16(1);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i modulateBlendLanes(__m256i s, __m256i d, __m256i mods)
{
    const __m256i full = _mm256_set1_epi16(255);
    s = div255x8(_mm256_mullo_epi16(s, mods));
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    s = div255x8(_mm256_mullo_epi16(s, a));
    return _mm256_add_epi16(s, div255x8(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), d)));
}

// The modulate-and-blend row of modulateBlend4, eight pixels at a time, with its reuse of a run's
// result; how many pixels it did (a multiple of eight).
__attribute__((target("avx2"))) int modulateBlendAvx2(const uint32_t* s, uint32_t* d, int n, Rgba m)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mods = _mm256_set_epi16(short(m.a), short(m.r), short(m.g), short(m.b), short(m.a), short(m.r), short(m.g), short(m.b),
        short(m.a), short(m.r), short(m.g), short(m.b), short(m.a), short(m.r), short(m.g), short(m.b));
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xFF000000));
    const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
    __m256i lastSource = zero, lastTarget = zero, lastResult = zero;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, alphaBytes), zero)) == -1)
            continue; // all transparent: the target stays
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi32(v, lastSource), _mm256_cmpeq_epi32(under, lastTarget))) != -1) {
            lastSource = v;
            lastTarget = under;
            const __m256i lo = modulateBlendLanes(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(under, zero), mods);
            const __m256i hi = modulateBlendLanes(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(under, zero), mods);
            lastResult = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colourBytes);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), lastResult);
    }
    return x;
}

#endif

// How a row of source pixels goes onto the target.
enum class RowKind {
    Blend, // blended without mods: SDL's MMX per-pixel alpha blitter
    ModulateBlend, // blended with mods: SDL's generated blitters, which divide by 255
    DividedBlend, // blended without mods by SDL's generated blitters (scaled copies)
    Modulate, // copied with a colour mod
    Copy,
};

RowKind rowKindOf(Rgba m, bool blend, bool scaledBlitter)
{
    const bool colourMod = (m.r & m.g & m.b) != 255;
    const bool modulated = colourMod || m.a != 255;
    if (blend)
        return modulated ? RowKind::ModulateBlend : scaledBlitter ? RowKind::DividedBlend : RowKind::Blend;
    return colourMod ? RowKind::Modulate : RowKind::Copy;
}

void drawRow(const uint32_t* s, uint32_t* d, int n, Rgba m, RowKind kind)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i mods = _mm_set_epi16(short(m.a), short(m.r), short(m.g), short(m.b), short(m.a), short(m.r), short(m.g), short(m.b));
#endif
    switch (kind) {
    case RowKind::Blend: {
#if defined(__SSE2__)
        // Translucent art over a plain colour (water over the round's background) is mostly
        // runs of one source and one target colour, as with ModulateBlend below.
        // Four like the four before need no look at their alpha either.
        __m128i lastSource = _mm_set1_epi32(0x01000000), lastTarget = _mm_setzero_si128();
        __m128i lastResult = blend4(lastSource, lastTarget);
        for (; x + 4 <= n; x += 4) {
            __m128i v = load(s + x);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, lastSource)) != 0xFFFF) {
                const int c = coverage4(v);
                if (c == 2)
                    store(d + x, v);
                if (c != 1)
                    continue;
                lastSource = v;
                lastTarget = load(d + x);
                lastResult = blend4(v, lastTarget);
            } else if (__m128i under = load(d + x); _mm_movemask_epi8(_mm_cmpeq_epi32(under, lastTarget)) != 0xFFFF) {
                lastTarget = under;
                lastResult = blend4(v, under);
            }
            store(d + x, lastResult);
        }
#endif
        for (; x < n; ++x)
            d[x] = blendPixel(s[x], d[x]);
        break;
    }
    case RowKind::ModulateBlend: {
#if defined(QZ_AVX2_BLENDS)
        if (hasAvx2())
            x = modulateBlendAvx2(s, d, n, m);
#endif
#if defined(__SSE2__)
        // A faded page over a plain colour is mostly runs of one source and one target
        // colour: four pixels like the four before them blend to what those gave.
        __m128i lastSource = _mm_setzero_si128(), lastTarget = _mm_setzero_si128(), lastResult = _mm_setzero_si128();
        for (; x + 4 <= n; x += 4) {
            __m128i v = load(s + x);
            if (coverage4(v) == 0)
                continue;
            __m128i under = load(d + x);
            if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(v, lastSource), _mm_cmpeq_epi32(under, lastTarget))) != 0xFFFF) {
                lastSource = v;
                lastTarget = under;
                lastResult = modulateBlend4(v, under, mods);
            }
            store(d + x, lastResult);
        }
#endif
        for (; x < n; ++x)
            d[x] = modulateBlendPixel(s[x], d[x], m);
        break;
    }
    case RowKind::DividedBlend:
#if defined(__SSE2__)
        for (; x + 4 <= n; x += 4) {
            __m128i v = load(s + x);
            if (int c = coverage4(v); c == 2)
                store(d + x, v);
            else if (c == 1)
                store(d + x, dividedBlend4(v, load(d + x)));
        }
#endif
        for (; x < n; ++x)
            d[x] = modulateBlendPixel(s[x], d[x], { 255, 255, 255, 255 });
        break;
    case RowKind::Modulate:
#if defined(__SSE2__)
        for (; x + 4 <= n; x += 4)
            store(d + x, modulate4(load(s + x), mods));
#endif
        for (; x < n; ++x)
            d[x] = modulatePixel(s[x], m);
        break;
    case RowKind::Copy:
        std::copy(s, s + n, d);
        break;
    }
}

// The texel that SDL's triangle blitter samples for pixel i of a side n pixels long over a
// texture side `size` texels long: it maps the side's ends to texels 0 and size - 1 and takes
// the texel under the pixel's centre, rounded down (from the far end when mirrored).
int triangleTexel(int i, int n, int size, bool mirrored)
{
    const int64_t centre = mirrored ? 2 * int64_t(n - i) - 1 : 2 * int64_t(i) + 1;
    return int(int64_t(size - 1) * centre / (2 * int64_t(n)));
}

} // namespace

void blitPart(const PixelTarget& t, const PixelSource& source, PixelRect from, int toX, int toY, Rgba m, bool blend)
{
    if (!clip(t, from, toX, toY))
        return;
    const RowKind kind = rowKindOf(m, blend, false);
    for (int row = 0; row < from.height; ++row) {
        const uint32_t* s = source.pixels + size_t(from.y + row) * size_t(source.pitch) + from.x;
        uint32_t* d = t.pixels + size_t(toY + row) * size_t(t.pitch) + toX;
        drawRow(s, d, from.width, m, kind);
    }
}

void blendPartAsTriangles(const PixelTarget& t, const PixelSource& source, PixelRect from, int toX, int toY, Rgba m)
{
    if (!clip(t, from, toX, toY))
        return;
    const RowKind kind = rowKindOf(m, true, true);
    for (int row = 0; row < from.height; ++row)
        drawRow(source.pixels + size_t(from.y + row) * size_t(source.pitch) + from.x, t.pixels + size_t(toY + row) * size_t(t.pitch) + toX,
            from.width, m, kind);
}

void blitScaled(const PixelTarget& t, const PixelSource& source, PixelRect to, Rgba m, bool blend)
{
    if (to.width <= 0 || to.height <= 0 || source.width <= 0 || source.height <= 0)
        return;
    // SDL's nearest pixel: 16.16 steps from half a step in, the same in its scaled blitters and
    // in its plain stretch.
    const uint32_t stepX = uint32_t((source.width << 16) / to.width), stepY = uint32_t((source.height << 16) / to.height);
    const bool inside = to.x >= 0 && to.y >= 0 && to.x + to.width <= t.width && to.y + to.height <= t.height;
    // Inside the target SDL blits scaled in one go; over an edge it stretches a copy at the drawn
    // size first and blits that as usual, clipped.
    const RowKind kind = rowKindOf(m, blend, inside);
    const int x0 = std::max(to.x, 0), x1 = std::min(to.x + to.width, t.width);
    const int y0 = std::max(to.y, 0), y1 = std::min(to.y + to.height, t.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The source column of each drawn column, and a row of the picked pixels.
    thread_local std::vector<uint32_t> columns, picked;
    columns.resize(size_t(x1 - x0));
    picked.resize(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = (stepX / 2 + stepX * uint32_t(x - to.x)) >> 16;
    for (int y = y0; y < y1; ++y) {
        const uint32_t sy = (stepY / 2 + stepY * uint32_t(y - to.y)) >> 16;
        const uint32_t* s = source.pixels + size_t(sy) * size_t(source.pitch);
        for (size_t i = 0; i < columns.size(); ++i)
            picked[i] = s[columns[i]];
        drawRow(picked.data(), t.pixels + size_t(y) * size_t(t.pitch) + x0, x1 - x0, m, kind);
    }
}

void blitAsTriangles(const PixelTarget& t, const PixelSource& source, PixelRect to, bool mirrorX, bool mirrorY, Rgba m)
{
    const int x0 = std::max(to.x, 0), y0 = std::max(to.y, 0);
    const int x1 = std::min(to.x + to.width, t.width), y1 = std::min(to.y + to.height, t.height);
    if (x1 <= x0 || y1 <= y0 || source.width <= 0 || source.height <= 0)
        return;
    // The triangle blitter divides by 255 with or without mods.
    const RowKind kind = rowKindOf(m, true, true);
    thread_local std::vector<int> columns;
    thread_local std::vector<uint32_t> picked;
    columns.resize(size_t(x1 - x0));
    picked.resize(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = triangleTexel(x - to.x, to.width, source.width, mirrorX);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* s = source.pixels + size_t(triangleTexel(y - to.y, to.height, source.height, mirrorY)) * size_t(source.pitch);
        for (size_t i = 0; i < columns.size(); ++i)
            picked[i] = s[columns[i]];
        drawRow(picked.data(), t.pixels + size_t(y) * size_t(t.pitch) + x0, x1 - x0, m, kind);
    }
}

void blitMirroredCopy(const PixelTarget& t, const PixelSource& source, PixelRect to, Rgba m)
{
    const int x0 = std::max(to.x, 0), y0 = std::max(to.y, 0);
    const int x1 = std::min(to.x + to.width, t.width), y1 = std::min(to.y + to.height, t.height);
    if (x1 <= x0 || y1 <= y0 || source.width <= 0 || source.height <= 0)
        return;
    // SDL stretches the copy to the drawn size first (by the nearest pixels, which leaves one of
    // the same size as it is), turns it, and blits the turned copy as any other.
    const uint32_t stepX = uint32_t((source.width << 16) / to.width), stepY = uint32_t((source.height << 16) / to.height);
    const RowKind kind = rowKindOf(m, true, false);
    thread_local std::vector<uint32_t> columns, picked;
    columns.resize(size_t(x1 - x0));
    picked.resize(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = (stepX / 2 + stepX * uint32_t(to.x + to.width - 1 - x)) >> 16;
    for (int y = y0; y < y1; ++y) {
        const uint32_t sy = (stepY / 2 + stepY * uint32_t(to.y + to.height - 1 - y)) >> 16;
        const uint32_t* s = source.pixels + size_t(sy) * size_t(source.pitch);
        for (size_t i = 0; i < columns.size(); ++i)
            picked[i] = s[columns[i]];
        drawRow(picked.data(), t.pixels + size_t(y) * size_t(t.pitch) + x0, x1 - x0, m, kind);
    }
}

} // namespace rt
