#pragma once
// Reading the user-data XML file as hostile input. The file lives in the app's private directory,
// but a damaged or planted file must not take the app down or make it write far more than it read.
//
//   - Nesting is bounded before any tree is built: the app's own document is three levels deep
//     (appdata, hiscores, score), and a deeper text is refused as unreadable. An indented save
//     grows with the square of the depth, so a deep file would otherwise come back many times its
//     size at every write.
//   - Character references are decoded here, not by the XML parser, which wraps large numbers
//     round and writes surrogates and code points past U+10FFFF as bytes that are not UTF-8.
//     Each reference to a code point that is not a character (NUL, a surrogate, beyond U+10FFFF)
//     becomes one U+FFFD at reading, so what is written back reads back the same.
//   - An element with the same attribute twice is refused: the parser accepts it, and the save
//     would write it back still doubled, which no XML reader accepts.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace qz {

inline constexpr int kUserDataMaxDepth = 3;

// Why a text cannot be a document of at most `maxDepth` levels of elements, or empty when it may
// be one. Counts tags the way the parser meets them (comments, CDATA sections, processing
// instructions and quoted attribute values hide theirs) and stops at the first level too many.
// A document type declaration is refused outright: the user file never has one.
std::string xmlNestingProblem(std::string_view text, int maxDepth);

// The predefined entities and numeric character references of `text` decoded; an '&' that starts
// neither stays as written. In element text (`elementText`) a decoded carriage return becomes a
// line feed, since the next read would make it one anyway.
std::string decodeXmlReferences(std::string_view text, bool elementText = false);

// Parses the user-data text into `doc` under the rules above. Returns an error text for the
// developer log, empty on success.
std::string loadStoredXml(pugi::xml_document& doc, const std::string& text, int maxDepth = kUserDataMaxDepth);

} // namespace qz
