#pragma once
// A surface written as a PNG file: one without alpha as RGB, one with alpha as RGBA (as SDL_image
// writes them). On failure SDL's error text says why.
#include <string>

struct SDL_Surface;

namespace rt {

bool savePng(SDL_Surface* surface, const std::string& path);

} // namespace rt
