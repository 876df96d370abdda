#include "StoredXml.h"

#include "runtime/Utf8.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qz {

namespace {

bool startsWith(std::string_view text, size_t at, std::string_view prefix) { return text.substr(at, prefix.size()) == prefix; }

// The end of the start tag that opens at `at`, quoted attribute values skipped; npos when the
// text ends first.
size_t startTagEnd(std::string_view text, size_t at)
{
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

bool isNameChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The code point of a numeric reference's digits; none when there are no digits or one is not a
// digit. Values past U+10FFFF stop growing, so no number of digits can wrap round.
std::optional<char32_t> referencedCodePoint(std::string_view digits, bool hex)
{
    if (digits.empty())
        return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9'   ? c - '0'
            : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        if (d < 0)
            return std::nullopt;
        if (value <= 0x10FFFF)
            value = value * (hex ? 16 : 10) + char32_t(d);
    }
    return value;
}

} // namespace

std::string xmlNestingProblem(std::string_view text, int maxDepth)
{
    int depth = 0;
    size_t at = 0;
    // Each construct ends where the parser would end it. One the text never ends is left alone:
    // the parser refuses the text for it.
    auto skipPast = [&](size_t from, std::string_view end) {
        size_t found = text.find(end, from);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (startsWith(text, at, "<!--")) {
            skipPast(at + 4, "-->");
        } else if (startsWith(text, at, "<![CDATA[")) {
            skipPast(at + 9, "]]>");
        } else if (startsWith(text, at, "<!")) {
            return "the text has a document type declaration";
        } else if (startsWith(text, at, "<?")) {
            skipPast(at + 2, "?>");
        } else if (startsWith(text, at, "</")) {
            depth = depth > 0 ? depth - 1 : 0;
            at += 2;
        } else {
            size_t end = startTagEnd(text, at);
            if (end == std::string_view::npos)
                return {};
            // An empty element stands one level down too; it only opens nothing after it.
            if (depth + 1 > maxDepth)
                return "elements are nested deeper than " + std::to_string(maxDepth) + " levels";
            bool empty = text[end - 1] == '/';
            if (!empty)
                ++depth;
            at = end + 1;
        }
    }
    return {};
}

std::string decodeXmlReferences(std::string_view text, bool elementText)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "apos", '\'' }, { "quot", '"' },
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A reference is '&', a name (or '#' and digits) and ';'. Looking no further than the
        // name keeps the decoding linear however many '&' the text has.
        size_t end = i + 1;
        if (text[i] == '&') {
            if (end < text.size() && text[end] == '#')
                ++end;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
        }
        if (text[i] != '&' || end >= text.size() || text[end] != ';') {
            out += text[i++];
            continue;
        }
        std::string_view name = text.substr(i + 1, end - i - 1);
        bool decoded = false;
        for (const auto& [entity, c] : kEntities) {
            if (name == entity) {
                out += c;
                decoded = true;
            }
        }
        if (!decoded && name.size() >= 2 && name[0] == '#') {
            bool hex = name[1] == 'x';
            if (std::optional<char32_t> cp = referencedCodePoint(name.substr(hex ? 2 : 1), hex)) {
                // NUL is no character either; appendUtf8 turns surrogates and values past U+10FFFF
                // into U+FFFD.
                char32_t c = *cp == 0 ? 0xFFFD : elementText && *cp == '\r' ? '\n' : *cp;
                rt::appendUtf8(out, c);
                decoded = true;
            }
        }
        if (decoded)
            i = end + 1;
        else
            out += text[i++];
    }
    return out;
}

std::string loadStoredXml(pugi::xml_document& doc, const std::string& text, int maxDepth)
{
    doc.reset();
    // The parser reads up to the first NUL; the nesting is judged on the same text.
    std::string_view parsed(text.c_str());
    if (std::string problem = xmlNestingProblem(parsed, maxDepth); !problem.empty())
        return problem;
    constexpr unsigned kOptions = pugi::parse_default & ~pugi::parse_escapes;
    pugi::xml_parse_result result = doc.load_string(text.c_str(), kOptions);
    if (!result) {
        doc.reset();
        return std::string(result.description()) + " at offset " + std::to_string(result.offset);
    }
    // Depth is bounded, so a walk with a stack of its own is short; it still stays iterative.
    std::vector<pugi::xml_node> pending { doc };
    std::vector<std::string_view> names;
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        // The parser keeps an attribute given twice, and saving writes both again, which is not
        // well-formed XML: such a file is as unreadable as any other that is not.
        names.clear();
        for (pugi::xml_attribute a : node.attributes())
            names.emplace_back(a.name());
        std::sort(names.begin(), names.end());
        if (auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
            std::string problem = "the element " + std::string(node.name()) + " has the attribute " + std::string(*twice) + " twice";
            doc.reset();
            return problem;
        }
        for (pugi::xml_attribute a : node.attributes())
            a.set_value(decodeXmlReferences(a.value()).c_str());
        if (node.type() == pugi::node_pcdata)
            node.set_value(decodeXmlReferences(node.value(), true).c_str());
        for (pugi::xml_node child : node.children())
            pending.push_back(child);
    }
    return {};
}

} // namespace qz
