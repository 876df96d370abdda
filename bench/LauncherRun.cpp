/*
 * Sets up the app without a visible window and steps it one frame at a time, timing the tick, draw
 * and present. The constructor builds the parts in dependency order and stops at the first failure
 * with m_error set, so a caller checks error() before using the rest. After that, frame() does the
 * work and runUntil() repeats it until a named screen shows. The robot acts at the end of a frame,
 * so its effect is seen in the next one. The destructor takes the parts down in a fixed order,
 * then deletes the data directory.
 */
#include "LauncherRun.h"

#include "AppRoot.h"
#include "DataDirectory.h"
#include "DemoServerSetup.h"
#include "DesktopApp.h"
#include "DesktopServices.h"
#include "SdlSession.h"

#include "app/qzMain.h"
#include "robot/RobotPlayer.h"
#include "runtime/Http.h"
#include "runtime/Renderer.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace bench {

namespace {

// Only differences between two calls mean something; the steady clock keeps them from going
// negative when the system time is changed.
double nowMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string makeTemporaryDirectory()
{
    // mkdtemp overwrites the six X's in place, so it needs this writable string, which then holds
    // the real name.
    std::string path = (std::filesystem::temp_directory_path() / "qz-bench-XXXXXX").string();
    return mkdtemp(path.data()) ? path : std::string();
}

// The demo server is one per process and keeps its recordings in the first data directory it is
// given: one of its own, removed at exit after the server (it is made before the server starts).
const std::string& demoServerDirectory()
{
    static struct Directory {
        std::string path = makeTemporaryDirectory();
        ~Directory()
        {
            // The error_code overload reports failure without throwing a filesystem error out of a
            // destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } directory;
    return directory.path;
}

} // namespace

// The SDL session is declared first, so it is built before the other parts and destroyed after
// them.
struct LauncherRun::Parts {
    explicit Parts(const desktop::Options& options)
        : sdl(options)
    {
    }
    desktop::SdlSession sdl;
    std::unique_ptr<desktop::DesktopServices> services;
    std::unique_ptr<rt::Renderer> renderer;
    rt::DisplayObjectPtr root;
    // Borrowed from root, which owns the object; not valid once the app is gone.
    qz::qzMain* main = nullptr;
    std::unique_ptr<robot::RobotPlayer> robot;
};

LauncherRun::LauncherRun(const Setup& setup)
    : m_dataDir(makeTemporaryDirectory())
    , m_waitsForHttp(setup.waitForHttp)
{
    m_options.width = setup.width;
    m_options.height = setup.height;
    m_options.headless = true;
    m_options.fast = true;
    m_options.autoplay = true;
    m_options.seed = setup.seed;
    m_options.level = setup.level;
    m_options.masterUrl = setup.masterUrl;
    m_options.dataDir = m_dataDir;
    if (m_dataDir.empty()) {
        m_error = "cannot make a temporary data directory";
        return;
    }
    const std::string& serverDir = demoServerDirectory();
    m_parts = std::make_unique<Parts>(m_options);
    if (m_parts->sdl.status() != desktop::SdlSession::Status::Ok) {
        m_error = m_parts->sdl.error();
        return;
    }
    desktop::DemoServerStart demo = desktop::startDemoServer(m_options, serverDir);
    if (!demo.error.empty()) {
        m_error = demo.error;
        return;
    }
    m_parts->services = std::make_unique<desktop::DesktopServices>(m_options, m_options.width, m_options.height, m_parts->sdl.soundDevice());
    m_parts->renderer = std::make_unique<rt::Renderer>(m_parts->sdl.renderer());
    m_parts->root = desktop::createAppRoot(m_parts->services->runtime(), m_options, demo.server);
    m_parts->main = dynamic_cast<qz::qzMain*>(m_parts->root.get());
    m_parts->services->stage().addChild(m_parts->root);
    // The callback drops the text it is given, so the robot prints nothing through it.
    m_parts->robot = std::make_unique<robot::RobotPlayer>(m_parts->services->runtime(), *m_parts->main, setup.seed, [](const std::string&) {});
}

LauncherRun::~LauncherRun()
{
    if (m_parts) {
        // The robot was built on the runtime and the app object, so it goes before both.
        m_parts->robot.reset();
        m_parts->root.reset();
        m_parts->services.reset(); // the app goes with the stage, before the renderer and SDL
        m_parts->renderer.reset();
        m_parts.reset();
    }
    if (!m_dataDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
}

rt::Runtime& LauncherRun::runtime() { return m_parts->services->runtime(); }

void LauncherRun::waitForHttp()
{
    // As the launcher's stepped frames do: every answer in flight (and the requests its callback
    // starts) is in before the tick.
    rt::HttpClient& http = runtime().http;
    std::vector<rt::WaitDescriptor> none;
    // Bounds the wait: a request that gets no answer delays the frame by about this much, and the
    // frame then runs with it still pending.
    const double deadline = nowMs() + desktop::DesktopApp::kMaxHttpWaitMs;
    // Polls first and blocks only when poll() returns false. The remaining time is rounded up, so
    // 0.3 ms left waits 1 ms and not 0, which would spin.
    while (http.activeCount() > 0 && nowMs() < deadline)
        if (!http.poll())
            http.wait(none, int(std::ceil(deadline - nowMs())));
}

FrameTime LauncherRun::frame(bool draw)
{
    FrameTime t;
    SDL_Event event;
    // Empties SDL's queue and discards the events; input comes from the robot or from the caller.
    while (SDL_PollEvent(&event)) {
    }
    m_parts->services->steppedClock()->advanceMs(desktop::DesktopApp::kFrameMs);
    if (m_waitsForHttp)
        waitForHttp();
    // Read after the HTTP wait, so network time stays out of tickMs.
    const double start = nowMs();
    rt::runFrame(runtime(), desktop::DesktopApp::kFrameMs / 1000);
    const double ticked = nowMs();
    t.tickMs = ticked - start;
    if (draw) {
        m_parts->renderer->render(runtime().stage);
        const double drawn = nowMs();
        SDL_RenderPresent(m_parts->sdl.renderer());
        t.drawMs = drawn - ticked;
        t.presentMs = nowMs() - drawn;
    }
    ++m_frames;
    // Named before the robot steps, so m_screen describes the frame just run and not what the
    // robot does next.
    m_screen = m_namer(*m_parts->main);
    if (m_robotPlays && !m_robotDone && m_parts->robot->step())
        m_robotDone = true;
    return t;
}

bool LauncherRun::runUntil(const std::string& screen, int maxFrames, int drawFrom, FrameTime* last)
{
    for (int i = 0; i < maxFrames; ++i) {
        // drawFrom counts from the start of the run, not from this call: after 100 frames, a
        // drawFrom of 120 leaves the next 20 undrawn.
        FrameTime t = frame(m_frames >= drawFrom);
        // Tested before m_robotDone, so a screen that shows in the robot's last frame still counts
        // as reached.
        if (shows(screen)) {
            if (last)
                *last = t;
            return true;
        }
        if (m_robotDone)
            return false;
    }
    return false;
}

bool LauncherRun::shows(const std::string& screen) const
{
    // rfind at position 0 is a prefix test; the trailing space keeps a name such as "mapper" from
    // matching. Other screens need the exact name.
    return m_screen == screen || (screen == "map" && m_screen.rfind("map ", 0) == 0);
}

rt::DisplayObject* LauncherRun::find(const std::string& path) const { return m_parts->root->findPath(path); }

rt::Point LauncherRun::centreOf(const rt::DisplayObject& object)
{
    // The bounds are taken as lying in the parent's space, hence the parent's localToGlobal below;
    // an object without a parent keeps its centre unconverted.
    rt::Rect r = object.boundsIn(nullptr);
    rt::Point centre { r.x + r.width / 2, r.y + r.height / 2 };
    return object.parent() ? object.parent()->localToGlobal(centre) : centre;
}

bool LauncherRun::screenshot(const std::string& path) { return m_parts->renderer->savePng(path); }

} // namespace bench
