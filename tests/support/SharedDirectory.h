#pragma once
// A directory that outlives one harness, so several starts of the app in one test share their
// files (a restart, a kill, a run offline and one back online). Removed with everything in it.
#include "Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace qztest {

struct SharedDirectory {
    std::string path;

    explicit SharedDirectory(const std::string& prefix = "qz-shared")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~SharedDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    SharedDirectory(const SharedDirectory&) = delete;
    SharedDirectory& operator=(const SharedDirectory&) = delete;

    // Harness options that store in this directory, on the given device.
    HarnessOptions options(FakeDevice device = FakeDevice::android()) const
    {
        HarnessOptions o;
        o.storageDirectory = path;
        o.device = std::move(device);
        return o;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name) << text; }
};

} // namespace qztest
