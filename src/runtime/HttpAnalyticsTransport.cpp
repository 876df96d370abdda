#include "Http.h"
#include "Log.h"
#include "PlatformServices.h"

namespace rt {

void HttpAnalyticsTransport::send(const std::string& endpoint, const std::string& payload)
{
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.body = payload;
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // Without an owner: a hit that was handed on should still be delivered when its screen leaves.
    m_http.send(std::move(request), [endpoint](const HttpResult& result) {
        if (!result.ok())
            devLog("analytics: POST to " + endpoint + " failed: " + result.errorText);
    });
}

} // namespace rt
