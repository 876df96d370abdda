#include "Utf8.h"

namespace rt {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// Length of the well-formed sequence that starts at `at`, or 0 when it is ill-formed. `prefix`
// receives how many bytes belong to the ill-formed subpart so they are replaced together.
size_t wellFormedLength(std::string_view bytes, size_t at, size_t& prefix)
{
    auto lead = static_cast<unsigned char>(bytes[at]);
    size_t length = 0;
    // The second byte's range is narrower after some leads: that is what rules out overlong
    // forms, surrogates and code points above U+10FFFF.
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        prefix = 1;
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= bytes.size()) {
            prefix = i;
            return 0;
        }
        auto byte = static_cast<unsigned char>(bytes[at + i]);
        bool fits = i == 1 ? (byte >= secondLow && byte <= secondHigh) : isContinuation(byte);
        if (!fits) {
            prefix = i;
            return 0;
        }
    }
    return length;
}

} // namespace

std::string replaceInvalidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            out.push_back(bytes[at++]);
            continue;
        }
        size_t prefix = 0;
        if (size_t length = wellFormedLength(bytes, at, prefix)) {
            out.append(bytes.substr(at, length));
            at += length;
        } else {
            out.append(kReplacement);
            at += prefix;
        }
    }
    return out;
}

} // namespace rt
