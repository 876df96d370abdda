#include "Options.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>

namespace desktop {

namespace {

constexpr int kMaxSide = 16384;

bool parseInt(std::string_view text, int& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc {} && end == text.data() + text.size();
}

bool parseSize(std::string_view text, int& w, int& h)
{
    size_t x = text.find('x');
    return x != std::string_view::npos && parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h)
        && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

bool isLocaleName(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    return true;
}

bool isHttpUrl(std::string_view text)
{
    return (text.starts_with("http://") && text.size() > 7) || (text.starts_with("https://") && text.size() > 8);
}

// Applies an option's value; returns an error text, empty when the value is good.
using ValueSetter = std::function<std::string(Options&, const std::string&)>;

const std::map<std::string, ValueSetter, std::less<>>& valueOptions()
{
    static const std::map<std::string, ValueSetter, std::less<>> table {
        { "--size", [](Options& o, const std::string& v) {
             return parseSize(v, o.width, o.height) ? "" : "expects WIDTHxHEIGHT in pixels, e.g. 540x960";
         } },
        { "--data-dir", [](Options& o, const std::string& v) {
             o.dataDir = v;
             return v.empty() ? "expects a directory" : "";
         } },
        { "--master-url", [](Options& o, const std::string& v) {
             o.masterUrl = v;
             return isHttpUrl(v) ? "" : "expects an http:// or https:// address";
         } },
        { "--locale", [](Options& o, const std::string& v) {
             o.locale = v;
             return isLocaleName(v) ? "" : "expects a locale name such as en_US or he-IL";
         } },
        { "--frames", [](Options& o, const std::string& v) {
             return parseInt(v, o.frames) && o.frames > 0 ? "" : "expects a whole number of frames above 0";
         } },
        { "--screenshot", [](Options& o, const std::string& v) {
             o.screenshot = v;
             return v.empty() ? "expects a file name" : "";
         } },
    };
    return table;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--headless" || name == "--help" || name == "-h") {
            if (value)
                return { std::nullopt, "qz: option " + name + " takes no value" };
            (name == "--headless" ? options.headless : options.help) = true;
            continue;
        }
        auto it = valueOptions().find(name);
        if (it == valueOptions().end())
            return { std::nullopt, "qz: unknown option '" + args[i] + "' (see --help)" };
        if (!value) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return { std::nullopt, "qz: option " + name + " needs a value (see --help)" };
            value = args[++i];
        }
        if (std::string error = it->second(options, *value); !error.empty())
            return { std::nullopt, "qz: bad value '" + *value + "' for " + name + ": " + error };
    }
    return { options, {} };
}

std::string usageText()
{
    return "Usage: qz_desktop [options]\n"
           "  --size WxH         window and stage size in pixels (default 540x960)\n"
           "  --data-dir DIR     directory of the user's data (default: the platform's app directory)\n"
           "  --master-url URL   master table to load content from\n"
           "  --locale NAME      locale to report instead of the system's, e.g. he_IL\n"
           "  --frames N         run N frames at 60 a second, then quit\n"
           "  --screenshot FILE  save the last frame as a PNG file on exit\n"
           "  --headless         draw offscreen with the software renderer (no display needed)\n"
           "  --help             show this text\n";
}

} // namespace desktop
