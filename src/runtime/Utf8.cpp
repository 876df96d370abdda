/*
 * Turns raw bytes into valid UTF-8 and converts between UTF-8 and code points. replaceInvalidUtf8
 * copies ASCII directly and asks wellFormedLength about any other byte, which answers with a
 * length to copy or a count of bytes to replace. decodeUtf8 sends its input through that repair
 * before its unchecked bit arithmetic, while encodeUtf8 relies on appendUtf8 to put U+FFFD in
 * place of values that have no encoding. The functions share no state.
 */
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
        // E0 9F BF would spell U+07FF, which fits in two bytes, so after E0 the second byte starts
        // at A0.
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
        // Stray continuation bytes, C0, C1 and F5 to FF end here. ASCII would too, so the caller
        // must take it out first.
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
            // The byte that does not fit is left out of the count and is examined again as a
            // possible lead: E2 82 41 gives one U+FFFD for two bytes, then 'A'.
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
            // The prefix is at least 1 on every failure, so the loop always advances.
            at += prefix;
        }
    }
    return out;
}

} // namespace rt

namespace rt {

void appendUtf8(std::string& out, char32_t cp)
{
    // The substitute then takes the three-byte branch below like any other value.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::u32string decodeUtf8(std::string_view text)
{
    // Repair first, so the decoding below only meets well-formed sequences.
    std::string valid = replaceInvalidUtf8(text);
    std::u32string out;
    out.reserve(valid.size());
    for (size_t i = 0; i < valid.size();) {
        unsigned char c = static_cast<unsigned char>(valid[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // The mask keeps the lead's payload bits, 0x0F for three bytes: E2 82 AC gives 2, then
        // 0x82, then 0x20AC.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(valid[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

std::string encodeUtf8(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints)
        appendUtf8(out, cp);
    return out;
}

} // namespace rt
