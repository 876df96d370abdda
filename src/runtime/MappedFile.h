#pragma once
// A whole file mapped read-only into memory: its pages are read from the page cache as they are
// touched, without a system call each, and count only once touched. Where files cannot be mapped
// (the browser build), or the file cannot be opened, it holds nothing.
#include <cstddef>
#include <string>

namespace rt {

class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return m_data; }
    size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace rt
