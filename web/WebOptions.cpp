/*
 * Turns the page's JSON text into a WebOptions, starting from the defaults and overwriting a field
 * only when its key holds the expected type.
 */
#include "WebOptions.h"

#include <nlohmann/json.hpp>

namespace web {

WebOptions parseWebOptions(const std::string& text)
{
    WebOptions options;
    // With exceptions off, broken text parses to a discarded value, which is no object, so the
    // defaults come back.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return options;
    auto stringOf = [&](const char* name, std::string& into) {
        if (auto it = json.find(name); it != json.end() && it->is_string())
            into = it->get<std::string>();
    };
    auto flagOf = [&](const char* name, bool& into) {
        if (auto it = json.find(name); it != json.end() && it->is_boolean())
            into = it->get<bool>();
    };
    // Accepts 1 to 999999, which fits an int; 0, 2.5 or "3" leave level at 0.
    if (auto it = json.find("level"); it != json.end() && it->is_number_integer() && it->get<int64_t>() > 0
        && it->get<int64_t>() < 1000000)
        options.level = int(it->get<int64_t>());
    // A negative seed such as -1 is not unsigned, so seed stays empty.
    if (auto it = json.find("seed"); it != json.end() && it->is_number_unsigned())
        options.seed = it->get<uint64_t>();
    stringOf("locale", options.locale);
    stringOf("masterUrl", options.masterUrl);
    stringOf("researchUrl", options.researchUrl);
    stringOf("analyticsUrl", options.analyticsUrl);
    stringOf("platform", options.platform);
    stringOf("browser", options.browser);
    flagOf("autoplay", options.autoplay);
    flagOf("fast", options.fast);
    flagOf("localRecorder", options.localRecorder);
    return options;
}

} // namespace web
