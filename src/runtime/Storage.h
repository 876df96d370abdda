#pragma once
// The app's private storage directory. Whole files are read as UTF-8 (invalid bytes replaced) and
// written atomically: temporary file, flush and fsync, rename. A crash during a write never
// leaves a truncated or empty file.
#include <optional>
#include <string>

namespace rt {

class Storage {
public:
    explicit Storage(std::string directory); // created when missing
    const std::string& directory() const { return m_dir; }
    std::string pathOf(const std::string& fileName) const;

    bool exists(const std::string& fileName) const;
    std::optional<std::string> readText(const std::string& fileName) const;
    // Returns false (and leaves the old file as it was) when the write fails.
    bool writeAtomic(const std::string& fileName, std::string_view contents);
    // Renames a file that cannot be used to "<name>.bad-<timestamp>"; returns the new name, or
    // an empty text when the rename failed.
    std::string keepAside(const std::string& fileName, long long timestampMs);

    // Removes the temporary files that interrupted atomic writes left in the directory (a crash
    // or kill between creating one and renaming it) and returns how many. Only names of exactly
    // that pattern are touched, and nothing in subdirectories.
    int removeLeftoverTemporaries();

    // The platform's private directory for the app (SDL_GetPrefPath).
    static std::string defaultDirectory();

private:
    std::string m_dir;
};

// Atomic whole-file write to any path (the storage writes through it).
bool writeFileAtomic(const std::string& path, std::string_view contents);
std::string sanitizeUtf8(std::string_view bytes);
// Whether a file name is one that writeFileAtomic gives its temporary files:
// "." + the target's name + ".tmp-" + six letters or digits.
bool isAtomicWriteTemporary(std::string_view fileName);

} // namespace rt
