#pragma once
// The test harness: every runtime service the app needs, made for tests, and a person's hands.
//
// It owns a manual clock (both clocks), the scheduler, a stage of a chosen size, the input adapter,
// a real HTTP client (point it at a LoopbackServer), storage in a fresh temporary directory that is
// removed afterwards, the sound player, a seeded random source, recording platform fakes and the
// app's lifecycle, and hands them out as one rt::Runtime bundle.
//
// Time moves only frame by frame at 60 frames a second: each frame advances the clock by 1000/60 ms
// and runs rt::runFrame. Input is played as timed touch samples, one per frame, at stage points or
// at the centre of an object found by its name path:
//
//   Harness h;
//   h.setRoot(app);
//   h.tap("map/segment_3/dot");
//   h.runUntil([&] { return h.find("level") != nullptr; });
#include "FakePlatform.h"

#include "runtime/AppLifecycle.h"
#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/DisplayObject.h"
#include "runtime/Http.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/Scheduler.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/Storage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qztest {

struct HarnessOptions {
    int width = 320;
    int height = 568;
    uint64_t seed = 1;
    FakeDevice device = FakeDevice::android();
    int64_t epochStartMs = 1766448000000; // 2025-12-23 00:00 UTC
    // A storage directory to use (and keep) instead of a fresh temporary one, so that two
    // harnesses in a row can play two starts of the app on the same files.
    std::string storageDirectory;
};

class Harness {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The services.
    rt::Runtime& runtime() { return *m_runtime; }
    rt::Stage& stage() { return *m_stage; }
    const std::shared_ptr<rt::Stage>& stagePtr() { return m_stage; }
    rt::ManualClock& clock() { return m_clock; }
    rt::Scheduler& scheduler() { return m_scheduler; }
    rt::InputAdapter& input() { return m_input; }
    rt::HttpClient& http() { return m_http; }
    rt::Storage& storage() { return *m_storage; }
    rt::SoundPlayer& sound() { return *m_sound; }
    rt::Random& random() { return m_random; }
    FakeDevice& device() { return m_device; }
    FakeNotifications& notifications() { return m_notifications; }
    FakeRatingPrompt& rating() { return m_rating; }
    FakeUrlOpener& urls() { return m_urls; }
    FakeAnalyticsTransport& analytics() { return m_analytics; }
    rt::AppLifecycle& lifecycle() { return m_lifecycle; }

    // Puts the app's object on the stage, in place of the one set before.
    void setRoot(rt::DisplayObjectPtr root);
    rt::DisplayObject* root() const { return m_root.get(); }

    // Time.
    void advanceFrames(int frames = 1);
    void advanceSeconds(double seconds); // whole frames, rounded up
    // Runs frames until the predicate holds (checked before each frame); false after maxFrames.
    // While HTTP requests are in flight it also lets a little real time pass per frame, since
    // the loopback servers answer from other threads.
    bool runUntil(const std::function<bool()>& predicate, int maxFrames = 600);
    int framesRun() const { return m_frames; }

    // Finding objects. A path is a list of child names from the stage ("map/segment_3/dot"); it
    // may also start below the root, at a child of the root object.
    rt::DisplayObject* find(std::string_view path) const;
    // The centre of an object's bounds in stage coordinates.
    static rt::Point centreOf(const rt::DisplayObject& object);
    std::optional<rt::Point> centreOf(std::string_view path) const;
    // The names below an object, indented, for failure messages.
    std::string describeTree(const rt::DisplayObject* from = nullptr) const;

    // Touches, as timed samples: one sample per frame, each followed by that frame.
    void touchDown(rt::Point p, int touchId = kTouchId);
    void touchMove(rt::Point p, int touchId = kTouchId);
    void touchUp(rt::Point p, int touchId = kTouchId);
    // Down, two frames later up at the same point.
    void tap(rt::Point p, int touchId = kTouchId);
    // Taps the centre of the object at the path. Records a test failure and returns false when
    // there is no such object or the touch would land on something that is neither the object nor
    // inside it (it is covered, hidden or untouchable).
    bool tap(std::string_view path, int touchId = kTouchId);
    // Moves a touch from one point to another in a straight line over the given time, then lifts
    // it there at rest.
    void drag(rt::Point from, rt::Point to, double seconds, int touchId = kTouchId);
    bool drag(std::string_view path, rt::Point by, double seconds, int touchId = kTouchId);
    // A flick: the touch moves at a constant velocity (stage pixels per second) for the given time
    // and is lifted while still moving.
    void throwFrom(rt::Point from, rt::Point velocity, double seconds = 0.1, int touchId = kTouchId);

    // Draws the stage into a PNG file; false on failure.
    bool screenshot(const std::string& path) const;

    static constexpr int kTouchId = 1;

private:
    static std::string makeTemporaryDirectory();

    int m_frames = 0;
    rt::ManualClock m_clock;
    rt::Scheduler m_scheduler;
    std::shared_ptr<rt::Stage> m_stage;
    rt::InputAdapter m_input;
    rt::HttpClient m_http;
    std::string m_storageDir;
    bool m_ownsStorageDir = true;
    std::unique_ptr<rt::Storage> m_storage;
    std::unique_ptr<rt::SoundPlayer> m_sound;
    rt::Random m_random;
    FakeDevice m_device;
    FakeNotifications m_notifications;
    FakeRatingPrompt m_rating;
    FakeUrlOpener m_urls;
    FakeAnalyticsTransport m_analytics;
    rt::AppLifecycle m_lifecycle;
    std::unique_ptr<rt::Runtime> m_runtime;
    rt::DisplayObjectPtr m_root;
};

} // namespace qztest
