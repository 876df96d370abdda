#pragma once
// Every service the app runs on, owned by the launcher, and the rt::Runtime bundle of references
// to them that the app receives. Members are declared in dependency order so they are destroyed
// in reverse: the stage (and with it the app) goes before the services it uses.
#include "Options.h"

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
    DesktopServices(const Options& options, int stageWidth, int stageHeight);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    rt::Runtime& runtime() { return m_runtime; }
    rt::Stage& stage() { return *m_stage; }

private:
    std::string m_assetsDir;
    rt::SystemMonotonicClock m_clock;
    rt::SystemWallClock m_wallClock;
    rt::Scheduler m_scheduler;
    rt::HttpClient m_http;
    rt::Storage m_storage;
    rt::SoundPlayer m_sound;
    rt::DesktopDevice m_device;
    rt::Random m_random;
    rt::DesktopNotifications m_notifications;
    rt::DesktopRatingPrompt m_rating;
    rt::DesktopUrlOpener m_urls;
    rt::HttpAnalyticsTransport m_analytics;
    rt::AppLifecycle m_lifecycle;
    std::shared_ptr<rt::Stage> m_stage;
    rt::InputAdapter m_input;
    rt::Runtime m_runtime;
};


} // namespace desktop
