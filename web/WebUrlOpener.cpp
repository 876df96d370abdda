#include "WebUrlOpener.h"

#include "runtime/Log.h"

#include <emscripten.h>

namespace web {

namespace {
// clang-format off
EM_JS(int, qzOpenInNewTab, (const char* url), {
    var opened = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    // With noopener the browser returns null even when the tab opened.
    return 1;
});
// clang-format on
} // namespace

bool WebUrlOpener::open(const std::string& url)
{
    if (!rt::isOpenableUrl(url)) {
        rt::devLog("links: refused to open " + url + " (only http, https and mailto addresses open)");
        return false;
    }
    return qzOpenInNewTab(url.c_str()) != 0;
}

} // namespace web
