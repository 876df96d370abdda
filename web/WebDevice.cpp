#include "WebDevice.h"

#ifndef QZ_APP_VERSION
#define QZ_APP_VERSION "1.0.0"
#endif

namespace web {

WebDevice::WebDevice(std::string locale, std::string platform, std::string browser)
    : m_locale(locale.empty() ? "en" : std::move(locale))
    , m_platform(platform.empty() ? "unknown" : std::move(platform))
    , m_browser(browser.empty() ? "browser" : std::move(browser))
{
}

std::string WebDevice::runtimeVersion() const { return "WEB " + m_platform + " " + m_browser; }

std::string WebDevice::manufacturer() const
{
    // The browser's name without its version: the device field groups records by kind of device.
    return m_browser.substr(0, m_browser.find(' ')) + " on " + m_platform;
}

std::string WebDevice::appVersion() const { return QZ_APP_VERSION; }

} // namespace web
