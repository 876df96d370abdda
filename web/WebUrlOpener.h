#pragma once
// Opens http, https and mailto addresses in a new tab of the browser, without giving the new page
// a handle on this one; other schemes are refused.
#include "runtime/PlatformServices.h"

namespace web {

class WebUrlOpener final : public rt::UrlOpener {
public:
    bool open(const std::string& url) override;
};

} // namespace web
