#pragma once
// An artwork clip: named parts (its children) and a list of frames. A frame has an optional label,
// optionally the set of parts it shows (the clip's other children are hidden in it; without a set
// the parts keep their visibility) and optionally a setup function run when the frame is entered.
// Frames are numbered from 1; a clip without frames has one empty frame.
//
// A clip shows frame 1 as soon as its first frame is added, and a part added later gets the
// visibility its current frame gives it. Going to a frame (also the current one) applies it again.
//
// play() steps one frame per 1/fps seconds of scheduler time, from a per-frame handler that the
// scheduler drops when the clip is gone; the scheduler must outlive the clip while it plays (the
// runtime has one scheduler for the whole app). The clip must be owned by a shared_ptr to play.
#include "DisplayObject.h"
#include "Scheduler.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Clip;

struct ClipFrame {
    std::string label; // empty: no label
    std::optional<std::vector<std::string>> parts; // shown parts; the other children are hidden
    std::function<void(Clip&)> setup;
};

struct ClipPlayback {
    double fps = 24;
    bool loop = false; // wraps from the last frame to the first instead of stopping
    int firstFrame = 1; // where a loop wraps to
    int lastFrame = 0; // stops (or wraps) after this frame; 0: the clip's last frame
    std::function<void()> onComplete {}; // when a non-looping playback reaches its last frame
};

class Clip : public DisplayObject {
public:
    Clip() = default;
    explicit Clip(std::string objectName) : DisplayObject(std::move(objectName)) { }

    // Adds a child under the given name on top of the others.
    DisplayObject* addPart(std::string partName, DisplayObjectPtr part);
    // The first child of that name, or a path of names below the clip ("badge/star"); null if none.
    DisplayObject* part(std::string_view partName) const;
    template <class T> T* partAs(std::string_view partName) const
    {
        DisplayObject* p = part(partName);
        return p ? p->as<T>() : nullptr;
    }

    Clip& addFrame(ClipFrame frame);
    Clip& addFrame(std::string label, std::vector<std::string> shownParts, std::function<void(Clip&)> setup = {});

    int totalFrames() const { return std::max(1, int(m_frames.size())); }
    int currentFrame() const { return m_current + 1; }
    // The label of the current frame, or of the closest labelled frame before it; empty if none.
    std::string currentLabel() const;
    // 1-based frame number of a label, 0 when the clip has no such label.
    int frameOfLabel(std::string_view label) const;

    // Number out of range: clamped. Unknown label: logged, the frame stays; returns false.
    void gotoFrame(int number);
    bool gotoFrame(std::string_view label);
    bool gotoFrame(const char* label) { return gotoFrame(std::string_view(label)); }

    int currentFrameNumber() const override { return currentFrame(); }
    void gotoFrameNumber(int number) override { gotoFrame(number); }

    // Steps forward from the current frame; a playback already running is replaced.
    void play(Scheduler& scheduler, ClipPlayback playback = {});
    void stop();
    bool isPlaying() const { return m_scheduler != nullptr; }

private:
    void applyFrame();
    void step();

    std::vector<ClipFrame> m_frames;
    int m_current = 0; // index into m_frames
    Scheduler* m_scheduler = nullptr;
    Scheduler::Handle m_playHandle = 0;
    ClipPlayback m_playback;
    double m_pending = 0; // scheduler time not yet turned into frames
};

} // namespace rt
