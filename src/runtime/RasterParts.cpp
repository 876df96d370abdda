/*
 * Cuts a raster into rectangles that cover its visible pixels, each marked opaque or not, on a
 * grid of kTile squares. Each band of tiles is classified and joined into runs, and a run that
 * repeats exactly in the next band makes its rectangle taller. Both `of` overloads feed this one
 * pass through a row callback.
 */
#include "RasterParts.h"

#include "RowUniformRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace rt {

namespace {

enum class TileKind : uint8_t { Empty, Opaque, Translucent };

// `rowAt(y)` gives row y's pixels.
template <class RowAt> TileKind kindOf(const RowAt& rowAt, int x0, int y0, int x1, int y1)
{
    bool anyVisible = false, allOpaque = true;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = rowAt(y);
        for (int x = x0; x < x1; ++x) {
            uint32_t a = row[x] >> 24;
            anyVisible |= a != 0;
            allOpaque &= a == 0xFF;
        }
        // Once a visible pixel and a non-opaque one have been seen, later rows can't change the
        // answer.
        if (anyVisible && !allOpaque)
            return TileKind::Translucent;
    }
    return allOpaque ? TileKind::Opaque : anyVisible ? TileKind::Translucent : TileKind::Empty;
}

struct Run {
    int first = 0, last = 0; // tile columns, inclusive
    TileKind kind = TileKind::Empty;
    bool operator==(const Run&) const = default;
};

} // namespace

namespace {

// The parts of a w x h ARGB8888 raster whose rows `rowAt(y)` gives, asked for in order of y.
template <class RowAt> RasterParts partsOf(int w, int h, const RowAt& rowAt)
{
    constexpr int kTile = RasterParts::kTile;
    RasterParts out;
    const int columns = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
    // Parts still growing downwards, with the runs they began as.
    std::vector<std::pair<Run, RasterPart>> open, next;
    std::vector<Run> runs;
    for (int row = 0; row < rows; ++row) {
        const int y0 = row * kTile, y1 = std::min(h, y0 + kTile);
        runs.clear();
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * kTile, x1 = std::min(w, x0 + kTile);
            TileKind kind = kindOf(rowAt, x0, y0, x1, y1);
            if (kind == TileKind::Empty)
                continue;
            // Empty tiles add no run, so the column check keeps a gap open: opaque, empty, opaque
            // in columns 0 to 2 gives runs 0-0 and 2-2.
            if (!runs.empty() && runs.back().kind == kind && runs.back().last == column - 1)
                runs.back().last = column;
            else
                runs.push_back({ column, column, kind });
        }
        next.clear();
        for (const Run& run : runs) {
            // `open` holds only parts that reach the previous band, so a match touches this one.
            // Columns and kind must both be equal: an opaque run 0-2 above an opaque run 0-1 ends,
            // and a new part starts.
            auto same = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.first == run; });
            if (same != open.end()) {
                same->second.height = y1 - same->second.y;
                next.push_back(*same);
                // The copy in `next` keeps its real width; the zero stops the loop below from also
                // emitting this part as finished.
                same->second.width = 0; // taken
            } else {
                const int x0 = run.first * kTile, x1 = std::min(w, (run.last + 1) * kTile);
                next.push_back({ run, { x0, y0, x1 - x0, y1 - y0, run.kind == TileKind::Opaque } });
            }
        }
        for (const auto& o : open)
            if (o.second.width > 0)
                out.parts.push_back(o.second);
        open.swap(next);
    }
    for (const auto& o : open)
        out.parts.push_back(o.second);
    out.wholeOpaque = out.parts.size() == 1 && out.parts[0].opaque && out.parts[0].width == w && out.parts[0].height == h;
    return out;
}

} // namespace

RasterParts RasterParts::of(const SDL_Surface* s)
{
    if (!s || s->w <= 0 || s->h <= 0)
        return {};
    // Pixels of other formats aren't examined, so the whole surface becomes one part not claimed
    // opaque.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        RasterParts out;
        out.parts.push_back({ 0, 0, s->w, s->h, false });
        return out;
    }
    return partsOf(s->w, s->h, [s](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    });
}

RasterParts RasterParts::of(const RowRaster& r)
{
    if (r.width <= 0 || r.height <= 0)
        return {};
    // The rows of one band of tiles, each made in full once.
    std::vector<uint32_t> band(size_t(kTile) * size_t(r.width));
    // Each tile column goes through the band's rows again, so expanded rows are kept. Bands start
    // at multiples of kTile, so a band's rows never share a slot; -1 matches no row.
    std::vector<int> held(kTile, -1);
    return partsOf(r.width, r.height, [&](int y) {
        const int slot = y % kTile;
        uint32_t* row = &band[size_t(slot) * size_t(r.width)];
        if (held[size_t(slot)] != y) {
            r.expandRow(y, row);
            held[size_t(slot)] = y;
        }
        return static_cast<const uint32_t*>(row);
    });
}

} // namespace rt
