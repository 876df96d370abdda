#pragma once
// What a frame has drawn so far, as far as the clear and a box over the whole target need to know
// it: when `known()`, every pixel outside the dirty rectangle has one opaque colour. A translucent
// box over all (a message or a round fading in over the cleared stage, over the menu button) then
// blends only inside the dirty rectangle, and everywhere else becomes one opaque fill in the
// colour the blend gives there. Kept only while the frame's blends are our own (PixelBlend.h),
// whose arithmetic gives that colour; the clear waits until something else is drawn, so a box
// over all replaces it. Everything that writes pixels reports where first (wrote()).
#include "ColorTransform.h"
#include "PixelBlend.h"

#include <SDL.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace rt {

class FrameBackdrop {
public:
    // The frame's target: its renderer, its pixels when the frame blends onto them itself (else
    // none), their format, and its size.
    void setTarget(SDL_Renderer* renderer, const PixelTarget& direct, const SDL_PixelFormat* format, int width, int height);

    // A new frame: nothing known until start().
    void reset() { m_state = {}; }
    // The frame starts as a clear in `colour`, still to be written.
    void start(Rgba colour) { m_state = { true, colour, { 0, 0, 0, 0 }, true }; }

    // Rows of the target that an opaque box over the target's whole width writes later in the
    // frame, sorted, apart: the clear leaves them out (the map's bands cover the stage).
    std::vector<std::pair<int, int>>& rowsFilledLater() { return m_rowsFilledLater; }

    // Writes the clear if it is still to be written.
    void flushClear();
    // Called before pixels inside `r` change.
    void wrote(const SDL_Rect& r);
    // The same for what SDL fills between vertices: nothing outside their box, widened by a
    // pixel against its rounding.
    void wroteBetween(const SDL_Vertex* v, size_t count);
    // A box over every pixel of the target, while the backdrop is known: an opaque one becomes
    // the backdrop; a translucent one blends only where the backdrop is not its one colour. False
    // when the box is left to the caller.
    bool fillOverAll(const SDL_Rect& rect, Rgba c);

private:
    struct State {
        bool known = false;
        Rgba colour;
        SDL_Rect dirty { 0, 0, 0, 0 };
        bool clearPending = false; // `colour` is still to be written over the whole target
    } m_state;
    std::vector<std::pair<int, int>> m_rowsFilledLater;
    SDL_Renderer* m_renderer = nullptr;
    PixelTarget m_direct;
    const SDL_PixelFormat* m_format = nullptr;
    int m_width = 0, m_height = 0;
};

} // namespace rt
