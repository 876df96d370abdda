#pragma once
// UTF-8 repair for text that arrives from outside (network bodies, files): every ill-formed
// sequence becomes U+FFFD, so the text layer only ever sees valid UTF-8.
#include <string>
#include <string_view>

namespace rt {

// Replaces each maximal ill-formed subpart (overlong forms, surrogates, code points above
// U+10FFFF, stray or truncated sequences) with one U+FFFD, as browsers do.
std::string replaceInvalidUtf8(std::string_view bytes);

// Appends one code point; surrogates and values above U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);
// The code points of a text (ill-formed bytes become U+FFFD) and back.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);

} // namespace rt
