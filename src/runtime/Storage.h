#pragma once
// The app's private storage directory. Whole files are read as UTF-8 (invalid bytes replaced) and
// written atomically: temporary file, flush and fsync, rename. A crash during a write never
// leaves a truncated or empty file.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class StorageWriter;

class Storage {
public:
    explicit Storage(std::string directory); // created when missing
    ~Storage(); // waits for the writes still in the background
    Storage(Storage&&) noexcept;
    Storage& operator=(Storage&&) noexcept;

    // From now on atomic writes and removals are done in the background, in order
    // (StorageWriter.h): the caller does not wait for the disk, reads and `exists` see what is
    // still queued, and the other file operations first wait for the queue. Not in the browser
    // build, which has no threads.
    void writeInBackground();
    // Waits until every background write is in place (or failed, which it logs).
    void waitForWrites() const { settle(); }
    const std::string& directory() const { return m_dir; }
    std::string pathOf(const std::string& fileName) const;

    bool exists(const std::string& fileName) const;
    // None when the file is absent, is not a regular file (a named pipe, a device, a directory),
    // cannot be read or holds more than maxBytes: callers treat all of these as a file they
    // cannot use.
    std::optional<std::string> readText(const std::string& fileName, size_t maxBytes = kDefaultMaxReadBytes) const;
    static constexpr size_t kDefaultMaxReadBytes = 16 * 1024 * 1024;
    // Returns false (and leaves the old file as it was) when the write fails; in the background,
    // true once queued, and a failure is logged.
    bool writeAtomic(const std::string& fileName, std::string_view contents);
    // Removes a file; true when it is gone afterwards (also when there was none); in the
    // background, true once queued, and a failure is logged.
    bool remove(const std::string& fileName);
    // Renames a file that cannot be used to "<name>.bad-<timestamp>"; returns the new name, or
    // an empty text when the rename failed.
    std::string keepAside(const std::string& fileName, long long timestampMs);

    // Removes the temporary files that interrupted atomic writes left in the directory (a crash
    // or kill between creating one and renaming it) and returns how many. Only names of exactly
    // that pattern whose target `isOwnFile` accepts are touched (another program's temporaries
    // in the same directory are not ours to remove), and nothing in subdirectories.
    int removeLeftoverTemporaries(const std::function<bool(std::string_view targetName)>& isOwnFile);

    // The platform's private directory for the app (SDL_GetPrefPath).
    static std::string defaultDirectory();

private:
    // Waits for the background writes and logs those that failed.
    void settle() const;
    void logFailures() const;

    std::string m_dir;
    std::unique_ptr<StorageWriter> m_writer;
};

// The bytes of a regular file, read without ever blocking on what the path names: it is opened
// non-blocking and judged by fstat of the open descriptor (a named pipe or a device put in the
// file's place is refused, not waited on), and refused when it holds more than maxBytes. None
// (with the reason in `error`, empty for a file that does not exist) when it cannot be used.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string* error = nullptr);

// Atomic whole-file write to any path (the storage writes through it).
bool writeFileAtomic(const std::string& path, std::string_view contents);
// The same, for threads that may not log: what went wrong goes to `failure` (also when the
// contents are in place but the directory's fsync failed, with true).
bool writeFileAtomic(const std::string& path, std::string_view contents, std::string& failure);
std::string sanitizeUtf8(std::string_view bytes);
// Whether a file name is one that writeFileAtomic gives its temporary files:
// "." + the target's name + ".tmp-" + six letters or digits.
bool isAtomicWriteTemporary(std::string_view fileName);
// The name of the file a temporary of writeFileAtomic was for ("userdata.xml" for
// ".userdata.xml.tmp-Ab12Cd"); empty when the name is no such temporary.
std::string atomicWriteTarget(std::string_view temporaryName);

} // namespace rt
