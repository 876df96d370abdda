#include "RasterAhead.h"

#include "DisplayObject.h"
#include "MemoryTrim.h"
#include "SvgImage.h"

#include <SDL.h>

#include <algorithm>

namespace rt {

namespace {

// The browser build has no threads.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

// As the display list is drawn (DrawList.cpp), but also through objects at alpha 0, which are
// those about to fade in, and from a root that is hidden still (a page before its turn).
template <class Visit> void walkArt(const DisplayObject& o, const Matrix& parentMatrix, Visit& visit, bool root = false)
{
    if (!o.visible && !root)
        return;
    const Matrix m = parentMatrix * o.localMatrix();
    if (const auto* image = dynamic_cast<const SvgImage*>(&o))
        visit(*image, m);
    for (const auto& child : o.children())
        walkArt(*child, m, visit);
}

} // namespace

int RasterAhead::defaultWorkers()
{
    if (!kHasThreads)
        return 0;
    // Two: the art of one screen is rasterised in about the time of the loading or page before it,
    // and the frames themselves keep a core (one worker even on a single core: its rasters are
    // made between the frames' work, and a frame that needs one still makes it itself).
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 2);
}

RasterAhead::RasterAhead(int workers) : m_workerCount(kHasThreads ? workers : 0) { }

RasterAhead::~RasterAhead()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->queued.notify_all();
}

RasterAhead::Shared::~Shared()
{
    for (auto& [key, job] : jobs)
        free(job);
}

void RasterAhead::free(Job& job)
{
    if (job.raster.surface)
        SDL_FreeSurface(job.raster.surface);
    job.raster.surface = nullptr;
}

void RasterAhead::setEnabled(bool enabled) { m_enabled = enabled; }

void RasterAhead::prepare(const DisplayObject& root, const Matrix& parent, int targetW, int targetH)
{
    if (!m_enabled || m_workerCount == 0)
        return;
    auto visit = [&](const SvgImage& image, const Matrix& m) {
        if (image.source().empty())
            return;
        if (std::optional<SvgRasterPlan> plan = svgRasterPlan(image, m, targetW, targetH))
            prepare(plan->stretched ? *plan->stretched : plan->uniform);
    };
    walkArt(root, parent, visit, true);
}

void RasterAhead::prepare(const SvgRasterKey& key)
{
    if (!m_enabled || m_workerCount == 0)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        auto [it, inserted] = m_shared->jobs.try_emplace(key);
        if (!inserted) {
            it->second.dropped = false; // asked for again while being made
            it->second.askedFrame = m_frame;
            return;
        }
        it->second.askedFrame = m_frame;
        m_shared->queue.push_back(key);
        if (m_started == 0)
            shareOneHeap(); // rasters are made on the workers and freed on the main thread
        for (; m_started < m_workerCount; ++m_started)
            std::thread(work, m_shared).detach();
    }
    m_shared->queued.notify_one();
}

void RasterAhead::work(std::shared_ptr<Shared> shared)
{
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.queued.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        if (s.stopping)
            return;
        SvgRasterKey key = std::move(s.queue.front());
        s.queue.pop_front();
        auto it = s.jobs.find(key);
        if (it == s.jobs.end() || it->second.state != State::Queued)
            continue; // taken or dropped meanwhile
        it->second.state = State::Making;
        lock.unlock();
        SvgRaster raster = rasteriseSvg(key);
        lock.lock();
        // Nobody erases a job being made, so the iterator still holds.
        it->second.raster = std::move(raster);
        it->second.state = State::Ready;
        if (it->second.dropped) {
            free(it->second);
            s.jobs.erase(it);
        }
        s.made.notify_all();
    }
}

std::optional<SvgRaster> RasterAhead::take(const SvgRasterKey& key)
{
    std::unique_lock lock(m_shared->mutex);
    auto& jobs = m_shared->jobs;
    auto it = jobs.find(key);
    if (it == jobs.end() || it->second.dropped)
        return std::nullopt;
    if (it->second.state == State::Queued) {
        // Its key stays in the queue; a worker passes over it.
        jobs.erase(it);
        lock.unlock();
        return rasteriseSvg(key);
    }
    m_shared->made.wait(lock, [&] { return it->second.state == State::Ready; });
    SvgRaster raster = std::move(it->second.raster);
    jobs.erase(it);
    return raster;
}

template <class Drop> void RasterAhead::dropIf(const Drop& drop)
{
    auto& jobs = m_shared->jobs;
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (it->second.dropped || !drop(it->first, it->second)) {
            ++it;
        } else if (it->second.state == State::Making) {
            it->second.dropped = true; // its worker frees it
            ++it;
        } else {
            free(it->second);
            it = jobs.erase(it);
        }
    }
}

void RasterAhead::dropHeld(const std::function<bool(const SvgRasterKey&)>& held)
{
    std::lock_guard lock(m_shared->mutex);
    dropIf([&](const SvgRasterKey& key, const Job&) { return held(key); });
}

void RasterAhead::endFrame()
{
    std::lock_guard lock(m_shared->mutex);
    ++m_frame;
    dropIf([this](const SvgRasterKey&, const Job& job) { return m_frame - job.askedFrame > kKeptFrames; });
    std::erase_if(m_shared->queue, [&](const SvgRasterKey& key) {
        auto it = m_shared->jobs.find(key);
        return it == m_shared->jobs.end() || it->second.state != State::Queued;
    });
}

size_t RasterAhead::waitingCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return size_t(std::count_if(m_shared->jobs.begin(), m_shared->jobs.end(), [](const auto& job) { return !job.second.dropped; }));
}

} // namespace rt
