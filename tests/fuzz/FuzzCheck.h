#pragma once
// What the fuzz targets share: the libFuzzer entry point and a check that stops the run.
//
// A failed check aborts, which libFuzzer reports as a finding (with the input saved) and which
// fails the corpus replay under CTest.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qzfuzz {

[[noreturn]] inline void fail(const char* condition, const char* file, int line, std::string_view why)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s: %.*s\n", file, line, condition, int(why.size()), why.data());
    std::abort();
}

inline std::string_view textOf(const uint8_t* data, size_t size) { return { reinterpret_cast<const char*>(data), size }; }

} // namespace qzfuzz

#define FUZZ_CHECK(condition, why)                                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::qzfuzz::fail(#condition, __FILE__, __LINE__, why);                                                       \
    } while (false)
