/*
 * Turns an address into the form the system's opener may get, or into nothing. outsideAddress
 * trims it, splits it at the first colon and chooses by the scheme: webAddress encodes hierarchy,
 * query and fragment separately, while mailAddress rebuilds the query from the permitted fields.
 * Both pass their text through encodePart, each with the list of characters that may stay plain in
 * that part.
 */
#include "OutsideAddress.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace rt {

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isUnreserved(char c)
{
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Percent-encodes every byte of `part` except the unreserved ones, those in `keep`, and '%' where
// it starts a valid escape.
std::string encodePart(std::string_view part, std::string_view keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(part.size());
    for (size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        // A '%' needs two hex digits after it: "%2F" passes unchanged, while "5%" becomes "5%25".
        // Without this test valid escapes would be encoded twice.
        bool escape = c == '%' && i + 2 < part.size() && isHexDigit(part[i + 1]) && isHexDigit(part[i + 2]);
        if (isUnreserved(c) || keep.find(c) != std::string_view::npos || escape) {
            out += c;
        } else {
            // Unsigned, so that a byte beyond ASCII still gives table indices from 0 to 15: 0xC3
            // becomes "%C3".
            auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string webAddress(std::string_view scheme, std::string_view rest)
{
    // rest: "//authority/path?query#fragment"
    size_t fragmentAt = rest.find('#');
    // The fragment is cut off before the query is sought, because a '?' after the '#' belongs to
    // the fragment.
    std::string_view fragment = fragmentAt == std::string_view::npos ? std::string_view() : rest.substr(fragmentAt + 1);
    std::string_view beforeFragment = rest.substr(0, fragmentAt);
    size_t queryAt = beforeFragment.find('?');
    std::string_view query = queryAt == std::string_view::npos ? std::string_view() : beforeFragment.substr(queryAt + 1);
    std::string_view hierarchy = beforeFragment.substr(0, queryAt);
    std::string out = std::string(scheme) + ":" + encodePart(hierarchy, ":/[]@,+=");
    // Tests the position rather than the text, so a bare '?' at the end is kept.
    if (queryAt != std::string_view::npos)
        out += "?" + encodePart(query, ":/?@&=+,");
    if (fragmentAt != std::string_view::npos)
        out += "#" + encodePart(fragment, ":/?@&=+,");
    return out;
}

std::string mailAddress(std::string_view rest)
{
    size_t queryAt = rest.find('?');
    std::string out = "mailto:" + encodePart(rest.substr(0, queryAt), "@,");
    if (queryAt == std::string_view::npos)
        return out;
    std::string_view query = rest.substr(queryAt + 1);
    std::vector<std::string> kept;
    // For "a=1&b" the fields start at 0 and 4, and the next start, 6, is past the size of 5 and
    // ends the loop. An empty query gives one empty field, which matches no name.
    for (size_t start = 0; start <= query.size();) {
        size_t end = std::min(query.find('&', start), query.size());
        std::string_view field = query.substr(start, end - start);
        size_t eq = field.find('=');
        std::string name = lowerAscii(field.substr(0, eq));
        // A name without '=' is dropped: eq is npos there, and eq + 1 would wrap to 0. A further
        // '=' in the value is encoded as "%3D".
        if ((name == "subject" || name == "body") && eq != std::string_view::npos)
            kept.push_back(name + "=" + encodePart(field.substr(eq + 1), ":/?@,"));
        start = end + 1;
    }
    for (size_t i = 0; i < kept.size(); ++i)
        out += (i == 0 ? "?" : "&") + kept[i];
    return out;
}

} // namespace

std::optional<std::string> outsideAddress(std::string_view address)
{
    address = trimmed(address);
    size_t colon = address.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string scheme = lowerAscii(address.substr(0, colon));
    std::string_view rest = address.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/')
            return std::nullopt;
        // The host is not encoded but judged: one with a space or a quote in it names no host.
        std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        bool plainHost = std::all_of(authority.begin(), authority.end(),
            [](char c) { return isUnreserved(c) || c == '%' || c == ':' || c == '@' || c == '[' || c == ']'; });
        if (!plainHost)
            return std::nullopt;
        return webAddress(scheme, rest);
    }
    if (scheme == "mailto" && !rest.empty())
        return mailAddress(rest);
    // Other schemes, such as "file", and a "mailto:" with nothing after it end here.
    return std::nullopt;
}

} // namespace rt
