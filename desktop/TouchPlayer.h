#pragma once
// Replays the touches of a --play file into the input adapter, each with its own time: a touch
// goes in during the frame whose time span holds it (it happened after the frame before and not
// after this one), stamped with the clock time of the first frame plus its t.
#include "TouchSample.h"

#include <vector>

namespace rt {
class InputAdapter;
}

namespace desktop {

class TouchPlayer {
public:
    // The one touch point of a replay: the mouse's, so a replay acts as a mouse would.
    static constexpr int kTouchId = 0;

    explicit TouchPlayer(std::vector<TouchSample> samples) : m_samples(std::move(samples)) { }

    // The clock time of the first frame, from which every t counts.
    void start(double firstFrameMs);
    bool started() const { return m_started; }
    // Puts in every touch due by `nowMs` (the clock time of the frame about to run); returns
    // whether any went in.
    bool deliverDue(double nowMs, rt::InputAdapter& input);
    bool finished() const { return m_next >= m_samples.size(); }

private:
    std::vector<TouchSample> m_samples;
    size_t m_next = 0;
    double m_originMs = 0;
    bool m_started = false;
};

} // namespace desktop
