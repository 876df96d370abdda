/*
 * Builds the browser's services from the options and binds them into one runtime: fast picks the
 * stepped clock, seed fixes the random draws and that clock's start, and autoplay has addresses
 * logged instead of opened.
 */
#include "WebServices.h"

#include <random>

namespace web {

// Members initialise in declaration order, so clock() works here only because m_stepped and the
// clocks are declared before m_input.
WebServices::WebServices(const WebOptions& options, int stageWidth, int stageHeight, std::string dataDir, std::string assetsDir)
    : m_assetsDir(std::move(assetsDir))
    , m_stepped(options.fast)
    , m_steppedClock(options.seed ? kFixedStartEpochMs : m_systemWallClock.epochMs(),
          options.seed ? static_cast<const rt::WallClock&>(m_utcRules) : m_systemWallClock)
    , m_storage(std::move(dataDir))
    , m_sound(m_assetsDir)
    , m_device(options.locale, options.platform, options.browser)
    , m_random(options.seed ? *options.seed : std::random_device {}())
    , m_urls(options.autoplay ? static_cast<rt::UrlOpener&>(m_loggedUrls) : m_tabUrls)
    , m_analytics(m_http)
    , m_stage(rt::make<rt::Stage>(stageWidth, stageHeight))
    , m_input(*m_stage, &clock())
    , m_runtime { *m_stage, m_scheduler, clock(), wallClock(), m_http, m_storage, m_sound, m_device, m_random,
        m_notifications, m_rating, m_urls, m_analytics, m_input, m_lifecycle, m_assetsDir }
{
}

// Runs before any member is destroyed, so children leave the stage while the services still exist.
WebServices::~WebServices() { m_stage->removeAllChildren(); }

} // namespace web
