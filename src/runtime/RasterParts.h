#pragma once
// A raster cut into rectangles by its alpha, so a blit can treat each part the cheapest exact way:
// parts where every pixel is transparent are left out (blending them changes nothing), parts where
// every pixel is opaque may be copied without blending when the draw is at full alpha (a blend of
// an opaque pixel replaces what lies beneath), and only the rest is blended. Most of a text
// field's raster is empty space and most of a card's is opaque, and blending costs the software
// renderer several times a copy.
//
// The raster is classified in square tiles; each row of tiles becomes runs of one kind, and runs
// that repeat in the next row grow downwards, so a card is a handful of parts and a line of text a
// few.
#include <vector>

struct SDL_Surface;

namespace rt {

struct RowRaster;

struct RasterPart {
    int x = 0, y = 0, width = 0, height = 0;
    bool opaque = false; // every pixel has full alpha; else some are translucent
    bool operator==(const RasterPart&) const = default;
};

struct RasterParts {
    std::vector<RasterPart> parts; // in no particular order, never overlapping
    bool wholeOpaque = false; // one opaque part covers the raster

    static constexpr int kTile = 32;
    // Of an ARGB8888 surface; a surface in another format is one translucent part.
    static RasterParts of(const SDL_Surface* surface);
    // Of art held as rows (RowUniformRaster.h): the same parts as of its surface.
    static RasterParts of(const RowRaster& rows);
};

} // namespace rt
