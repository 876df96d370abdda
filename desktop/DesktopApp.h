#pragma once
// The launcher's frame loop: SDL events handed to the input adapter, the lifecycle and the
// keyboard hooks, the replayed touches of --play, and a redraw only when something changed.
//
// Time runs in one of two modes:
//  - In a window, app time is the system's clock and frames are paced at 60 a second while
//    anything moves. Otherwise the loop sleeps until the next delayed call, an event or an HTTP
//    socket (EventWait.h): an idle app wakes for nothing and presents nothing, and an answer is
//    read as its bytes arrive rather than at the next frame.
//  - Headless, app time is a stepped clock that advances exactly 1/60 s a frame (as in the test
//    harness), and each frame first waits for the HTTP answers in flight, so what a frame sees
//    does not depend on the machine's or the network's speed. Frames are paced at 60 a second
//    of real time, or with --fast not at all.
#include "EventWait.h"
#include "KeyboardHooks.h"
#include "Options.h"

#include "runtime/Clock.h"
#include "runtime/Renderer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Renderer;

namespace rt {
struct Runtime;
}

namespace desktop {

class FrameTimes;
class SteppedClock;
class TouchPlayer;
class TouchRecorder;

class DesktopApp {
public:
    // `stepped`: the runtime's clock when it is stepped (headless), else null.
    DesktopApp(const Options& options, rt::Runtime& runtime, SDL_Renderer* renderer, SteppedClock* stepped);
    ~DesktopApp();

    // Either may be null. Both count their times from the first frame.
    void setReplay(TouchPlayer* player, TouchRecorder* recorder);
    // Times every frame into the recorder (may be null), naming what it shows by `screen`.
    void setFrameTimes(FrameTimes* times, std::function<std::string()> screen);

    // Runs until the window closes (or for --frames frames); returns the process exit code.
    int run();
    // Ends the run after the current frame with the code and without a screenshot: the app
    // found that the options cannot be met (a --level past the content's last level).
    void exitWith(int code);

    KeyboardHooks keyboard;
    // Runs after every frame; a value ends the run with that exit code (the robot player).
    std::function<std::optional<int>()> afterFrame;
    // Gives the exit code when --frames runs out while afterFrame still plays.
    std::function<int()> onFramesRunOut;

    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr double kMaxDtSeconds = 0.1; // after a stall, time jumps by at most this
    static constexpr double kMaxHttpWaitMs = 60000; // a stepped frame waits for answers at most this long

private:
    bool drawsFrames() const;
    // Advances app time for the frame about to run; returns its dt in seconds.
    double advanceTime(double& lastFrameMs);
    void startReplay();
    void waitForHttp();

    // Sleeps until deadlineMs (real time), handling events as they come.
    void waitUntil(double deadlineMs);
    // When the next frame is due in a window: the next frame's time while something moves, the
    // next delayed call's otherwise, infinity when nothing is pending.
    double nextWorkMs(double nextFrameMs) const;
    // Sleeps until nextWorkMs, delivering events and HTTP answers as they arrive; catches the
    // scheduler up after an idle sleep.
    void sleepUntilWork(double nextFrameMs, double& lastFrameMs);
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
    SteppedClock* m_stepped;
    rt::SystemMonotonicClock m_realTime; // paces frames in both modes
    EventWait m_eventWait;
    std::vector<rt::WaitDescriptor> m_noDescriptors;
    double m_lastTickRealMs = 0; // when the scheduler last ticked, on m_realTime
    TouchPlayer* m_player = nullptr;
    TouchRecorder* m_recorder = nullptr;
    FrameTimes* m_frameTimes = nullptr;
    std::function<std::string()> m_screenName;
    bool m_quit = false;
    std::optional<int> m_exitCode; // set by exitWith
    bool m_needsDraw = true; // the first frame always draws
    bool m_active = true;
};

} // namespace desktop
