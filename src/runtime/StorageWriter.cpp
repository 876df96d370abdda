/*
 * Hands file writes and removals to one worker thread that does them first in, first out. A
 * request enters the queue and the per-path table under the same lock, so the two agree whenever
 * the lock is free. The worker does the disk work with the lock released, then updates the table
 * and keeps any failure text until it is collected. One condition variable wakes both the worker
 * and the callers of flush, hence notify_all.
 */
#include "StorageWriter.h"

#include "Storage.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace rt {

// The thread is the last member declared, so the mutex, the queue and the flags exist before run
// uses them.
StorageWriter::StorageWriter() : m_thread([this] { run(); }) { }

StorageWriter::~StorageWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

namespace {

bool removeFile(const std::string& path, std::string& failure)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    failure = "storage: cannot remove " + path + ": " + std::strerror(errno);
    return false;
}

} // namespace

void StorageWriter::write(std::string path, std::string_view contents) { queue(std::move(path), std::string(contents)); }

void StorageWriter::remove(std::string path) { queue(std::move(path), std::nullopt); }

void StorageWriter::queue(std::string path, std::optional<std::string> contents)
{
    {
        std::lock_guard lock(m_mutex);
        auto& [count, latest] = m_pending[path];
        ++count;
        latest.contents = contents;
        m_queue.push_back({ std::move(path), std::move(contents) });
    }
    m_changed.notify_all();
}

std::optional<StorageWriter::Pending> StorageWriter::pending(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_pending.find(path);
    if (it == m_pending.end())
        return std::nullopt;
    return it->second.second;
}

void StorageWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // The worker pops a request before doing it, so an empty queue alone could hide one still on
    // its way to the disk; m_busy covers that gap.
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

std::vector<std::string> StorageWriter::takeFailures()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_failures, {});
}

void StorageWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and every write is done
        Write next = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        std::string failure;
        if (next.contents)
            writeFileAtomic(next.path, *next.contents, failure);
        else
            removeFile(next.path, failure);
        lock.lock();
        m_busy = false;
        if (!failure.empty())
            m_failures.push_back(std::move(failure));
        // Until the last queued write or removal of a path is done (or failed), reads are answered
        // from memory; afterwards the file holds what they would have been answered.
        auto it = m_pending.find(next.path);
        // With two queued writes of one path the count is 2: the first to finish leaves 1 and the
        // entry, the second erases it.
        if (it != m_pending.end() && --it->second.first == 0)
            m_pending.erase(it);
        m_changed.notify_all();
    }
}

} // namespace rt
