#include "DesktopServices.h"

#include <SDL.h>

#include "runtime/AssetsDirectory.h"

#include <cstdlib>

namespace desktop {


DesktopServices::DesktopServices(const Options& options, int stageWidth, int stageHeight)
    : m_assetsDir(rt::defaultAssetsDirectory())
    , m_storage(options.dataDir.empty() ? rt::Storage::defaultDirectory() : options.dataDir)
    , m_sound(m_assetsDir)
    , m_device(options.locale)
    , m_analytics(m_http)
    , m_stage(rt::make<rt::Stage>(stageWidth, stageHeight))
    , m_input(*m_stage, &m_clock)
    , m_runtime { *m_stage, m_scheduler, m_clock, m_wallClock, m_http, m_storage, m_sound, m_device, m_random,
        m_notifications, m_rating, m_urls, m_analytics, m_input, m_lifecycle, m_assetsDir }
{
}

DesktopServices::~DesktopServices()
{
    // The app's objects go first, while every service they may call on the way out still exists.
    m_stage->removeAllChildren();
}

} // namespace desktop
