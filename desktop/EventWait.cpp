#include "EventWait.h"

#include <SDL.h>
#include <SDL_syswm.h> // last: the X11 headers define macros such as None and Status

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace desktop {

namespace {

bool isHeadlessDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

} // namespace

EventWait::EventWait(SDL_Renderer* renderer)
{
    if (isHeadlessDriver())
        return;
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        m_descriptors.push_back({ ConnectionNumber(info.info.x11.display), POLLIN, 0 });
        return;
    }
    m_blind = true;
}

bool EventWait::nothingQueued(int& timeoutMs)
{
    // Pumping moves whatever Xlib has already read off the connection into SDL's queue; poll(2)
    // would not see those events on the socket and the loop would sleep on top of them.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || timeoutMs == 0)
        return false;
    if (m_blind)
        timeoutMs = timeoutMs < 0 ? kBlindSliceMs : std::min(timeoutMs, kBlindSliceMs);
    return true;
}

void EventWait::wait(rt::HttpClient& http, int timeoutMs)
{
    if (nothingQueued(timeoutMs))
        http.wait(m_descriptors, timeoutMs);
}

void EventWait::waitForEvents(int timeoutMs)
{
    if (!nothingQueued(timeoutMs))
        return;
    std::vector<pollfd> fds;
    for (const auto& d : m_descriptors)
        fds.push_back({ d.fd, d.events, 0 });
    poll(fds.data(), nfds_t(fds.size()), timeoutMs);
}

} // namespace desktop
