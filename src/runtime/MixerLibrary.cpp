/*
 * Fills a table of SDL_mixer function pointers through dlopen and dlsym or, in the browser build,
 * from the linked functions. Both public functions go through loaded(), whose static keeps the one
 * attempt and its error text. loadMixerLibrary must have returned non-null before mixer() is used.
 */
#include "MixerLibrary.h"

#include <SDL.h>

#include <cassert>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace rt {

namespace {

#if defined(__EMSCRIPTEN__)

MixerLibrary linked()
{
    return { &::Mix_Init, &::Mix_OpenAudio, &::Mix_CloseAudio, &::Mix_QuerySpec, &::Mix_AllocateChannels, &::Mix_LoadWAV_RW,
        &::Mix_FreeChunk, &::Mix_PlayChannel, &::Mix_HaltChannel, &::Mix_Playing, &::Mix_Volume };
}

#else

template <typename Function>
bool bind(void* object, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(object, name));
    // Only the first missing symbol is reported; later ones leave the text as it is.
    if (!function && error.empty())
        error = std::string("no ") + name + " in " + QZ_SDL_MIXER_SONAME;
    return function != nullptr;
}

// The library stays loaded until the process ends: chunks and the device may outlive any owner.
// Bound lazily, as at the program's start (SDL_LoadObject binds everything at once, which made
// a start that opens a device slower than with the library linked).
bool load(MixerLibrary& m, std::string& error)
{
    void* object = dlopen(QZ_SDL_MIXER_SONAME, RTLD_LAZY | RTLD_LOCAL);
    if (!object) {
        // dlerror may return null, which must not be assigned to a std::string.
        const char* why = dlerror();
        error = why ? why : "cannot load " QZ_SDL_MIXER_SONAME;
        return false;
    }
    bool ok = true;
    // The &= does not short-circuit, so the lookups go on after a missing symbol, but a single
    // failure still fails the whole load.
    ok &= bind(object, "Mix_Init", m.Init, error);
    ok &= bind(object, "Mix_OpenAudio", m.OpenAudio, error);
    ok &= bind(object, "Mix_CloseAudio", m.CloseAudio, error);
    ok &= bind(object, "Mix_QuerySpec", m.QuerySpec, error);
    ok &= bind(object, "Mix_AllocateChannels", m.AllocateChannels, error);
    ok &= bind(object, "Mix_LoadWAV_RW", m.LoadWAV_RW, error);
    ok &= bind(object, "Mix_FreeChunk", m.FreeChunk, error);
    ok &= bind(object, "Mix_PlayChannel", m.PlayChannel, error);
    ok &= bind(object, "Mix_HaltChannel", m.HaltChannel, error);
    ok &= bind(object, "Mix_Playing", m.Playing, error);
    ok &= bind(object, "Mix_Volume", m.Volume, error);
    return ok;
}

#endif

struct Loaded {
    MixerLibrary library {};
    bool ok = false;
    std::string error;
};

const Loaded& loaded()
{
    // Initialised once even when several threads arrive together. A failure is kept too: later
    // calls get the same error without another attempt.
    static const Loaded once = [] {
        Loaded l;
#if defined(__EMSCRIPTEN__)
        l.library = linked();
        l.ok = true;
#else
        l.ok = load(l.library, l.error);
#endif
        return l;
    }();
    return once;
}

} // namespace

const MixerLibrary* loadMixerLibrary(std::string* error)
{
    const Loaded& l = loaded();
    if (!l.ok && error)
        *error = l.error;
    return l.ok ? &l.library : nullptr;
}

const MixerLibrary& mixer()
{
    const Loaded& l = loaded();
    // With NDEBUG this check is compiled out, and the order of calls rests on the caller alone.
    assert(l.ok && "SDL_mixer is used before the sound player loaded it");
    return l.library;
}

} // namespace rt
