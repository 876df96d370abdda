#pragma once
// Starts of the user state on the files of one directory, as the app's start-up makes them, for
// the tests of src/state.
#include "Harness.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace qztest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Start {
    std::unique_ptr<Harness> harness;
    std::unique_ptr<qz::qzAppState> state;
    int callbacks = 0;
};

// One start of the user state on the files in `dir`, as the app's start-up does it.
inline Start start(const std::string& dir, std::string locale = "en-US", int64_t epochMs = 1766448000000)
{
    HarnessOptions options;
    options.storageDirectory = dir;
    options.device.setLocale(std::move(locale));
    options.epochStartMs = epochMs;
    Start s;
    s.harness = std::make_unique<Harness>(options);
    s.state = std::make_unique<qz::qzAppState>(s.harness->runtime());
    s.state->initialise([&s] { ++s.callbacks; });
    return s;
}

// A fresh storage directory for each test, removed afterwards.
class StateDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qz-state-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

} // namespace qztest
