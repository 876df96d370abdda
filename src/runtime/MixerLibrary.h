#pragma once
// SDL_mixer, loaded when the sound player first opens an audio device instead of with the
// program. With its decoders and synthesiser it brings some sixty shared libraries, whose loading
// and binding took a tenth of a headless start that never opens a device. The browser build
// links it as usual.
#include <SDL_mixer.h>

#include <string>

namespace rt {

struct MixerLibrary {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Volume) Volume;
};

// Loads the library once per process; null when it cannot be loaded, with the reason in `error`.
const MixerLibrary* loadMixerLibrary(std::string* error = nullptr);
// The loaded library: only for code that runs once loadMixerLibrary succeeded (the device opened).
const MixerLibrary& mixer();

} // namespace rt
