/*
 * Writes frame timings as CSV: open creates the file and its header, add appends a row, and the
 * destructor closes it.
 */
#include "FrameTimes.h"

#include <cerrno>
#include <cstring>

namespace desktop {

FrameTimes::~FrameTimes()
{
    if (m_file)
        std::fclose(m_file);
}

std::string FrameTimes::open(const std::string& path)
{
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file)
        return path + ": " + std::strerror(errno);
    std::fputs("frame,screen,drawn,tick_ms,draw_ms,present_ms\n", m_file);
    return "";
}

void FrameTimes::add(int frame, const std::string& screen, bool drawn, double tickMs, double drawMs, double presentMs)
{
    // Without a successful open, m_file is null and the row is dropped.
    if (m_file)
        std::fprintf(m_file, "%d,%s,%d,%.4f,%.4f,%.4f\n", frame, screen.c_str(), drawn ? 1 : 0, tickMs, drawMs, presentMs);
}

} // namespace desktop
