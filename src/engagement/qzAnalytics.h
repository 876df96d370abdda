#pragma once
// The usage-analytics client: measurement-protocol hits (page views and events), every hit sampled
// in, handed as form-encoded payloads to a sink (the outbox, which posts them to the service). It keeps its own random client id in a file
// of its own, and adds the user id and the device's system information to every hit.
#include <string>
#include <utility>
#include <vector>

#include <functional>

namespace rt {
class Random;
class Storage;
} // namespace rt

namespace qz {

struct AnalyticsSystemInfo {
    int screenWidth = 0;
    int screenHeight = 0;
    int colorDepth = 24;
    std::string language; // e.g. "en-us"
    std::string encoding = "UTF-8";
    std::string runtimeVersion;
};

class qzAnalytics {
public:
    static constexpr const char* kClientIdFile = "analytics_client_id";

    using Sink = std::function<void(std::string payload)>;

    qzAnalytics(Sink sink, rt::Storage& storage, rt::Random& random, std::string propertyId);

    void setUserId(std::string userId) { m_userId = std::move(userId); }
    void setSystemInfo(AnalyticsSystemInfo info) { m_system = std::move(info); }
    const std::string& clientId() const { return m_clientId; }

    void trackPageView(const std::string& path);
    // The label is left out when empty, the value when below 0.
    void trackEvent(const std::string& category, const std::string& action, const std::string& label, long value);

    // The form-encoded payload of a hit, without sending it.
    std::string payload(const std::vector<std::pair<std::string, std::string>>& hitFields) const;

private:
    void send(const std::vector<std::pair<std::string, std::string>>& hitFields);

    Sink m_sink;
    std::string m_propertyId;
    std::string m_clientId;
    std::string m_userId;
    AnalyticsSystemInfo m_system;
};

} // namespace qz
