#pragma once
// The developer log: plain text lines on standard error, never shown to the user. Other sinks (the
// on-screen debug console, tests) may listen to it.
#include <functional>
#include <string_view>

namespace rt {

void devLog(std::string_view line);

// Extra sink for developer log lines; returns an id for removeLogSink.
int addLogSink(std::function<void(std::string_view)> sink);
void removeLogSink(int id);

} // namespace rt
