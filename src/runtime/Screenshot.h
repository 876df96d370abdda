#pragma once
// Screenshots of a stage without a window: a software renderer on a surface of the stage's size
// draws the display list once (a fresh texture cache each time). The test harness and the desktop
// launcher use these; they need no SDL_Init.
#include <string>

struct SDL_Surface;

namespace rt {

class Stage;

// A new surface (RGB888, no alpha) of the stage as drawn now; the caller frees it. Null on failure.
SDL_Surface* renderToSurface(const Stage& stage);

// Draws the stage and writes it as a PNG file. False (and a developer log line) on failure.
bool renderToPng(const Stage& stage, const std::string& path);

} // namespace rt
