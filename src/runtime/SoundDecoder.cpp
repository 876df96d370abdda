#include "SoundDecoder.h"

#include "MixerLibrary.h"

#include <SDL.h>

#include <algorithm>

namespace rt {

SoundDecoder::~SoundDecoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    for (auto& [id, result] : m_results)
        if (result.chunk)
            mixer().FreeChunk(result.chunk);
}

SoundDecoder::Result SoundDecoder::decode(const std::string& id, const std::string& file)
{
    // SDL_mixer's loaders share decoder state: two files decoded at once can fail to be
    // recognised. An urgent decode on the caller's thread waits for the worker's current file.
    static std::mutex oneAtATime;
    std::lock_guard lock(oneAtATime);
    Result result { id, file, nullptr, {} };
    // Opened and closed here rather than by Mix_LoadWAV: a missing file is reported with the
    // reason, and SDL_mixer 2.6 leaks the stream it was told to free when the file is not audio.
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream) {
        result.chunk = mixer().LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
    }
    if (!result.chunk)
        result.error = Mix_GetError();
    return result;
}

void SoundDecoder::startWorkerLocked()
{
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads: a queued effect is decoded by take(), at its first play.
    return;
#endif
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
}

void SoundDecoder::enqueue(const std::string& id, const std::string& file)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_queue, [&](const Job& job) { return job.id == id; });
    if (auto old = m_results.find(id); old != m_results.end()) {
        if (old->second.chunk)
            mixer().FreeChunk(old->second.chunk);
        m_results.erase(old);
    }
    uint64_t generation = m_nextGeneration++;
    m_generation[id] = generation;
    m_queue.push_back({ id, file, generation });
    startWorkerLocked();
    m_wake.notify_one();
}

void SoundDecoder::cancel(const std::string& id)
{
    std::lock_guard lock(m_mutex);
    m_generation.erase(id);
    std::erase_if(m_queue, [&](const Job& job) { return job.id == id; });
    if (auto old = m_results.find(id); old != m_results.end()) {
        if (old->second.chunk)
            mixer().FreeChunk(old->second.chunk);
        m_results.erase(old);
    }
}

bool SoundDecoder::busy() const
{
    std::lock_guard lock(m_mutex);
    return !m_queue.empty() || m_decoding.has_value();
}

bool SoundDecoder::pending(const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    return m_generation.count(id) != 0;
}

std::optional<SoundDecoder::Result> SoundDecoder::take(const std::string& id)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_generation.count(id))
            return std::nullopt;
        if (auto done = m_results.find(id); done != m_results.end()) {
            Result result = std::move(done->second);
            m_results.erase(done);
            m_generation.erase(id);
            return result;
        }
        auto queued = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& job) { return job.id == id; });
        if (queued != m_queue.end()) {
            Job job = *queued;
            m_queue.erase(queued);
            m_generation.erase(id);
            lock.unlock();
            return decode(job.id, job.file);
        }
        if (m_decoding != id) { // neither queued, nor running, nor done: nothing will come
            m_generation.erase(id);
            return std::nullopt;
        }
        m_done.wait(lock);
    }
}

std::vector<SoundDecoder::Result> SoundDecoder::takeFinished()
{
    std::lock_guard lock(m_mutex);
    std::vector<Result> finished;
    for (auto& [id, result] : m_results) {
        m_generation.erase(id);
        finished.push_back(std::move(result));
    }
    m_results.clear();
    return finished;
}

void SoundDecoder::storeLocked(Result result, uint64_t generation)
{
    auto latest = m_generation.find(result.id);
    if (latest == m_generation.end() || latest->second != generation) {
        if (result.chunk) // cancelled or replaced while it was being decoded
            mixer().FreeChunk(result.chunk);
        return;
    }
    std::string id = result.id;
    m_results[id] = std::move(result);
}

void SoundDecoder::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_decoding = job.id;
        lock.unlock();
        Result result = decode(job.id, job.file);
        lock.lock();
        m_decoding.reset();
        storeLocked(std::move(result), job.generation);
        m_done.notify_all();
    }
}

} // namespace rt
