#include "TouchRecorder.h"

#include "runtime/Log.h"
#include "runtime/Stage.h"

#include <algorithm>

namespace desktop {

TouchRecorder::~TouchRecorder() { detach(); }

std::string TouchRecorder::open(const std::string& path)
{
    m_path = path;
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_out)
        return path + ": cannot be written";
    return "";
}

void TouchRecorder::attach(rt::Stage& stage)
{
    detach();
    m_stage = &stage;
    for (auto [type, kind] : { std::pair { rt::TouchType::Begin, TouchKind::Down }, std::pair { rt::TouchType::Move, TouchKind::Move },
             std::pair { rt::TouchType::End, TouchKind::Up } })
        m_listenerIds.push_back(stage.addTouchListener(type, [this, kind](rt::TouchEvent& event) { onTouch(kind, event); }));
}

void TouchRecorder::detach()
{
    if (m_stage)
        for (int id : m_listenerIds)
            m_stage->removeTouchListener(id);
    m_listenerIds.clear();
    m_stage = nullptr;
}

void TouchRecorder::onTouch(TouchKind kind, const rt::TouchEvent& event)
{
    if (kind == TouchKind::Down) {
        if (m_touchId && *m_touchId != event.touchId)
            return; // a second finger while the first is down
        if (m_touchId) {
            // The adapter's begin without an end (a lost event): the file lifts the point first,
            // so it still replays.
            TouchSample up = m_last;
            up.kind = TouchKind::Up;
            write(up);
        }
        m_touchId = event.touchId;
    } else if (!m_touchId || *m_touchId != event.touchId) {
        return;
    }
    // SDL's event times may lag a little behind the clock; the file stays in time order.
    double t = std::max({ event.timeMs - m_originMs, m_lastT, 0.0 });
    write({ t, kind, event.stagePoint.x, event.stagePoint.y });
    if (kind == TouchKind::Up)
        m_touchId.reset();
}

void TouchRecorder::write(const TouchSample& sample)
{
    m_last = sample;
    m_lastT = sample.t;
    if (!m_out.is_open())
        return;
    m_out << formatTouchLine(sample) << '\n';
    m_out.flush();
    if (!m_out && !m_writeFailed) {
        m_writeFailed = true;
        rt::devLog("record: cannot write to " + m_path);
    }
}

} // namespace desktop
