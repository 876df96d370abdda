/*
 * Appends a request's query pairs, percent-encoded and joined by '&', to the address the request
 * carries, ahead of any fragment. The address itself is copied as it stands, so characters in it
 * that need escaping must be escaped already.
 */
#include "Http.h"

namespace rt {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

} // namespace

std::string percentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Converted first because char may be signed, and a negative value would give a negative
        // index into kHex. Byte 0xE9 yields indexes 14 and 9, hence "%E9".
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::string buildRequestUrl(const HttpRequest& request)
{
    if (request.query.empty())
        return request.url;
    // The query belongs before a fragment, which never reaches the server.
    size_t fragmentAt = request.url.find('#');
    std::string_view base(request.url);
    std::string_view fragment;
    if (fragmentAt != std::string::npos) {
        fragment = base.substr(fragmentAt);
        base = base.substr(0, fragmentAt);
    }
    std::string url(base);
    // With the pair y=2, "/a" becomes "/a?y=2", "/a?x=1" becomes "/a?x=1&y=2", and "/a?" gets no
    // extra separator.
    if (url.find('?') == std::string::npos)
        url.push_back('?');
    else if (url.back() != '?' && url.back() != '&')
        url.push_back('&');
    bool first = true;
    for (const auto& [name, value] : request.query) {
        if (!first)
            url.push_back('&');
        first = false;
        url += percentEncode(name);
        url.push_back('=');
        url += percentEncode(value);
    }
    url.append(fragment);
    return url;
}

} // namespace rt
