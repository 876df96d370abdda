// The HTML subset of text fields. Any text gives styled runs whose text is no longer than the
// markup it came from, and valid UTF-8 in gives valid UTF-8 out.
#include "FuzzCheck.h"

#include "runtime/TextHtml.h"
#include "runtime/Utf8.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view html = qzfuzz::textOf(data, size);
    std::vector<rt::TextRun> runs = rt::parseTextHtml(html);
    const bool validIn = rt::replaceInvalidUtf8(html) == html;
    size_t bytes = 0;
    for (const auto& run : runs) {
        FUZZ_CHECK(!run.text.empty(), "an empty run");
        FUZZ_CHECK(!validIn || rt::replaceInvalidUtf8(run.text) == run.text, "valid UTF-8 came out broken");
        bytes += run.text.size();
    }
    FUZZ_CHECK(bytes <= size, "the runs hold more text than the markup");
    return 0;
}
