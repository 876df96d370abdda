#include "DesktopApp.h"

#include "FrameTimes.h"
#include "SteppedClock.h"
#include "TouchPlayer.h"
#include "TouchRecorder.h"

#include "runtime/AppLifecycle.h"
#include "runtime/Clock.h"
#include "runtime/Http.h"
#include "runtime/Input.h"
#include "runtime/RasterAhead.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"
#include "runtime/Scheduler.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {

DesktopApp::DesktopApp(const Options& options, rt::Runtime& runtime, SDL_Renderer* renderer, SteppedClock* stepped)
    : m_options(options)
    , m_runtime(runtime)
    , m_sdlRenderer(renderer)
    , m_renderer(renderer)
    , m_stepped(stepped)
    , m_eventWait(renderer)
{
    SDL_StartTextInput();
    // Art is rasterised ahead only for frames that will be drawn.
    m_runtime.stage.rastersAhead().setEnabled(drawsFrames());
    if (!m_stepped) {
        // SDL stamps events with SDL_GetTicks(); both clocks are read together once, and the
        // difference of 32-bit tick counts stays right across their wrap-around.
        const uint32_t syncTicks = SDL_GetTicks();
        const double syncMs = m_runtime.clock.nowMs();
        m_runtime.input.sdlTicksToClockMs = [syncTicks, syncMs](uint32_t ticks) { return syncMs + double(int32_t(ticks - syncTicks)); };
    }
    // A stepped clock has nothing to do with SDL's ticks: events count as happening at the
    // current frame's time.
}

DesktopApp::~DesktopApp() { m_runtime.input.sdlTicksToClockMs = nullptr; }

void DesktopApp::setReplay(TouchPlayer* player, TouchRecorder* recorder)
{
    m_player = player;
    m_recorder = recorder;
}

void DesktopApp::setFrameTimes(FrameTimes* times, std::function<std::string()> screen)
{
    m_frameTimes = times;
    m_screenName = std::move(screen);
    m_runtime.stage.rastersAhead().setEnabled(drawsFrames());
}

bool DesktopApp::drawsFrames() const
{
    // Nobody sees the frames of a headless run at full speed: only the screenshot at the end is
    // drawn (the robot and the replays read the display list, never the pixels), unless the frames
    // are timed. The frames' ticks, touches and records are the same either way.
    return !(m_stepped && m_options.fast) || m_frameTimes;
}

int DesktopApp::run()
{
    double lastFrameMs = m_runtime.clock.nowMs();
    double nextFrameMs = m_realTime.nowMs();
    const bool paced = !(m_stepped && m_options.fast);
    const bool drawsFrames = this->drawsFrames();
    int exitCode = 0;
    for (int frame = 0; !m_quit; ++frame) {
        if (paced && !m_stepped)
            sleepUntilWork(nextFrameMs, lastFrameMs);
        else if (paced)
            waitUntil(nextFrameMs);
        drainEvents();
        if (m_quit)
            break;
        const double dt = advanceTime(lastFrameMs);
        if (frame == 0)
            startReplay();
        if (m_player && m_player->deliverDue(m_runtime.clock.nowMs(), m_runtime.input))
            m_needsDraw = true;
        if (m_stepped)
            waitForHttp();
        const double tickStartMs = m_realTime.nowMs();
        const bool ran = rt::runFrame(m_runtime, dt);
        m_lastTickRealMs = m_realTime.nowMs();
        double drawnMs = m_lastTickRealMs, presentedMs = m_lastTickRealMs;
        const bool drawn = (ran || m_needsDraw) && drawsFrames;
        if (drawn) {
            draw();
            drawnMs = m_realTime.nowMs();
            SDL_RenderPresent(m_sdlRenderer);
            presentedMs = m_realTime.nowMs();
            m_needsDraw = false;
        }
        if (m_frameTimes)
            m_frameTimes->add(frame, m_screenName ? m_screenName() : "", drawn, m_lastTickRealMs - tickStartMs,
                drawnMs - m_lastTickRealMs, presentedMs - drawnMs);
        if (frame == 0)
            m_runtime.sound.openInBackground();
        if (afterFrame) {
            if (std::optional<int> code = afterFrame()) {
                exitCode = *code;
                break;
            }
        }
        if (m_options.frames > 0 && frame + 1 >= m_options.frames) {
            if (afterFrame && onFramesRunOut)
                exitCode = onFramesRunOut();
            break;
        }
        // A late frame starts the next one at once instead of trying to catch up.
        nextFrameMs = std::max(nextFrameMs + kFrameMs, m_realTime.nowMs());
    }
    if (m_exitCode)
        return *m_exitCode;
    if (!m_options.screenshot.empty() && !saveScreenshot())
        return 1;
    return exitCode;
}

void DesktopApp::exitWith(int code)
{
    m_exitCode = code;
    m_quit = true;
}

double DesktopApp::advanceTime(double& lastFrameMs)
{
    if (m_stepped) {
        m_stepped->advanceMs(kFrameMs);
        lastFrameMs = m_stepped->nowMs();
        return kFrameMs / 1000.0;
    }
    double nowMs = m_runtime.clock.nowMs();
    double dt = std::min((nowMs - lastFrameMs) / 1000.0, kMaxDtSeconds);
    lastFrameMs = nowMs;
    return dt;
}

void DesktopApp::startReplay()
{
    const double firstFrameMs = m_runtime.clock.nowMs();
    if (m_player)
        m_player->start(firstFrameMs);
    if (m_recorder)
        m_recorder->start(firstFrameMs);
}

void DesktopApp::waitForHttp()
{
    // Answers arrive on curl's sockets at the network's pace; waiting for them here delivers each
    // one in the frame after its request, whatever the speed. Callbacks that start further
    // requests (the tables load one after another) are waited for too.
    rt::HttpClient& http = m_runtime.http;
    const double deadlineMs = m_realTime.nowMs() + kMaxHttpWaitMs;
    while (http.activeCount() > 0 && m_realTime.nowMs() < deadlineMs) {
        if (http.poll())
            m_needsDraw = true;
        else
            http.wait(m_noDescriptors, int(std::ceil(deadlineMs - m_realTime.nowMs())));
    }
}

double DesktopApp::nextWorkMs(double nextFrameMs) const
{
    // Runs that count frames, replay touches or drive the robot keep every frame.
    if (m_needsDraw || m_player || afterFrame || m_options.frames > 0)
        return nextFrameMs;
    const double seconds = m_runtime.scheduler.secondsUntilWork();
    if (seconds <= 0)
        return nextFrameMs;
    if (std::isinf(seconds))
        return seconds;
    return std::max(nextFrameMs, m_lastTickRealMs + seconds * 1000);
}

void DesktopApp::sleepUntilWork(double nextFrameMs, double& lastFrameMs)
{
    for (;;) {
        const double dueMs = nextWorkMs(nextFrameMs);
        if (m_quit || m_realTime.nowMs() >= dueMs)
            return;
        const bool idle = dueMs > nextFrameMs;
        m_eventWait.wait(m_runtime.http, std::isinf(dueMs) ? -1 : int(std::ceil(dueMs - m_realTime.nowMs())));
        if (idle) {
            // Nothing moved while the loop slept, so the scheduler can take the whole time in one
            // tick: delayed calls that fell due run now, and what the events below start (a
            // button's press tween) begins at the present moment instead of a capped jump later.
            const double nowMs = m_runtime.clock.nowMs();
            if (m_runtime.scheduler.tick((nowMs - lastFrameMs) / 1000.0))
                m_needsDraw = true;
            lastFrameMs = nowMs;
            m_lastTickRealMs = m_realTime.nowMs();
        }
        drainEvents();
        // An answer is read as soon as its bytes arrive, and a callback's next request starts now.
        if (m_runtime.http.poll())
            m_needsDraw = true;
    }
}

void DesktopApp::waitUntil(double deadlineMs)
{
    for (;;) {
        double remaining = deadlineMs - m_realTime.nowMs();
        if (remaining <= 0 || m_quit)
            return;
        // Stepped frames take their answers in waitForHttp, at a set point of the frame.
        m_eventWait.waitForEvents(int(std::ceil(remaining)));
        drainEvents();
    }
}

void DesktopApp::drainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void DesktopApp::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        return;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        return;
    case SDL_TEXTINPUT:
        if (keyboard.onTextInput)
            keyboard.onTextInput(event.text.text);
        m_needsDraw = true;
        return;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE && keyboard.onBackspace)
            keyboard.onBackspace();
        else if ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) && keyboard.onReturn)
            keyboard.onReturn();
        m_needsDraw = true;
        return;
    default:
        if (m_runtime.input.handleSdlEvent(event))
            m_needsDraw = true;
    }
}

void DesktopApp::handleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        setActive(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        setActive(true);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h) == 0 && w > 0 && h > 0)
            m_runtime.stage.resize(w, h);
        m_needsDraw = true;
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        m_needsDraw = true;
        break;
    default:
        break;
    }
}

void DesktopApp::setActive(bool active)
{
    // Focus and the mobile background events both report the same change; pass on each change once.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        m_runtime.lifecycle.activate();
    else
        m_runtime.lifecycle.deactivate();
}

void DesktopApp::draw() { m_renderer.render(m_runtime.stage); }

bool DesktopApp::saveScreenshot()
{
    draw();
    if (m_renderer.savePng(m_options.screenshot))
        return true;
    std::fprintf(stderr, "qz: cannot save the screenshot to %s\n", m_options.screenshot.c_str());
    return false;
}

} // namespace desktop
