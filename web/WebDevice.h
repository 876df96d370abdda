#pragma once
// The browser's answers for the device facts: the language the browser prefers (or ?locale), and
// a runtime version and manufacturer that name the browser and its platform, so that research
// records say where they came from ("WEB Android Chrome 120", "Chrome on Android").
#include "runtime/Device.h"

namespace web {

class WebDevice final : public rt::Device {
public:
    WebDevice(std::string locale, std::string platform, std::string browser);
    std::string locale() const override { return m_locale; }
    std::string runtimeVersion() const override;
    std::string manufacturer() const override;
    std::string appVersion() const override;

private:
    std::string m_locale;
    std::string m_platform;
    std::string m_browser;
};

} // namespace web
