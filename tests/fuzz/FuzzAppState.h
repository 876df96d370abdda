#pragma once
// The user state started on a private directory of its own, as the app's start-up does, for the
// targets that feed it stored files. One harness serves the whole run; the directory is on a
// memory file system where there is one, so the atomic writes' fsync costs nothing.
#include "Harness.h"
#include "state/qzAppState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace qzfuzz {

class AppStateBench {
public:
    AppStateBench()
        : m_dir(makeDirectory())
        , m_harness(options(m_dir))
    {
    }
    ~AppStateBench()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Everything the last input left is removed.
    void clear()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    void write(const std::string& name, std::string_view bytes)
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // How many copies of `name` were kept aside as unreadable.
    int keptAside(const std::string& name) const
    {
        int kept = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir, ignored))
            kept += entry.path().filename().string().rfind(name + ".bad-", 0) == 0;
        return kept;
    }
    std::unique_ptr<qz::qzAppState> start()
    {
        auto state = std::make_unique<qz::qzAppState>(m_harness.runtime());
        state->initialise([] {});
        return state;
    }

private:
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    static std::string makeDirectory()
    {
        // Sound stays silent and off any device.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "qz-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }
    static qztest::HarnessOptions options(const std::string& dir)
    {
        qztest::HarnessOptions o;
        o.storageDirectory = dir;
        o.device.setLocale("en-US");
        return o;
    }

    std::string m_dir;
    qztest::Harness m_harness;
};

} // namespace qzfuzz
