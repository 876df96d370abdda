#pragma once
// Every service the app runs on, owned by the launcher, and the rt::Runtime bundle of references
// to them that the app receives. Members are declared in dependency order so they are destroyed
// in reverse: the stage (and with it the app) goes before the services it uses.
#include "Options.h"
#include "SteppedClock.h"

#include "runtime/AppLifecycle.h"
#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/Http.h"
#include "runtime/Input.h"
#include "runtime/PlatformServices.h"
#include "runtime/Runtime.h"
#include "runtime/Scheduler.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/Storage.h"

#include <memory>
#include <string>

namespace desktop {

class DesktopServices {
public:
    DesktopServices(const Options& options, int stageWidth, int stageHeight, bool soundDevice = true);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    rt::Runtime& runtime() { return m_runtime; }
    rt::Stage& stage() { return *m_stage; }
    // Headless runs: the clock that the frame loop steps (null in a window, which runs on the
    // system's clocks).
    SteppedClock* steppedClock() { return m_stepped ? &m_steppedClock : nullptr; }

    // Where a headless run with a fixed seed starts its wall clock, so that the dates it
    // stores and reports repeat too (a Monday morning: no evening reminders are due yet).
    static constexpr int64_t kFixedStartEpochMs = 1767603600000; // 2026-01-05 09:00 UTC

private:
    rt::MonotonicClock& clock() { return m_stepped ? static_cast<rt::MonotonicClock&>(m_steppedClock) : m_systemClock; }
    rt::WallClock& wallClock() { return m_stepped ? static_cast<rt::WallClock&>(m_steppedClock) : m_systemWallClock; }

    std::string m_assetsDir;
    bool m_stepped;
    rt::SystemMonotonicClock m_systemClock;
    rt::SystemWallClock m_systemWallClock;
    rt::ManualClock m_utcRules; // local time as UTC, the same on every machine
    SteppedClock m_steppedClock;
    rt::Scheduler m_scheduler;
    rt::HttpClient m_http;
    rt::Storage m_storage;
    rt::SoundPlayer m_sound;
    rt::DesktopDevice m_device;
    rt::Random m_random;
    rt::DesktopNotifications m_notifications;
    rt::DesktopRatingPrompt m_rating;
    rt::DesktopUrlOpener m_desktopUrls;
    rt::LoggedUrlOpener m_loggedUrls;
    // A headless run only logs the addresses it would open.
    rt::UrlOpener& m_urls;
    rt::HttpAnalyticsTransport m_analytics;
    rt::AppLifecycle m_lifecycle;
    std::shared_ptr<rt::Stage> m_stage;
    rt::InputAdapter m_input;
    rt::Runtime m_runtime;
};


} // namespace desktop
