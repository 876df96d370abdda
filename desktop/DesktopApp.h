#pragma once
// The launcher's frame loop: 60 frames a second paced by the monotonic clock, SDL events handed to
// the input adapter, the lifecycle and the keyboard hooks, and a redraw only when something
// changed, so an idle app sleeps in SDL_WaitEventTimeout.
#include "KeyboardHooks.h"
#include "Options.h"

#include "runtime/Renderer.h"

#include <string>

union SDL_Event;
struct SDL_Renderer;

namespace rt {
struct Runtime;
}

namespace desktop {

class DesktopApp {
public:
    DesktopApp(const Options& options, rt::Runtime& runtime, SDL_Renderer* renderer);

    // Runs until the window closes (or for --frames frames); returns the process exit code.
    int run();

    KeyboardHooks keyboard;

    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr double kMaxDtSeconds = 0.1; // after a stall, time jumps by at most this

private:
    void waitUntil(double deadlineMs);
    void drainEvents();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void setActive(bool active);
    void draw();
    bool saveScreenshot();

    const Options& m_options;
    rt::Runtime& m_runtime;
    SDL_Renderer* m_sdlRenderer;
    rt::Renderer m_renderer;
    bool m_quit = false;
    bool m_needsDraw = true; // the first frame always draws
    bool m_active = true;
};

} // namespace desktop
