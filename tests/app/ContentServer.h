#pragma once
// A loopback content host for app tests: the master, level and statement tables (CSV with CR LF
// line ends, "{server}" in a table replaced by this server's address) and the research and
// analytics endpoints, recording every request it receives.
#include "LoopbackServer.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qztest {

class ContentServer {
public:
    static constexpr const char* kBundleId = "org.qz.test";
    static constexpr const char* kMasterPath = "/master";
    static constexpr const char* kLevelsPath = "/levels";
    static constexpr const char* kStatementsPath = "/statements";
    static constexpr const char* kResearchPath = "/research";
    static constexpr const char* kAnalyticsPath = "/analytics";

    struct Received {
        std::string path;
        std::string target;
        httplib::Params params;
    };

    static std::string defaultMaster();
    static std::string defaultLevels();
    static std::string defaultStatements();

    ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }
    std::string url(std::string_view path) const { return m_server.url(path); }
    std::string masterUrl() const;
    std::string researchUrl() const;
    std::string analyticsUrl() const;

    // Replaces the table served at the path ("/levels").
    void setTable(const std::string& path, std::string text);

    std::vector<Received> received() const;
    std::vector<Received> received(std::string_view path) const;

private:
    void serve(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_tables;
    std::vector<Received> m_received;
    // Last, so its threads have stopped before the data they use goes.
    LoopbackServer m_server;
};

} // namespace qztest
