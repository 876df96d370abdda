#pragma once
// Atomic whole-file writes and removals done on a thread of their own, in the order they were
// asked for. Each write is the same temporary file, fsync, rename and directory fsync as
// writeFileAtomic, so a crash leaves the files as some prefix of the asked writes and removals
// left them; only the caller no longer waits for the disk (a first start made some ten writes,
// two fsyncs each, on the frame loop, and the outbox's removal of a sent hit waited for all of
// them). What is queued but not yet done is answered from memory, so a read after a write sees
// it, and one after a removal sees no file.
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
    // Removes the file once the writes asked before are done; a missing file is no failure.
    void remove(std::string path);
    // What the last queued write or removal of `path` that is not yet done leaves there: the
    // contents written, or none for a removal.
    struct Pending {
        std::optional<std::string> contents;
    };
    std::optional<Pending> pending(const std::string& path) const;
    // Waits until every write and removal asked so far is done (or failed).
    void flush();
    // Lines about writes and removals that failed since the last call, for the caller's thread to log.
    std::vector<std::string> takeFailures();

private:
    struct Write {
        std::string path;
        std::optional<std::string> contents; // none: remove the file
    };
    void queue(std::string path, std::optional<std::string> contents);
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Write> m_queue;
    // Per path, how many queued writes and removals name it and what the last of them leaves.
    std::map<std::string, std::pair<int, Pending>> m_pending;
    std::vector<std::string> m_failures;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace rt
