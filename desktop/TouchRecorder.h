#pragma once
// Writes the window's touches for --record, as the input adapter delivers them (mouse or finger,
// on the stage's pixels, with the time each happened), in the --play file format, so that what a
// person did can be replayed. It listens on the stage, where every begin, move and end arrives by
// bubbling up from its target.
//
// A replay has one touch point, so only one is recorded at a time: the first that goes down,
// until it goes up. Each line is flushed as written, so a window closed by force keeps its file.
#include "TouchSample.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Stage;
struct TouchEvent;
}

namespace desktop {

class TouchRecorder {
public:
    TouchRecorder() = default;
    ~TouchRecorder();
    TouchRecorder(const TouchRecorder&) = delete;
    TouchRecorder& operator=(const TouchRecorder&) = delete;

    // Creates (or empties) the file; returns an error line, empty when it is open.
    std::string open(const std::string& path);
    bool isOpen() const { return m_out.is_open(); }

    void attach(rt::Stage& stage);
    void detach();
    // The clock time of the first frame, from which every t counts.
    void start(double firstFrameMs) { m_originMs = firstFrameMs; }

private:
    void onTouch(TouchKind kind, const rt::TouchEvent& event);
    void write(const TouchSample& sample);

    std::ofstream m_out;
    std::string m_path;
    bool m_writeFailed = false;
    rt::Stage* m_stage = nullptr;
    std::vector<int> m_listenerIds;
    double m_originMs = 0;
    double m_lastT = 0;
    std::optional<int> m_touchId; // the touch point being recorded, while it is down
    TouchSample m_last;
};

} // namespace desktop
