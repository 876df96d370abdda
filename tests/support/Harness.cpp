/*
 * Turns waits, touches and name paths into single frames on a manual clock. Whatever takes time
 * here ends in advanceFrames, which moves the clock and runs the frame: a touch passes one sample
 * to the input adapter and runs a frame, and taps, drags and throws are built from such touches.
 * Taps and drags by path go through find first and record a test failure when it gives nothing. On
 * destruction the app and the service bundle go before sound and storage.
 */
#include "Harness.h"

#include "runtime/Screenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace qztest {

namespace {

std::string assetsDirectory()
{
    const char* dir = std::getenv("QZ_ASSETS_DIR");
    return dir ? dir : "";
}

rt::Point lerp(rt::Point a, rt::Point b, double t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }

// 0.11 s is 6.6 frames and so runs 7. The small deduction keeps a product that lands a hair above
// a whole number from costing an extra frame, and a time of zero still takes one.
int framesFor(double seconds) { return std::max(1, int(std::ceil(seconds * 60 - 1e-9))); }

} // namespace

std::string Harness::makeTemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qz-harness-XXXXXX").string();
    // mkdtemp fills in the X's in the string itself, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
        return {};
    }
    return pattern;
}

// Members are built in the order the class declares them, whatever the order here: the clock and
// the stage must come before the input adapter, and the directory name before the storage that
// uses it.
Harness::Harness(HarnessOptions options)
    : m_clock(options.epochStartMs)
    , m_stage(rt::make<rt::Stage>(options.width, options.height))
    , m_input(*m_stage, &m_clock)
    , m_storageDir(options.storageDirectory.empty() ? makeTemporaryDirectory() : options.storageDirectory)
    , m_ownsStorageDir(options.storageDirectory.empty())
    , m_storage(std::make_unique<rt::Storage>(m_storageDir))
    , m_sound(std::make_unique<rt::SoundPlayer>(assetsDirectory()))
    , m_random(options.seed)
    , m_device(std::move(options.device))
{
    m_runtime = std::make_unique<rt::Runtime>(rt::Runtime { *m_stage, m_scheduler, m_clock, m_clock, m_http, *m_storage, *m_sound,
        m_device, m_random, m_notifications, m_rating, m_urls, m_analytics, m_input, m_lifecycle, assetsDirectory() });
}

Harness::~Harness()
{
    // The app goes first, while every service it may call on its way out is still there.
    m_root.reset();
    // The stage was given the app's object too, so letting go of m_root alone does not release it.
    m_stage->removeAllChildren();
    m_runtime.reset();
    m_sound.reset();
    m_storage.reset();
    if (!m_storageDir.empty() && m_ownsStorageDir) {
        // The error code keeps remove_all from throwing over a file it cannot delete; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_storageDir, ignored);
    }
}

void Harness::setRoot(rt::DisplayObjectPtr root)
{
    if (m_root)
        m_root->removeFromParent();
    m_root = std::move(root);
    if (m_root)
        m_stage->addChild(m_root);
}

void Harness::advanceFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so the frame already sees its new time.
        m_clock.advanceMs(1000.0 / 60);
        rt::runFrame(*m_runtime, kFrameSeconds);
        ++m_frames;
    }
}

void Harness::advanceSeconds(double seconds) { advanceFrames(framesFor(seconds)); }

bool Harness::runUntil(const std::function<bool()>& predicate, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate())
            return true;
        if (m_http.activeCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        advanceFrames(1);
    }
    // Asked once more because the last frame may have brought the change.
    return predicate();
}

rt::DisplayObject* Harness::find(std::string_view path) const
{
    if (path.starts_with("stage/"))
        path.remove_prefix(6);
    // A path that fits from the stage wins over the same path below the root.
    if (rt::DisplayObject* o = m_stage->findPath(path))
        return o;
    if (m_root)
        return m_root->findPath(path);
    return nullptr;
}

rt::Point Harness::centreOf(const rt::DisplayObject& object)
{
    // The bounds in the parent's space, taken to the stage through the parent.
    rt::Rect r = object.boundsIn(nullptr);
    rt::Point centre { r.x + r.width / 2, r.y + r.height / 2 };
    return object.parent() ? object.parent()->localToGlobal(centre) : centre;
}

std::optional<rt::Point> Harness::centreOf(std::string_view path) const
{
    const rt::DisplayObject* o = find(path);
    if (!o)
        return std::nullopt;
    return centreOf(*o);
}

std::string Harness::describeTree(const rt::DisplayObject* from) const
{
    std::string out;
    std::function<void(const rt::DisplayObject&, int)> walk = [&](const rt::DisplayObject& o, int depth) {
        out += std::string(size_t(depth) * 2, ' ') + (o.name.empty() ? "(unnamed)" : o.name);
        if (!o.visible)
            out += " [hidden]";
        if (!o.touchable)
            out += " [untouchable]";
        out += '\n';
        for (auto& c : o.children())
            walk(*c, depth + 1);
    };
    walk(from ? *from : *m_stage, 0);
    return out;
}

void Harness::touchDown(rt::Point p, int touchId)
{
    m_input.touchBegin(touchId, p);
    advanceFrames(1);
}

void Harness::touchMove(rt::Point p, int touchId)
{
    m_input.touchMove(touchId, p);
    advanceFrames(1);
}

void Harness::touchUp(rt::Point p, int touchId)
{
    m_input.touchEnd(touchId, p);
    advanceFrames(1);
}

void Harness::tap(rt::Point p, int touchId)
{
    // Three frames in all: one with the press, one held, one with the release.
    touchDown(p, touchId);
    advanceFrames(1);
    touchUp(p, touchId);
}

bool Harness::tap(std::string_view path, int touchId)
{
    rt::DisplayObject* o = find(path);
    if (!o) {
        ADD_FAILURE() << "tap: nothing at \"" << path << "\"; the stage holds:\n" << describeTree();
        return false;
    }
    rt::Point p = centreOf(*o);
    rt::DisplayObject* hit = m_stage->hitTest(p);
    // The object itself, something inside it, or an ancestor that takes its children's touches.
    bool reaches = hit && (o->contains(hit) || (hit->contains(o) && !hit->touchChildren));
    if (!reaches) {
        ADD_FAILURE() << "tap: \"" << path << "\" at (" << p.x << ", " << p.y << ") would touch "
                      << (hit ? (hit->name.empty() ? "an unnamed object" : "\"" + hit->name + "\"") : "nothing");
        return false;
    }
    tap(p, touchId);
    return true;
}

void Harness::drag(rt::Point from, rt::Point to, double seconds, int touchId)
{
    touchDown(from, touchId);
    int frames = framesFor(seconds);
    // Counting from 1 makes the last fraction exactly 1, so the final move lands on the target and
    // the lift there adds no motion.
    for (int i = 1; i <= frames; ++i)
        touchMove(lerp(from, to, double(i) / frames), touchId);
    touchUp(to, touchId);
}

bool Harness::drag(std::string_view path, rt::Point by, double seconds, int touchId)
{
    rt::DisplayObject* o = find(path);
    if (!o) {
        ADD_FAILURE() << "drag: nothing at \"" << path << "\"; the stage holds:\n" << describeTree();
        return false;
    }
    rt::Point from = centreOf(*o);
    // No hit test is made here, unlike in tap, so the touch goes to whatever takes it at that
    // centre.
    drag(from, { from.x + by.x, from.y + by.y }, seconds, touchId);
    return true;
}

void Harness::throwFrom(rt::Point from, rt::Point velocity, double seconds, int touchId)
{
    touchDown(from, touchId);
    int frames = framesFor(seconds);
    rt::Point p = from;
    for (int i = 1; i <= frames; ++i) {
        // At 600 pixels a second for 0.1 s the moves lie 10, 20 and so on up to 60 pixels from the
        // start, and the lift comes at 70.
        p = { from.x + velocity.x * i * kFrameSeconds, from.y + velocity.y * i * kFrameSeconds };
        touchMove(p, touchId);
    }
    // Lifted one frame further on, still moving, and stamped with that moment.
    m_input.touchEnd(touchId, { p.x + velocity.x * kFrameSeconds, p.y + velocity.y * kFrameSeconds }, m_clock.nowMs() + kFrameSeconds * 1000);
    // This frame brings the clock up to the time the lift was stamped with.
    advanceFrames(1);
}

bool Harness::screenshot(const std::string& path) const { return rt::renderToPng(*m_stage, path); }

} // namespace qztest
