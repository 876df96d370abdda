// One atomic save of a state-sized file: temporary, write, fsync, rename, directory fsync. The
// app saves on the main thread, so this is time a frame may lose.
#include "runtime/Storage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_WriteAtomic50KB(benchmark::State& state)
{
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "qz-storage-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temporary directory");
        return;
    }
    rt::Storage storage(dir);
    std::string contents;
    while (contents.size() < 50 * 1024)
        contents += "<level id=\"" + std::to_string(contents.size()) + "\" stars=\"3\" best=\"12.5\"/>\n";
    for (auto _ : state) {
        if (!storage.writeAtomic("user.xml", contents)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(contents.size()));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_WriteAtomic50KB)->Unit(benchmark::kMicrosecond);

} // namespace
