#include "WebLoop.h"

#include "desktop/SteppedClock.h"

#include "runtime/AppLifecycle.h"
#include "runtime/Http.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace web {

WebLoop* WebLoop::s_current = nullptr;

namespace {
// clang-format off
EM_JS(void, qzWakeAfter, (double ms), { Module.qzWakeAfter(ms); });
// clang-format on
} // namespace

WebLoop::WebLoop(rt::Runtime& runtime, SDL_Renderer* renderer, desktop::SteppedClock* stepped)
    : m_runtime(runtime)
    , m_sdlRenderer(renderer)
    , m_renderer(renderer)
    , m_stepped(stepped)
{
    s_current = this;
    if (!m_stepped) {
        // SDL stamps events with SDL_GetTicks(); both clocks are read together once, as on the desktop.
        const uint32_t syncTicks = SDL_GetTicks();
        const double syncMs = m_runtime.clock.nowMs();
        m_runtime.input.sdlTicksToClockMs = [syncTicks, syncMs](uint32_t ticks) { return syncMs + double(int32_t(ticks - syncTicks)); };
    }
}

WebLoop::~WebLoop()
{
    m_runtime.input.sdlTicksToClockMs = nullptr;
    s_current = nullptr;
}

void WebLoop::start()
{
    m_lastFrameMs = m_runtime.clock.nowMs();
    emscripten_set_main_loop_arg(&WebLoop::frameThunk, this, 0, 0);
    if (m_stepped)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

void WebLoop::frameThunk(void* self) { static_cast<WebLoop*>(self)->frame(); }

void WebLoop::wake()
{
    if (!m_paused || m_finished)
        return;
    m_paused = false;
    // Nothing moved while the loop slept, so the scheduler takes the whole time in one tick:
    // delayed calls that fell due run now, and what the waking events start begins at the present.
    const double nowMs = m_runtime.clock.nowMs();
    if (m_runtime.scheduler.tick((nowMs - m_lastFrameMs) / 1000.0))
        m_needsDraw = true;
    m_lastFrameMs = nowMs;
    emscripten_resume_main_loop();
}

std::vector<double> WebLoop::takeFrameTimes() { return std::exchange(m_frameTimes, {}); }

void WebLoop::frame()
{
    const double workStartMs = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    if (beforeFrame)
        beforeFrame();
    double dt = 0;
    if (m_stepped) {
        // Answers come at the network's pace; the frame waits for them so that every run is the same.
        if (m_runtime.http.activeCount() > 0 && !m_runtime.http.poll())
            return;
        m_stepped->advanceMs(kFrameMs);
        dt = kFrameMs / 1000.0;
        m_lastFrameMs = m_stepped->nowMs();
    } else {
        const double nowMs = m_runtime.clock.nowMs();
        dt = std::min((nowMs - m_lastFrameMs) / 1000.0, kMaxDtSeconds);
        m_lastFrameMs = nowMs;
    }
    const bool ran = rt::runFrame(m_runtime, dt);
    // Stepped frames run far faster than a screen shows them: drawing one every few real
    // milliseconds shows the same run and leaves the time to the app.
    const double realMs = emscripten_get_now();
    if (m_stepped && realMs - m_lastDrawRealMs < kSteppedDrawIntervalMs)
        m_needsDraw = m_needsDraw || ran;
    else if (ran || m_needsDraw) {
        m_lastDrawRealMs = realMs;
        m_renderer.render(m_runtime.stage);
        SDL_RenderPresent(m_sdlRenderer);
        m_needsDraw = false;
        if (m_frameTimes.size() >= kFrameTimesKept)
            m_frameTimes.erase(m_frameTimes.begin());
        m_frameTimes.push_back(emscripten_get_now() - workStartMs);
    }
    if (afterFrame) {
        if (std::optional<int> code = afterFrame()) {
            m_finished = true;
            emscripten_cancel_main_loop();
            if (onFinished)
                onFinished(*code);
            return;
        }
    }
    pauseIfIdle();
}

void WebLoop::pauseIfIdle()
{
    if (m_stepped || afterFrame || m_needsDraw)
        return;
    const double seconds = m_runtime.scheduler.secondsUntilWork();
    if (seconds <= 0)
        return;
    m_paused = true;
    emscripten_pause_main_loop();
    if (!std::isinf(seconds))
        qzWakeAfter(seconds * 1000);
}

void WebLoop::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true);
            m_needsDraw = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            resizeStage();
            break;
        default:
            m_needsDraw = true;
            break;
        }
        return;
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
        if (onKeyEvent)
            onKeyEvent(event);
        m_needsDraw = true;
        return;
    default:
        if (m_runtime.input.handleSdlEvent(event))
            m_needsDraw = true;
    }
}

void WebLoop::resizeStage()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h) == 0 && w > 0 && h > 0)
        m_runtime.stage.resize(w, h);
    m_needsDraw = true;
}

void WebLoop::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        m_runtime.lifecycle.activate();
    else
        m_runtime.lifecycle.deactivate();
}

} // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void qz_web_wake()
{
    if (web::WebLoop* loop = web::WebLoop::current())
        loop->wake();
}
