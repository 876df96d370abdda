#pragma once
// Artwork rasterised ahead of the frame that shows it, on a worker thread, so that frame only
// uploads the raster. The stage holds one (Stage::rastersAhead()); the renderer takes from it
// whatever raster it needs and does not hold yet.
//
// How to use: as soon as a screen is built, or its successor is known, hand its art over:
//     stage.prepareArt(*screen);                 // under its parent, or as a child of the stage
//     stage.prepareArt(*part, parentMatrix);     // placed under a matrix of its own
// Every SVG image of the subtree that is visible (also at alpha 0: what fades in; the root itself
// may be hidden, as a page before its turn) is rasterised at
// the size the renderer will draw it at with the objects' present positions and scales. Objects
// that appear scaled from 0 should hold their raster scale (DisplayObject::rasterScale). Asking
// for more than will be shown costs only the worker's time: rasters not taken within a few
// seconds of frames are dropped, as are those the renderer already holds.
//
// It changes nothing but timing: a frame that needs a raster still being made waits for it, and one
// still queued is made by the frame itself, so frames show the same pixels at any thread timing.
// Without threads (the browser build), and where nothing is drawn (a headless run that draws only
// its last frame), asking does nothing.
#include "SvgRaster.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace rt {

class DisplayObject;

class RasterAhead {
public:
    // With 0 workers, prepared rasters are made by the frame that needs them (as without asking).
    explicit RasterAhead(int workers = defaultWorkers());
    ~RasterAhead();
    RasterAhead(const RasterAhead&) = delete;
    RasterAhead& operator=(const RasterAhead&) = delete;

    static int defaultWorkers();

    // The art of `root`'s subtree, drawn with `root` under `parent` on a target of targetW x targetH.
    void prepare(const DisplayObject& root, const Matrix& parent, int targetW, int targetH);
    void prepare(const SvgRasterKey& key);
    // False where nothing will be drawn: asking then does nothing.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }

    // For the renderer. The raster asked for ahead, waited for while a worker makes it, or made
    // now when no worker has begun it; none when nobody asked for it (or it was dropped).
    std::optional<SvgRaster> take(const SvgRasterKey& key);
    // Drops what is queued or ready and `held` says the caller already has.
    void dropHeld(const std::function<bool(const SvgRasterKey&)>& held);
    // Ends a drawn frame: rasters nobody took within kKeptFrames frames are dropped.
    void endFrame();

    size_t waitingCount() const; // queued, being made, or ready, and not dropped
    static constexpr uint64_t kKeptFrames = 600;

private:
    enum class State { Queued, Making, Ready };
    struct Job {
        State state = State::Queued;
        SvgRaster raster;
        uint64_t askedFrame = 0;
        bool dropped = false; // while being made: freed when made, and nobody takes it
    };
    // What the workers share with the owner. They hold it too, so the owner goes without waiting
    // for a raster being made: its worker frees that one and the rest when it finishes.
    struct Shared {
        std::mutex mutex;
        std::condition_variable queued, made;
        std::map<SvgRasterKey, Job> jobs;
        std::deque<SvgRasterKey> queue; // keys of queued jobs, oldest first; stale keys are skipped
        bool stopping = false;
        ~Shared();
    };
    static void work(std::shared_ptr<Shared> shared);
    static void free(Job&);
    template <class Drop> void dropIf(const Drop& drop); // under the lock

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    int m_workerCount;
    int m_started = 0;
    bool m_enabled = true;
    uint64_t m_frame = 0;
};

} // namespace rt
