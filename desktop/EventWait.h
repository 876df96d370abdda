#pragma once
// The frame loop's sleep: until SDL has an event, an HTTP request's socket or timer wants
// attention, or a time limit passes, whichever comes first, in one poll(2) on the window system's
// connection and curl's sockets (HttpClient::wait). Nothing wakes the process while none of these
// happens, so an idle app makes no periodic wake-ups.
//
// Headless drivers (offscreen, dummy) get no events from outside, so they need no descriptor. For a
// window system whose connection cannot be watched here the wait is cut into short slices instead.
#include "runtime/Http.h"

#include <vector>

struct SDL_Renderer;

namespace desktop {

class EventWait {
public:
    explicit EventWait(SDL_Renderer* renderer);

    // Returns at once when SDL already holds an event. timeoutMs < 0: no limit.
    void wait(rt::HttpClient& http, int timeoutMs);
    // The same without HTTP: for frames that take their answers at a set point of their own.
    void waitForEvents(int timeoutMs);

    static constexpr int kBlindSliceMs = 10;

private:
    // Pumps SDL; false when an event is queued or there is nothing to wait for. Shortens the
    // time of a blind wait to one slice.
    bool nothingQueued(int& timeoutMs);

    std::vector<rt::WaitDescriptor> m_descriptors;
    bool m_blind = false;
};

} // namespace desktop
