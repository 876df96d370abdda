#pragma once
// Collects developer log lines (the debug console writes there too) while it lives.
#include "runtime/Log.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qztest {

class LogCapture {
public:
    LogCapture()
        : m_id(rt::addLogSink([this](std::string_view line) {
            lines.emplace_back(line);
            fromAnotherThread |= std::this_thread::get_id() != m_thread;
            if (onLine)
                onLine(line);
        }))
    {
    }
    ~LogCapture() { rt::removeLogSink(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether some line is exactly `line`.
    bool has(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Whether some line holds `part` anywhere.
    bool mentions(std::string_view part) const { return count(part) > 0; }
    // How many lines hold `part` anywhere.
    size_t count(std::string_view part) const
    {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    size_t countStartingWith(std::string_view prefix) const
    {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
    }

    std::vector<std::string> lines;
    std::function<void(std::string_view)> onLine; // called with every line as it arrives
    // Whether some line reached the log on a thread other than the one that made the capture.
    bool fromAnotherThread = false;

private:
    std::thread::id m_thread = std::this_thread::get_id();
    int m_id;
};

} // namespace qztest
