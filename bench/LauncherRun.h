#pragma once
// The desktop launcher's headless run, in this process and frame by frame, for the benchmarks of
// the app's real screens: the same SDL session (offscreen video, the software renderer), services,
// embedded demo content server, app object and robot player as `qz_desktop --headless --seed N
// --autoplay`, on a fresh data directory, so each run is a first start.
//
// A frame is what the launcher's stepped loop does: the clock one 60th of a second on, the HTTP
// answers in flight waited for, the tick, then (when drawing) the draw and the present. Only the
// tick, draw and present are timed. The robot acts after each frame until it is stopped, which
// leaves the screen it reached as it stands; touches can then be given by hand.
#include "Options.h"
#include "ScreenName.h"

#include "runtime/Geometry.h"

#include <memory>
#include <string>

namespace rt {
class DisplayObject;
struct Runtime;
} // namespace rt

namespace bench {

struct FrameTime {
    double tickMs = 0;
    double drawMs = 0;
    double presentMs = 0;
    double totalMs() const { return tickMs + drawMs + presentMs; }
};

class LauncherRun {
public:
    struct Setup {
        int width = 1080;
        int height = 1920;
        int level = 0; // the launcher's --level; 0: none
        uint64_t seed = 7;
        std::string masterUrl; // the launcher's --master-url; empty: the demo content
        // Each frame waits for the HTTP answers in flight, as headless runs do; without it the
        // frames go on while a request is pending, as in a window.
        bool waitForHttp = true;
    };

    explicit LauncherRun(const Setup& setup);
    ~LauncherRun();
    LauncherRun(const LauncherRun&) = delete;
    LauncherRun& operator=(const LauncherRun&) = delete;

    // Empty when the run started; else one line saying why not.
    const std::string& error() const { return m_error; }

    // Runs one frame; `draw` false leaves the draw and the present out (as --fast does).
    FrameTime frame(bool draw = true);
    // What the last frame showed, named as the launcher's frame-time recorder names it.
    const std::string& screen() const { return m_screen; }
    int framesRun() const { return m_frames; }
    // Whether the last frame showed the screen: its name, and "map" for any of the map's frames
    // (scrolling or with a new segment too).
    bool shows(const std::string& screen) const;

    // Frames (undrawn before frame `drawFrom`) until one shows `screen`; false when none did
    // within `maxFrames` or the robot finished. `last` receives that frame's times.
    bool runUntil(const std::string& screen, int maxFrames, int drawFrom = 0, FrameTime* last = nullptr);
    // The robot no longer acts: the screen stays as the robot reached it.
    void stopRobot() { m_robotPlays = false; }

    rt::Runtime& runtime();
    // An object by its path of names from the app's root ("bMenu", "map/segment_3"); null if none.
    rt::DisplayObject* find(const std::string& path) const;
    // The centre of an object's bounds on the stage.
    static rt::Point centreOf(const rt::DisplayObject& object);
    // Saves the last frame drawn as PNG.
    bool screenshot(const std::string& path);

private:
    struct Parts;
    void waitForHttp();

    desktop::Options m_options;
    std::string m_dataDir;
    std::unique_ptr<Parts> m_parts;
    std::string m_error;
    std::string m_screen;
    desktop::ScreenNamer m_namer;
    bool m_robotPlays = true;
    bool m_robotDone = false;
    bool m_waitsForHttp = true;
    int m_frames = 0;
};

} // namespace bench
