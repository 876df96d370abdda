/*
 * Switches a clip's children and setup code from frame to frame, by hand or timed by a scheduler.
 * Both gotoFrame overloads and step() end in applyFrame(), which sets visibility before it runs
 * the frame's setup. Playback is a scheduler handler that turns elapsed time into step() calls; a
 * non-null m_scheduler is what marks the clip as playing.
 */
#include "Clip.h"

#include "Log.h"

#include <SDL_assert.h>

#include <algorithm>

namespace rt {

DisplayObject* Clip::addPart(std::string partName, DisplayObjectPtr part)
{
    SDL_assert(part && "Clip::addPart needs an object");
    part->name = std::move(partName);
    DisplayObject* added = addChild(std::move(part));
    if (!m_frames.empty() && m_frames[m_current].parts) {
        auto& shown = *m_frames[m_current].parts;
        added->visible = std::find(shown.begin(), shown.end(), added->name) != shown.end();
    }
    return added;
}

DisplayObject* Clip::part(std::string_view partName) const { return findPath(partName); }

Clip& Clip::addFrame(ClipFrame frame)
{
    m_frames.push_back(std::move(frame));
    // Only the first frame is applied on being added; later ones wait until the clip goes to them.
    if (m_frames.size() == 1)
        applyFrame();
    return *this;
}

Clip& Clip::addFrame(std::string label, std::vector<std::string> shownParts, std::function<void(Clip&)> setup)
{
    return addFrame(ClipFrame { std::move(label), std::move(shownParts), std::move(setup) });
}

std::string Clip::currentLabel() const
{
    // Without frames the start index is -1, so the loop is skipped and the label is empty.
    for (int i = std::min(m_current, int(m_frames.size()) - 1); i >= 0; --i)
        if (!m_frames[i].label.empty())
            return m_frames[i].label;
    return {};
}

int Clip::frameOfLabel(std::string_view label) const
{
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].label == label)
            return int(i) + 1;
    return 0;
}

void Clip::gotoFrame(int number)
{
    // totalFrames() is at least 1, so the clamp range is valid and m_current stays 0 for a clip
    // without frames.
    m_current = std::clamp(number, 1, totalFrames()) - 1;
    applyFrame();
}

bool Clip::gotoFrame(std::string_view label)
{
    int number = frameOfLabel(label);
    if (number == 0) {
        devLog("clip " + name + ": no frame labelled \"" + std::string(label) + "\"");
        return false;
    }
    gotoFrame(number);
    return true;
}

void Clip::applyFrame()
{
    if (m_frames.empty())
        return;
    // A copy: the setup function may add frames or parts.
    ClipFrame frame = m_frames[m_current];
    if (frame.parts)
        for (auto& child : children())
            child->visible = std::find(frame.parts->begin(), frame.parts->end(), child->name) != frame.parts->end();
    if (frame.setup)
        frame.setup(*this);
}

void Clip::play(Scheduler& scheduler, ClipPlayback playback)
{
    // Cancels the earlier handler first; otherwise two handlers would step the same clip.
    stop();
    SDL_assert(!weak_from_this().expired() && "Clip::play needs a clip owned by a shared_ptr");
    SDL_assert(playback.fps > 0 && "Clip::play needs a positive frame rate");
    m_playback = std::move(playback);
    m_pending = 0;
    m_scheduler = &scheduler;
    std::weak_ptr<const void> owner = weak_from_this();
    m_playHandle = scheduler.onFrame(owner, [this](double dt) {
        m_pending += dt;
        // At 24 fps a tick of 0.1 s gives two steps of about 0.0417 s, and the remaining 0.0167 s
        // counts towards the next tick. A step may stop the playback, so isPlaying() is checked
        // before each one.
        double frameTime = 1.0 / m_playback.fps;
        // A little slack so 60 ticks of 1/60 s make exactly 60 frames despite rounding.
        while (isPlaying() && m_pending >= frameTime - 1e-9) {
            m_pending -= frameTime;
            step();
        }
    });
}

void Clip::stop()
{
    if (m_scheduler)
        m_scheduler->cancel(m_playHandle);
    m_scheduler = nullptr;
    m_playHandle = 0;
}

void Clip::step()
{
    int last = m_playback.lastFrame > 0 ? std::min(m_playback.lastFrame, totalFrames()) : totalFrames();
    if (currentFrame() < last) {
        gotoFrame(currentFrame() + 1);
        // Without looping, completion follows in the same step that reaches the last frame. With
        // looping, the last frame stays for one frame time and the next step wraps.
        if (currentFrame() < last || m_playback.loop)
            return;
    } else if (m_playback.loop) {
        gotoFrame(m_playback.firstFrame);
        return;
    }
    // Taken out before the call, because the callback may start a new playback, which overwrites
    // m_playback. Stopping first keeps that new playback from being cancelled here.
    auto done = std::move(m_playback.onComplete);
    stop();
    if (done)
        done();
}

} // namespace rt
