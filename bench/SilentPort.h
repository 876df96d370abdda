#pragma once
// A loopback port that takes connections and never answers: a content host that keeps the app on
// its loading overlay (until the app's idle time-out, seconds of real time later).
#include <string>

namespace bench {

class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    // "http://127.0.0.1:PORT/master.csv"; empty when no port could be opened.
    std::string url() const;

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace bench
