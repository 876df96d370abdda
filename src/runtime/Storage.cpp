#include "Storage.h"

#include "Log.h"
#include "StorageWriter.h"
#include "Utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

// Retries on EINTR and short writes; a failure leaves errno set.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Without this the rename itself may be lost on power failure, bringing back the old file (or none).
bool syncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Temporary files of atomic writes are "." + the target's name + ".tmp-" + six letters or digits
// (mkostemp's XXXXXX), beside the target.
constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr size_t kTemporaryRandomChars = 6;

std::string parentOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

} // namespace

// One repair for files and network text alike.
std::string sanitizeUtf8(std::string_view bytes) { return replaceInvalidUtf8(bytes); }

bool isAtomicWriteTemporary(std::string_view fileName)
{
    if (fileName.size() < 1 + 1 + kTemporaryMarker.size() + kTemporaryRandomChars || fileName[0] != '.')
        return false;
    std::string_view random = fileName.substr(fileName.size() - kTemporaryRandomChars);
    std::string_view marker = fileName.substr(fileName.size() - kTemporaryRandomChars - kTemporaryMarker.size(), kTemporaryMarker.size());
    auto isLetterOrDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return marker == kTemporaryMarker && std::all_of(random.begin(), random.end(), isLetterOrDigit);
}

std::string atomicWriteTarget(std::string_view temporaryName)
{
    if (!isAtomicWriteTemporary(temporaryName))
        return {};
    return std::string(temporaryName.substr(1, temporaryName.size() - 1 - kTemporaryMarker.size() - kTemporaryRandomChars));
}

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer for ever.
    // The type is judged on the open descriptor, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ENOENT ? std::string() : "cannot open " + path + ": " + errnoText());
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path + " is not a regular file");
    }
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(path + " holds " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " it may");
    }
    std::string bytes;
    bytes.reserve(size_t(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string reason = "cannot read " + path + ": " + errnoText();
            ::close(fd);
            return fail(reason);
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() + size_t(n) > maxBytes) {
            ::close(fd);
            return fail(path + " grew past the " + std::to_string(maxBytes) + " bytes it may hold");
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return bytes;
}

bool writeFileAtomic(const std::string& path, std::string_view contents, std::string& failure)
{
    // The temporary file lives beside the target: rename is only atomic within one file system.
    const std::string dir = parentOf(path);
    std::string temp = dir + "/." + fs::path(path).filename().string() + std::string(kTemporaryMarker)
        + std::string(kTemporaryRandomChars, 'X');
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        failure = "storage: cannot create a temporary file for " + path + ": " + errnoText();
        return false;
    }
    auto fail = [&](const char* step) {
        std::string reason = errnoText();
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        failure = std::string("storage: ") + step + " failed for " + path + ": " + reason;
        return false;
    };
    if (!writeAll(fd, contents))
        return fail("write");
    if (::fsync(fd) != 0)
        return fail("fsync");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail("close");
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("rename");
    // The new contents are in place either way; only their durability across a power cut is in doubt.
    if (!syncDirectory(dir))
        failure = "storage: fsync of directory " + dir + " failed: " + errnoText();
    return true;
}

bool writeFileAtomic(const std::string& path, std::string_view contents)
{
    std::string failure;
    const bool written = writeFileAtomic(path, contents, failure);
    if (!failure.empty())
        devLog(failure);
    return written;
}

Storage::Storage(std::string directory) : m_dir(std::move(directory))
{
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    if (ec)
        devLog("storage: cannot create directory " + m_dir + ": " + ec.message());
}

Storage::~Storage() { settle(); }
Storage::Storage(Storage&&) noexcept = default;
Storage& Storage::operator=(Storage&&) noexcept = default;

void Storage::writeInBackground()
{
#if !defined(__EMSCRIPTEN__)
    if (!m_writer)
        m_writer = std::make_unique<StorageWriter>();
#endif
}

void Storage::settle() const
{
    if (!m_writer)
        return;
    m_writer->flush();
    logFailures();
}

void Storage::logFailures() const
{
    if (m_writer)
        for (const std::string& failure : m_writer->takeFailures())
            devLog(failure);
}

std::string Storage::pathOf(const std::string& fileName) const { return (fs::path(m_dir) / fileName).string(); }

bool Storage::exists(const std::string& fileName) const
{
    if (m_writer)
        if (std::optional<StorageWriter::Pending> queued = m_writer->pending(pathOf(fileName)))
            return queued->contents.has_value();
    std::error_code ec;
    return fs::exists(pathOf(fileName), ec);
}

std::optional<std::string> Storage::readText(const std::string& fileName, size_t maxBytes) const
{
    logFailures();
    if (m_writer) {
        if (std::optional<StorageWriter::Pending> queued = m_writer->pending(pathOf(fileName))) {
            if (!queued->contents || queued->contents->size() > maxBytes)
                return std::nullopt;
            return sanitizeUtf8(*queued->contents);
        }
    }
    std::string error;
    std::optional<std::string> bytes = readRegularFile(pathOf(fileName), maxBytes, &error);
    if (!bytes) {
        if (!error.empty())
            devLog("storage: " + error);
        return std::nullopt;
    }
    return sanitizeUtf8(*bytes);
}

bool Storage::writeAtomic(const std::string& fileName, std::string_view contents)
{
    if (!m_writer)
        return writeFileAtomic(pathOf(fileName), contents);
    logFailures();
    m_writer->write(pathOf(fileName), contents);
    return true;
}

bool Storage::remove(const std::string& fileName)
{
    const std::string path = pathOf(fileName);
    if (m_writer) {
        logFailures();
        m_writer->remove(path);
        return true;
    }
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    devLog("storage: cannot remove " + path + ": " + errnoText());
    return false;
}

std::string Storage::keepAside(const std::string& fileName, long long timestampMs)
{
    settle();
    const std::string base = fileName + ".bad-" + std::to_string(timestampMs);
    std::string name = base;
    // Two bad files within one millisecond must not overwrite each other's evidence.
    for (int counter = 1; exists(name); ++counter)
        name = base + "-" + std::to_string(counter);
    if (::rename(pathOf(fileName).c_str(), pathOf(name).c_str()) != 0) {
        devLog("storage: cannot keep " + pathOf(fileName) + " aside: " + errnoText());
        return {};
    }
    devLog("storage: kept unusable file " + fileName + " aside as " + name);
    return name;
}

int Storage::removeLeftoverTemporaries(const std::function<bool(std::string_view targetName)>& isOwnFile)
{
    settle();
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only plain files: a directory or link of that name is nothing our writes leave.
        if (!isAtomicWriteTemporary(name) || !isOwnFile(atomicWriteTarget(name)) || !it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        } else {
            devLog("storage: cannot remove the leftover temporary file " + it->path().string() + ": " + errnoText());
        }
    }
    if (ec)
        devLog("storage: cannot list " + m_dir + " for leftover temporary files: " + ec.message());
    if (removed > 0)
        devLog("storage: removed " + std::to_string(removed) + " temporary files of interrupted writes");
    return removed;
}

std::string Storage::defaultDirectory()
{
    // An empty or relative XDG_DATA_HOME is to be ignored, but SDL takes it as it is and would put
    // the app's files under the filesystem's root: fall back to the home directory's default.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] != '/' && home && *home)
        return std::string(home) + "/.local/share/qz/qz";
    if (char* pref = SDL_GetPrefPath("qz", "qz")) {
        std::string dir = pref;
        SDL_free(pref);
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
    devLog(std::string("storage: SDL_GetPrefPath failed: ") + SDL_GetError());
    if (home && *home)
        return std::string(home) + "/.local/share/qz";
    return "./qz-data";
}

} // namespace rt
