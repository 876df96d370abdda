#include "Device.h"

#include <SDL.h>

#ifndef QZ_APP_VERSION
#define QZ_APP_VERSION "1.0.0"
#endif

namespace rt {

namespace {

// SDL's first preferred locale as "language-COUNTRY" (the app takes the language before the "-");
// "en" when the system names none (as under LANG=C.UTF-8).
std::string preferredLocale()
{
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales)
        return "en";
    std::string name;
    const std::string language = locales[0].language ? locales[0].language : "";
    // The C library's own locales name no language (SDL reports "POSIX" as if it were one).
    if (!language.empty() && language != "C" && language != "POSIX") {
        name = language;
        if (locales[0].country && *locales[0].country)
            name += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
    return name.empty() ? "en" : name;
}

} // namespace

DesktopDevice::DesktopDevice(std::string localeOverride) : m_locale(std::move(localeOverride))
{
    if (m_locale.empty())
        m_locale = preferredLocale();
}

std::string DesktopDevice::locale() const { return m_locale; }

std::string DesktopDevice::runtimeVersion() const
{
    SDL_version v;
    SDL_GetVersion(&v);
    return "DESKTOP " + std::string(SDL_GetPlatform()) + " SDL " + std::to_string(v.major) + "." +
        std::to_string(v.minor) + "." + std::to_string(v.patch);
}

std::string DesktopDevice::manufacturer() const { return "desktop"; }

std::string DesktopDevice::appVersion() const { return QZ_APP_VERSION; }

} // namespace rt
