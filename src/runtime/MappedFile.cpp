/*
 * Maps a non-empty regular file in the constructor and unmaps it in the destructor; when a step
 * fails the object stays empty.
 */
#include "MappedFile.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define QZ_MAPS_FILES 1
#endif

namespace rt {

MappedFile::MappedFile([[maybe_unused]] const std::string& path)
{
#if defined(QZ_MAPS_FILES)
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // mmap refuses a length of zero, so an empty file ends up like one that could not be opened.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            m_data = mapped;
            m_size = size_t(st.st_size);
        }
    }
    ::close(fd);
#endif
}

MappedFile::~MappedFile()
{
#if defined(QZ_MAPS_FILES)
    if (m_data)
        ::munmap(m_data, m_size);
#endif
}

} // namespace rt
