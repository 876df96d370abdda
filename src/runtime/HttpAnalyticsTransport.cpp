#include "Http.h"
#include "Log.h"
#include "PlatformServices.h"

namespace rt {

AnalyticsTransport::SendId HttpAnalyticsTransport::send(const std::string& endpoint, const std::string& payload, Delivered delivered)
{
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.body = payload;
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // Without an owner: a hit that was handed on should still be delivered when its screen leaves.
    return m_http.send(std::move(request), [endpoint, delivered = std::move(delivered)](const HttpResult& result) {
        const bool taken = result.ok() && result.status >= 200 && result.status < 300;
        if (!taken)
            devLog("analytics: POST to " + endpoint + " failed: " + (result.ok() ? "status " + std::to_string(result.status) : result.errorText));
        if (delivered)
            delivered(taken);
    });
}

void HttpAnalyticsTransport::cancel(SendId id) { m_http.cancel(id); }

} // namespace rt
