/*
 * Puts off a frame's clear and tracks a bounding box of what is drawn over it, so a later box over
 * the whole target costs little. The clear colour stays pending until wrote() or flushClear()
 * writes it, and wrote() then grows the dirty rectangle. fillOverAll() uses that state to restart
 * the clear in a new colour, or to fill outside the rectangle and blend inside it.
 */
#include "FrameBackdrop.h"

#include "SvgRaster.h"

#include <algorithm>
#include <cmath>

namespace rt {

void FrameBackdrop::setTarget(SDL_Renderer* renderer, const PixelTarget& direct, const SDL_PixelFormat* format, int width, int height)
{
    m_renderer = renderer;
    m_direct = direct;
    m_format = format;
    m_width = width;
    m_height = height;
}

void FrameBackdrop::flushClear()
{
    if (!m_state.clearPending)
        return;
    m_state.clearPending = false;
    const Rgba c = m_state.colour;
    if (m_direct.pixels) {
        SDL_RenderFlush(m_renderer);
        const uint32_t pixel = SDL_MapRGB(m_format, c.r, c.g, c.b);
        int top = 0;
        // Only the gaps between the rows are filled: with height 100 and rows 20-50 and 60-100,
        // that is 0-20 and 50-60, and the last fill has no height.
        for (auto [from, to] : m_rowsFilledLater) {
            if (from > top)
                rt::fillBox(m_direct, { 0, top, m_width, from - top }, pixel);
            top = std::max(top, to);
        }
        rt::fillBox(m_direct, { 0, top, m_width, m_height - top }, pixel);
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    if (m_rowsFilledLater.empty()) {
        SDL_RenderClear(m_renderer);
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    int top = 0;
    for (auto [from, to] : m_rowsFilledLater) {
        if (from > top) {
            const SDL_Rect gap { 0, top, m_width, from - top };
            SDL_RenderFillRect(m_renderer, &gap);
        }
        top = std::max(top, to);
    }
    if (top < m_height) {
        const SDL_Rect gap { 0, top, m_width, m_height - top };
        SDL_RenderFillRect(m_renderer, &gap);
    }
}

void FrameBackdrop::wrote(const SDL_Rect& r)
{
    // The clear must land before the caller's pixels, or it would erase them.
    flushClear();
    if (!m_state.known || r.w <= 0 || r.h <= 0)
        return;
    const SDL_Rect all { 0, 0, m_width, m_height };
    SDL_Rect onTarget;
    if (SDL_IntersectRect(&r, &all, &onTarget))
        SDL_UnionRect(&m_state.dirty, &onTarget, &m_state.dirty);
}

void FrameBackdrop::wroteBetween(const SDL_Vertex* v, size_t count)
{
    if (count == 0)
        return;
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (size_t i = 0; i < count; ++i) {
        const SDL_FPoint p = v[i].position;
        // Comparisons with NaN are false, so min and max could miss it; the whole target counts as
        // dirty instead.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            wrote({ 0, 0, m_width, m_height });
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // For x from 10.2 to 12.5, l is 9 and the width is 14 - 9 = 5.
    const int l = pixelEdge(std::floor(minX)) - 1, t = pixelEdge(std::floor(minY)) - 1;
    wrote({ l, t, pixelEdge(std::ceil(maxX)) + 1 - l, pixelEdge(std::ceil(maxY)) + 1 - t });
}

bool FrameBackdrop::fillOverAll(const SDL_Rect& rect, Rgba c)
{
    if (!m_direct.pixels || rect.x > 0 || rect.y > 0 || rect.x + rect.w < m_width || rect.y + rect.h < m_height)
        return false;
    if (c.a == 255) {
        // Boxes before this one are under it: the clear it stands for writes every row.
        m_rowsFilledLater.clear();
        start(c);
        return true;
    }
    if (!m_state.known)
        return false;
    const Rgba mixed = blendedBoxColour(m_state.colour, c);
    const SDL_Rect d = m_state.dirty;
    // Nothing was drawn over the colour, so the mixed one simply becomes a new pending clear.
    if (d.w <= 0 || d.h <= 0) {
        start(mixed);
        return true;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, mixed.r, mixed.g, mixed.b, 255);
    // Left and right strips span only the dirty rows, so no pixel is filled twice.
    const SDL_Rect around[4] = { { 0, 0, m_width, d.y }, { 0, d.y + d.h, m_width, m_height - d.y - d.h }, { 0, d.y, d.x, d.h },
        { d.x + d.w, d.y, m_width - d.x - d.w, d.h } };
    for (const SDL_Rect& part : around)
        if (part.w > 0 && part.h > 0)
            SDL_RenderFillRect(m_renderer, &part);
    // Draws still queued inside the dirty rectangle must reach the pixels before blendBox blends
    // over them.
    SDL_RenderFlush(m_renderer);
    blendBox(m_direct, { d.x, d.y, d.w, d.h }, c);
    m_state.colour = mixed;
    return true;
}

} // namespace rt
