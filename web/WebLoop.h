#pragma once
// The page's frame loop. SDL's browser backend queues the touch, mouse, key and window events;
// each frame hands them to the input adapter, delivers finished HTTP requests, ticks the
// scheduler and draws when something changed.
//
// Two modes, as on the desktop:
//  - Normally frames run on the browser's animation frames with the system's clock. When nothing
//    moves and no delayed call is due, the loop pauses: a touch, a key, a resize, an HTTP answer
//    or the next delayed call (a timer) wakes it, and the scheduler catches up on the idle time
//    in one tick.
//  - With ?fast=1 frames run on timers, as fast as the browser runs them, and the app's clock
//    steps exactly 1/60 s a frame; a frame waits while HTTP requests are in flight, so what it sees
//    does not depend on the network's speed. Headless Chromium's virtual time then plays the
//    content through as fast as the machine allows (animation frames barely run there).
#include "runtime/Renderer.h"

#include <functional>
#include <optional>
#include <vector>

union SDL_Event;
struct SDL_Renderer;

namespace rt {
struct Runtime;
}
namespace desktop {
class SteppedClock;
}

namespace web {

class WebLoop {
public:
    WebLoop(rt::Runtime& runtime, SDL_Renderer* renderer, desktop::SteppedClock* stepped);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Starts the browser's loop; returns at once (the page's event loop runs the frames).
    void start();
    // Called by the page when something may need a frame (input, an answer, a timer).
    void wake();

    // Runs before the app's frame, with the events of the frame delivered (the keyboard bridge).
    std::function<void()> beforeFrame;
    std::function<void(const SDL_Event&)> onKeyEvent;
    // Runs after every frame; a value ends the loop with that exit code (the robot player).
    std::function<std::optional<int>()> afterFrame;
    std::function<void(int)> onFinished;

    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr double kMaxDtSeconds = 0.1;
    static constexpr double kSteppedDrawIntervalMs = 50;

    static WebLoop* current() { return s_current; }
    // Milliseconds of work of the frames that drew since the last call, oldest first (at most
    // the last kFrameTimesKept): the benchmark of a flying card reads them.
    std::vector<double> takeFrameTimes();
    static constexpr size_t kFrameTimesKept = 600;

private:
    static void frameThunk(void* self);
    void frame();
    void handleEvent(const SDL_Event& event);
    void setActive(bool active);
    void resizeStage();
    void pauseIfIdle();

    rt::Runtime& m_runtime;
    SDL_Renderer* m_sdlRenderer;
    rt::Renderer m_renderer;
    desktop::SteppedClock* m_stepped;
    double m_lastFrameMs = 0;
    double m_lastDrawRealMs = -1e9;
    bool m_needsDraw = true;
    bool m_paused = false;
    bool m_active = true;
    bool m_finished = false;
    std::vector<double> m_frameTimes;
    static WebLoop* s_current;
};

} // namespace web
