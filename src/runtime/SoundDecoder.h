#pragma once
// Decodes sound effects on one worker thread, so a start-up that registers all its effects does
// not wait for them before its first frame. The owner asks for an effect when it needs it: an
// effect already decoded is handed over at once, one still queued is decoded right there on the
// caller's thread (so its first play is not lost), one the worker is decoding is waited for.
//
// Only decoding runs on the worker (SDL_mixer's Mix_LoadWAV_RW into the open device's format), one
// file at a time across all threads; playing and logging stay on the owner's thread.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace rt {

class SoundDecoder {
public:
    struct Result {
        std::string id;
        std::string file;
        Mix_Chunk* chunk = nullptr; // null when the file could not be decoded; the taker owns it
        std::string error;
    };

    SoundDecoder() = default;
    ~SoundDecoder(); // stops the worker after its current file; frees what was never taken
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Queues a file under an id, replacing whatever was queued or decoded for that id before.
    void enqueue(const std::string& id, const std::string& file);
    // Forgets the id: a queued job is dropped, a running one's result is thrown away.
    void cancel(const std::string& id);
    bool pending(const std::string& id) const;
    // Whether a file is queued or being decoded (decoding needs the open device's format).
    bool busy() const;
    // The id's result, decoding or waiting as needed; empty when nothing is pending for it.
    std::optional<Result> take(const std::string& id);
    // The results finished so far, without waiting.
    std::vector<Result> takeFinished();

    // Decodes one file on the calling thread (the worker's job, also used for urgent ones).
    static Result decode(const std::string& id, const std::string& file);

private:
    struct Job {
        std::string id;
        std::string file;
        uint64_t generation;
    };
    void run();
    void startWorkerLocked();
    void storeLocked(Result result, uint64_t generation);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the worker: a job or the stop
    std::condition_variable m_done; // takers: a result arrived
    std::deque<Job> m_queue;
    std::map<std::string, uint64_t> m_generation; // the latest job of each id
    std::map<std::string, Result> m_results;
    std::optional<std::string> m_decoding; // the id the worker is on
    uint64_t m_nextGeneration = 1;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace rt
