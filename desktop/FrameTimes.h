#pragma once
// The launcher's frame-time recorder (--frame-times FILE): one CSV row a frame with the real time
// its tick, its drawing and its present took and the screen it showed, for the benchmarks in bench/.
//   frame,screen,drawn,tick_ms,draw_ms,present_ms
// A frame with nothing new is not drawn (drawn 0, draw and present 0). Headless --fast runs draw
// every frame while it records, so their frames can be timed.
#include <cstdio>
#include <string>

namespace desktop {

class FrameTimes {
public:
    FrameTimes() = default;
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    // Empty on success, else what went wrong.
    std::string open(const std::string& path);
    void add(int frame, const std::string& screen, bool drawn, double tickMs, double drawMs, double presentMs);

private:
    std::FILE* m_file = nullptr;
};

} // namespace desktop
