#pragma once
// Textures made from the renderer's rasters. On SDL's software renderer they are streaming
// textures: a streaming texture there is the surface itself, so locking it reads the pixels in
// place, and the renderer blends them onto its target with its own exact blitters (PixelBlend.h)
// instead of keeping a second copy of every raster.
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace rt {

// Whether the renderer is SDL's software renderer, whose streaming textures can be read in place.
bool hasReadableTextures(SDL_Renderer* renderer);

// A blending texture of the surface, readable when asked and possible (an ARGB8888 surface on a
// renderer with readable textures), or null.
SDL_Texture* uploadTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool readable);

// The pixels of a readable ARGB8888 texture, for reading until unlockTexture; false when it is not one.
bool lockTextureForReading(SDL_Texture* texture, const void** pixels, int* pitch);
void unlockTexture(SDL_Texture* texture);

} // namespace rt
