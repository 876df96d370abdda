#pragma once
// Atomic whole-file writes done on a thread of their own, in the order they were asked for. Each
// write is the same temporary file, fsync, rename and directory fsync as writeFileAtomic, so a
// crash leaves the files as some prefix of the asked writes left them; only the caller no longer
// waits for the disk (a first start made some ten writes, two fsyncs each, on the frame loop).
// What is queued but not yet in place is answered from memory, so a read after a write sees it.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rt {

class StorageWriter {
public:
    StorageWriter();
    ~StorageWriter(); // waits for every queued write
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

    void write(std::string path, std::string_view contents);
    // The contents of the last write to `path` that is not yet in place.
    std::optional<std::string> pending(const std::string& path) const;
    // Waits until every write asked so far is done (or failed).
    void flush();
    // Lines about writes that failed since the last call, for the caller's thread to log.
    std::vector<std::string> takeFailures();

private:
    struct Write {
        std::string path;
        std::string contents;
    };
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Write> m_queue;
    // Per path, how many queued writes name it and the contents of the last of them.
    std::map<std::string, std::pair<int, std::string>> m_pending;
    std::vector<std::string> m_failures;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace rt
