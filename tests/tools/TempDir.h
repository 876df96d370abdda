#pragma once
// A directory of its own for one test, removed with everything in it afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qztest {

class TempDir {
public:
    TempDir()
    {
        auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A unique name, so two test runs at once on one machine never share a directory.
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string("qz-content-check-") + test->test_suite_name() + "-" + test->name() + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
        m_path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_path / name, std::ios::binary) << text;
        return (m_path / name).string();
    }
    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

} // namespace qztest
