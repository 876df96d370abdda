#pragma once
// Everything the app gets from the platform, gathered in one place. The desktop launcher and the
// test harness own the services and hand the app this bundle of references.
#include <string>

namespace rt {

class Stage;
class Scheduler;
class MonotonicClock;
class WallClock;
class HttpClient;
class Storage;
class SoundPlayer;
class Device;
class Random;
class Notifications;
class RatingPrompt;
class UrlOpener;
class AnalyticsTransport;
class InputAdapter;
class AppLifecycle;

struct Runtime {
    Stage& stage;
    Scheduler& scheduler;
    MonotonicClock& clock;
    WallClock& wallClock;
    HttpClient& http;
    Storage& storage;
    SoundPlayer& sound;
    Device& device;
    Random& random;
    Notifications& notifications;
    RatingPrompt& rating;
    UrlOpener& urls;
    AnalyticsTransport& analytics;
    InputAdapter& input;
    AppLifecycle& lifecycle;
    std::string assetsDir;
};

// One frame of the runtime: delivers finished HTTP requests, then ticks the scheduler by dt.
// Returns whether anything ran, so the caller knows whether to draw.
bool runFrame(Runtime& runtime, double dtSeconds);

} // namespace rt
