/*
 * Edits the root tag as plain text, without an XML parser. The tag's attributes are cut out, those
 * that decide size and fit are dropped, and new ones are put in front before the untouched rest of
 * the markup is joined on again.
 */
#include "SvgStretch.h"

#include <array>
#include <cctype>

namespace rt {

namespace {

// Removes the attribute `name="..."` (or '...') from the tag text, if present.
void dropAttribute(std::string& tag, std::string_view name)
{
    // The search goes on past partial matches: in `stroke-width` the name follows '-', not white
    // space, so that attribute stays.
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        // A whole attribute name: preceded by white space, followed by optional space and '='.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])))
            continue;
        size_t eq = tag.find_first_not_of(" \t\r\n", at + name.size());
        if (eq == std::string::npos || tag[eq] != '=')
            continue;
        size_t open = tag.find_first_not_of(" \t\r\n", eq + 1);
        if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\''))
            return;
        size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos)
            return;
        // The white space before the name goes too: in ` width="10" viewBox=...` positions 0 to 10
        // are erased, and viewBox keeps its own leading space.
        tag.erase(at - 1, close + 1 - (at - 1));
        return;
    }
}

} // namespace

std::optional<std::string> stretchedSvg(std::string_view markup, int width, int height)
{
    size_t start = markup.find("<svg");
    if (start == std::string_view::npos || start + 4 >= markup.size() || !std::isspace(static_cast<unsigned char>(markup[start + 4])))
        return std::nullopt;
    size_t end = markup.find('>', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string tag(markup.substr(start + 4, end - (start + 4))); // the attributes, with any '/'
    if (tag.find("viewBox") == std::string::npos)
        return std::nullopt;
    // The old values have to go first, since an element that repeats an attribute is not
    // well-formed XML.
    for (std::string_view name : std::array<std::string_view, 3> { "width", "height", "preserveAspectRatio" })
        dropAttribute(tag, name);
    std::string out;
    out.reserve(markup.size() + 64);
    out.append(markup.substr(0, start + 4));
    out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" preserveAspectRatio=\"none\"";
    out += tag;
    out.append(markup.substr(end));
    return out;
}

} // namespace rt
