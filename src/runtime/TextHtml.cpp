/*
 * Turns the small HTML subset into styled text runs. One left-to-right pass collects plain
 * characters and decoded entities in a buffer and hands them to a builder whenever a tag begins,
 * so text gets the style in force before that tag. The builder holds the bold depth, the colour
 * stack and a paragraph break still owed, and starts a new run only when the style changes.
 * Unknown tags vanish while the text between them stays.
 */
#include "TextHtml.h"

#include "AsciiCase.h"
#include "HexColour.h"
#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace rt {

namespace {

// The value of attribute `name` in a tag's inside ("font color='#ff0000' size=3"), quoted or not.
std::optional<std::string> attribute(std::string_view tag, std::string_view name)
{
    // The search runs on a lowercased copy, so `name` must be lowercase; values are cut from the
    // original tag at the same offsets and keep their case.
    std::string low = lowerAscii(tag);
    size_t at = 0;
    while ((at = low.find(name, at)) != std::string::npos) {
        size_t after = at + name.size();
        // Whitespace must come before the name, so asking for "color" skips "bgcolor=".
        bool wordStart = at > 0 && std::isspace(static_cast<unsigned char>(low[at - 1]));
        size_t eq = after;
        while (eq < low.size() && low[eq] == ' ')
            ++eq;
        if (!wordStart || eq >= low.size() || low[eq] != '=') {
            at = after;
            continue;
        }
        size_t v = eq + 1;
        while (v < tag.size() && tag[v] == ' ')
            ++v;
        if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) {
            // Without a closing quote, the value runs to the end of the tag.
            size_t end = tag.find(tag[v], v + 1);
            return std::string(tag.substr(v + 1, end == std::string_view::npos ? std::string_view::npos : end - v - 1));
        }
        size_t end = v;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '/')
            ++end;
        return std::string(tag.substr(v, end - v));
    }
    return std::nullopt;
}

std::optional<uint32_t> parseColor(std::string_view value)
{
    if (!value.empty() && value[0] == '#')
        value.remove_prefix(1);
    // Short form doubles each digit: "#f00" becomes "ff0000", which the second call takes as six
    // digits.
    if (value.size() == 3) {
        std::string wide;
        for (char c : value)
            wide += std::string(2, c);
        return parseColor(wide);
    }
    if (value.size() != 6)
        return std::nullopt;
    return hexColour(value);
}

// Decodes the entity at html[at] == '&'; returns its length, 0 when it is not one we know.
size_t decodeEntity(std::string_view html, size_t at, std::string& out)
{
    size_t semi = html.find(';', at);
    // Limits a name to nine characters, so a plain '&' with a distant ';' stays text.
    if (semi == std::string_view::npos || semi - at > 10)
        return 0;
    std::string_view name = html.substr(at + 1, semi - at - 1);
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        { "amp", "&" }, { "lt", "<" }, { "gt", ">" }, { "quot", "\"" }, { "apos", "'" }, { "nbsp", "\xC2\xA0" },
    };
    for (auto& [entity, text] : kNamed) {
        if (name == entity) {
            out += text;
            return semi - at + 1;
        }
    }
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t cp = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The whole of the digits must parse: "&#12a;" or a number too large for 32 bits returns
        // 0. "&#x41;" appends "A" and returns 6.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            return 0;
        appendUtf8(out, cp);
        return semi - at + 1;
    }
    return 0;
}

class RunBuilder {
public:
    void text(std::string_view s)
    {
        if (s.empty())
            return;
        // An owed paragraph break goes out before the new text. Empty text returned earlier, so it
        // can't use the break up.
        flushBreak();
        TextRun style { {}, m_colors.empty() ? 0 : m_colors.back().value_or(0), m_bold > 0,
            !m_colors.empty() && m_colors.back().has_value() };
        if (m_runs.empty() || !sameStyle(m_runs.back(), style))
            m_runs.push_back(style);
        m_runs.back().text += s;
        m_last = s.back();
    }
    void lineBreak()
    {
        flushBreak();
        text("\n");
    }
    void openParagraph()
    {
        // The break added here replaces the one owed by a preceding </p>: "<p>a</p><p>b</p>" gives
        // "a\nb", with no blank line.
        m_pendingBreak = false;
        if (m_last != 0 && m_last != '\n')
            text("\n");
    }
    // A paragraph's end breaks the line only when something follows it.
    void closeParagraph() { m_pendingBreak = true; }
    // Counts nesting, so the inner </b> of two leaves text bold; a stray </b> stays at zero.
    void bold(bool on) { m_bold = std::max(0, m_bold + (on ? 1 : -1)); }
    void pushColor(std::optional<uint32_t> c)
    {
        // A font tag without a colour keeps the colour around it.
        if (!c && !m_colors.empty())
            c = m_colors.back();
        // Pushes even when there is no colour, so that each </font> removes its own tag's entry.
        m_colors.push_back(c);
    }
    void popColor()
    {
        if (!m_colors.empty())
            m_colors.pop_back();
    }
    std::vector<TextRun> take() { return std::move(m_runs); }

private:
    static bool sameStyle(const TextRun& a, const TextRun& b)
    {
        // Colours count only when both runs set one; otherwise both take the field's colour.
        return a.bold == b.bold && a.hasColor == b.hasColor && (!a.hasColor || a.color == b.color);
    }
    void flushBreak()
    {
        if (!m_pendingBreak)
            return;
        // Must be cleared before text(), which calls back here and would otherwise recurse without
        // end.
        m_pendingBreak = false;
        text("\n");
    }

    std::vector<TextRun> m_runs;
    std::vector<std::optional<uint32_t>> m_colors;
    int m_bold = 0;
    bool m_pendingBreak = false;
    // Last byte written, 0 while nothing has been, so an opening <p> adds no leading line break.
    char m_last = 0;
};

} // namespace

std::vector<TextRun> parseTextHtml(std::string_view html)
{
    RunBuilder out;
    std::string pending;
    auto flushText = [&] {
        out.text(pending);
        pending.clear();
    };
    // A '<' after the last '>' starts no tag: knowing where that is keeps a text of many '<'
    // without a '>' linear instead of searching to its end from each of them.
    const size_t lastClose = html.rfind('>');
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '&') {
            // Decoded characters go straight to the buffer, so "&lt;b&gt;" shows as "<b>" and is
            // never read as a tag. An unknown entity falls through and its '&' is kept literally.
            if (size_t n = decodeEntity(html, i, pending)) {
                i += n;
                continue;
            }
        }
        size_t close = c == '<' && lastClose != std::string_view::npos && i < lastClose ? html.find('>', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            pending += c;
            ++i;
            continue;
        }
        flushText();
        std::string_view inside = html.substr(i + 1, close - i - 1);
        i = close + 1;
        bool closing = !inside.empty() && inside[0] == '/';
        if (closing)
            inside.remove_prefix(1);
        // The name ends at the first character that is no letter or digit, so "<br/>" and "<br />"
        // both give "br".
        size_t nameEnd = 0;
        while (nameEnd < inside.size() && std::isalnum(static_cast<unsigned char>(inside[nameEnd])))
            ++nameEnd;
        std::string name = lowerAscii(inside.substr(0, nameEnd));
        if (name == "br") {
            out.lineBreak();
        } else if (name == "p") {
            closing ? out.closeParagraph() : out.openParagraph();
        } else if (name == "b") {
            out.bold(!closing);
        } else if (name == "font") {
            if (closing) {
                out.popColor();
            } else {
                auto value = attribute(inside, "color");
                out.pushColor(value ? parseColor(*value) : std::nullopt);
            }
        }
    }
    flushText();
    return out.take();
}

} // namespace rt
