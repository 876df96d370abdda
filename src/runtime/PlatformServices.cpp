#include "PlatformServices.h"

#include "AsciiCase.h"
#include "Log.h"
#include "OutsideAddress.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>

namespace rt {

namespace {

std::string lowerScheme(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos)
        return {};
    return lowerAscii(std::string_view(url).substr(0, colon));
}

} // namespace

bool isOpenableUrl(const std::string& url)
{
    // A space or control character has no place in an address and is how a second command or a
    // forged header would be smuggled into whatever receives it.
    bool hasForbidden = std::any_of(url.begin(), url.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7F;
    });
    if (hasForbidden)
        return false;
    const std::string scheme = lowerScheme(url);
    const std::string rest = url.substr(std::min(url.size(), scheme.size() + 1));
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
    if (scheme == "mailto")
        return !rest.empty();
    return false;
}

void DesktopNotifications::schedule(const LocalNotification& n)
{
    std::time_t seconds = std::time_t(n.fireAtEpochMs / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    devLog("reminder (desktop: logged, not scheduled): #" + std::to_string(n.id) + " at " + when + ": " + n.title + " | "
        + n.message);
}

void DesktopNotifications::cancel(int id) { devLog("reminder (desktop: logged): #" + std::to_string(id) + " cancelled"); }

void DesktopNotifications::cancelAll() { devLog("reminder (desktop: logged): all cancelled"); }

bool DesktopUrlOpener::open(const std::string& address)
{
    std::optional<std::string> url = outsideAddress(address);
    if (!url || !isOpenableUrl(*url)) {
        devLog("url: refused to open " + address);
        return false;
    }
    devLog("url: opening " + *url);
    // SDL hands the address to the desktop's opener as one argument, with no shell in between.
    if (SDL_OpenURL(url->c_str()) != 0) {
        devLog(std::string("url: SDL_OpenURL failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool LoggedUrlOpener::open(const std::string& address)
{
    std::optional<std::string> url = outsideAddress(address);
    if (!url || !isOpenableUrl(*url)) {
        devLog("url: refused to open " + address);
        return false;
    }
    devLog("url: would open (headless, not opened) " + *url);
    return true;
}

} // namespace rt
