// The toolbox file read at start. Whatever it holds, the start goes on with a toolbox of at most
// two levels (the file's, or the defaults with the file kept aside), writes valid UTF-8 JSON of
// at most a small multiple of what it read, and the next start reads the same toolbox back.
#include "FuzzAppState.h"
#include "FuzzCheck.h"

#include "runtime/Utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

bool isValidUtf8(const std::string& text) { return rt::replaceInvalidUtf8(text) == text; }

// Levels of arrays and objects, without recursing: at most one level inside the top is allowed.
bool atMostTwoLevels(const nlohmann::json& value)
{
    if (!value.is_structured())
        return true;
    for (const auto& inner : value)
        if (inner.is_structured() && std::any_of(inner.begin(), inner.end(), [](const auto& v) { return v.is_structured(); }))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qzfuzz::AppStateBench bench;
    const std::string file = "userdata_toolbox_en_.json";
    bench.clear();
    bench.write(file, qzfuzz::textOf(data, size));

    auto first = bench.start();
    FUZZ_CHECK(first->toolbox.is_object(), "the toolbox is an object");
    FUZZ_CHECK(atMostTwoLevels(first->toolbox), "a toolbox deeper than its format");
    const std::string written = bench.read(file);
    FUZZ_CHECK(written.size() <= 8 * size + 256, "wrote far more than it read");
    FUZZ_CHECK(isValidUtf8(written), "wrote bytes that are not UTF-8");
    FUZZ_CHECK(nlohmann::json::parse(written, nullptr, false) == first->toolbox, "the file written is not the toolbox");
    for (const auto& text : first->toolboxStatements())
        FUZZ_CHECK(isValidUtf8(text), "a statement that is not UTF-8");

    auto second = bench.start();
    FUZZ_CHECK(second->toolbox == first->toolbox, "the toolbox read back differs from the one written");
    return 0;
}
