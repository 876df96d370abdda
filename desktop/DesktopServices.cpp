#include "DesktopServices.h"

#include <SDL.h>

#include "runtime/AssetsDirectory.h"

#include <cstdlib>

namespace desktop {

namespace {

uint64_t seedOf(const Options& options) { return options.seed ? *options.seed : std::random_device {}(); }

} // namespace

DesktopServices::DesktopServices(const Options& options, int stageWidth, int stageHeight, bool soundDevice)
    : m_assetsDir(rt::defaultAssetsDirectory())
    , m_stepped(options.headless)
    , m_steppedClock(options.seed ? kFixedStartEpochMs : m_systemWallClock.epochMs(),
          options.seed ? static_cast<const rt::WallClock&>(m_utcRules) : m_systemWallClock)
    , m_storage(options.dataDir.empty() ? rt::Storage::defaultDirectory() : options.dataDir)
    , m_sound(soundDevice ? rt::SoundPlayer(m_assetsDir) : rt::SoundPlayer(m_assetsDir, rt::SoundPlayer::WithoutDevice {}))
    , m_device(options.locale)
    , m_random(seedOf(options))
    , m_urls(options.headless ? static_cast<rt::UrlOpener&>(m_loggedUrls) : m_desktopUrls)
    , m_analytics(m_http)
    , m_stage(rt::make<rt::Stage>(stageWidth, stageHeight))
    , m_input(*m_stage, &clock())
    , m_runtime { *m_stage, m_scheduler, clock(), wallClock(), m_http, m_storage, m_sound, m_device, m_random,
        m_notifications, m_rating, m_urls, m_analytics, m_input, m_lifecycle, m_assetsDir }
{
    // The frame loop never waits for the disk: a first start's saves took a fifth of its first frame.
    m_storage.writeInBackground();
    m_sound.openLater(); // DesktopApp opens it after its first frame
}

DesktopServices::~DesktopServices()
{
    // The app's objects go first, while every service they may call on the way out still exists.
    m_stage->removeAllChildren();
}

} // namespace desktop
