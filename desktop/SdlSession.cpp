#include "SdlSession.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace desktop {

const char* const kNoDisplayMessage = "qz: no display found; run with --headless, or under Xvfb: Xvfb :99 & DISPLAY=:99 ./run";

namespace {

bool envSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// A driver chosen through the environment that needs no display (as the tests do).
bool offscreenDriverRequested()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool usesWindowSystem()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The kernel's list of sound cards says there is none (or there is no ALSA at all, as in many
// containers).
bool noSoundCard()
{
    std::ifstream cards("/proc/asound/cards");
    if (!cards)
        return true;
    std::ostringstream text;
    text << cards.rdbuf();
    return text.str().find("no soundcards") != std::string::npos;
}

} // namespace

bool displayAvailable()
{
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || offscreenDriverRequested();
}

SdlSession::SdlSession(const Options& options)
{
    if (init(options))
        openWindow(options);
}

SdlSession::~SdlSession()
{
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_initialised)
        SDL_Quit();
}

bool SdlSession::fail(Status status, std::string error)
{
    m_status = status;
    m_error = std::move(error);
    return false;
}

bool SdlSession::init(const Options& options)
{
    if (options.headless) {
        // The environment variable is what SDL_Init reads for the video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // A machine without a display rarely has speakers: unless a driver is asked for, the run
        // opens no audio device at all (opening and closing even the dummy one costs 15 ms).
        m_soundDevice = std::getenv("SDL_AUDIODRIVER") != nullptr;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Otherwise SDL presents the offscreen framebuffer through an OpenGL texture, loading the
        // whole GL stack for pixels nobody sees.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (!displayAvailable()) {
        return fail(Status::NoDisplay, kNoDisplayMessage);
    } else if (!std::getenv("SDL_VIDEODRIVER") && !envSet("WAYLAND_DISPLAY")) {
        // Only X is there: without this SDL would also try Wayland, which prints its own complaints.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (!std::getenv("SDL_AUDIODRIVER") && noSoundCard()) {
        // Without a card, probing ALSA only prints eight lines of libasound's complaints. A sound
        // server may still play elsewhere; when there is none either, the sound player says in
        // one line that effects are silent.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
    }
    // The mouse is one touch point: mouse events stay mouse events, and touches on a touch screen
    // arrive as finger events only, so the input adapter sees one stream.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (!options.headless)
            return fail(Status::NoDisplay, kNoDisplayMessage);
        return fail(Status::Failed, std::string("qz: cannot start SDL: ") + SDL_GetError());
    }
    m_initialised = true;
    // SDL falls back to the offscreen driver when the display cannot be opened; nobody would see
    // that window.
    if (!options.headless && !offscreenDriverRequested() && !usesWindowSystem())
        return fail(Status::NoDisplay, kNoDisplayMessage);
    return true;
}

bool SdlSession::openWindow(const Options& options)
{
    m_window = SDL_CreateWindow("qz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
        SDL_WINDOW_SHOWN);
    if (!m_window) {
        if (!options.headless && usesWindowSystem())
            return fail(Status::NoDisplay, kNoDisplayMessage);
        return fail(Status::Failed, std::string("qz: cannot open the window: ") + SDL_GetError());
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) // a display without working acceleration still has the software renderer
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer)
        return fail(Status::Failed, std::string("qz: cannot create a renderer: ") + SDL_GetError());
    return true;
}

} // namespace desktop
