#pragma once
// Every service the app runs on in the browser, owned by the page's main, and the rt::Runtime
// bundle of references to them. As on the desktop, members are declared in dependency order so
// the stage (and with it the app) goes before the services it uses.
#include "WebDevice.h"
#include "WebOptions.h"
#include "WebUrlOpener.h"

#include "desktop/SteppedClock.h"

#include "runtime/AppLifecycle.h"
#include "runtime/Clock.h"
#include "runtime/Http.h"
#include "runtime/Input.h"
#include "runtime/PlatformServices.h"
#include "runtime/Runtime.h"
#include "runtime/Scheduler.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/Storage.h"

#include <memory>

namespace web {

class WebServices {
public:
    WebServices(const WebOptions& options, int stageWidth, int stageHeight, std::string dataDir, std::string assetsDir);
    ~WebServices();
    WebServices(const WebServices&) = delete;
    WebServices& operator=(const WebServices&) = delete;

    rt::Runtime& runtime() { return m_runtime; }
    rt::Stage& stage() { return *m_stage; }
    // ?fast=1: the clock the frame loop steps; null otherwise.
    desktop::SteppedClock* steppedClock() { return m_stepped ? &m_steppedClock : nullptr; }

    // As on the desktop: a seeded stepped run starts its wall clock here (2026-01-05 09:00 UTC).
    static constexpr int64_t kFixedStartEpochMs = 1767603600000;

private:
    rt::MonotonicClock& clock() { return m_stepped ? static_cast<rt::MonotonicClock&>(m_steppedClock) : m_systemClock; }
    rt::WallClock& wallClock() { return m_stepped ? static_cast<rt::WallClock&>(m_steppedClock) : m_systemWallClock; }

    std::string m_assetsDir;
    bool m_stepped;
    rt::SystemMonotonicClock m_systemClock;
    rt::SystemWallClock m_systemWallClock;
    rt::ManualClock m_utcRules;
    desktop::SteppedClock m_steppedClock;
    rt::Scheduler m_scheduler;
    rt::HttpClient m_http;
    rt::Storage m_storage;
    rt::SoundPlayer m_sound;
    WebDevice m_device;
    rt::Random m_random;
    // Reminders and the rating prompt are logged, as on the desktop: a page has no local
    // notifications to schedule for weeks ahead, nor a store to rate in.
    rt::DesktopNotifications m_notifications;
    rt::DesktopRatingPrompt m_rating;
    WebUrlOpener m_tabUrls;
    rt::LoggedUrlOpener m_loggedUrls;
    // The robot's runs only log the addresses they would open.
    rt::UrlOpener& m_urls;
    rt::HttpAnalyticsTransport m_analytics;
    rt::AppLifecycle m_lifecycle;
    std::shared_ptr<rt::Stage> m_stage;
    rt::InputAdapter m_input;
    rt::Runtime m_runtime;
};

} // namespace web
