/*
 * Writes each line to standard error, then hands it to the registered sinks in order of id.
 */
#include "Log.h"

#include <cstdio>
#include <map>

namespace rt {

namespace {
std::map<int, std::function<void(std::string_view)>>& sinks()
{
    static std::map<int, std::function<void(std::string_view)>> s;
    return s;
}
int g_nextSink = 1;
} // namespace

void devLog(std::string_view line)
{
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    std::fflush(stderr);
    for (auto& [id, sink] : sinks())
        sink(line);
}

int addLogSink(std::function<void(std::string_view)> sink)
{
    int id = g_nextSink++;
    sinks()[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) { sinks().erase(id); }

} // namespace rt
