#pragma once
// The desktop launcher's demo server: a loopback HTTP server that plays the three remote parties
// the app talks to, so the app runs on the demo content without any network.
//
//   GET  /demo/<name>.csv               a table of the demo-content directory, "{{BASE}}" in it
//                                       replaced by this server's address; the query (gid, single,
//                                       output, seed) is ignored
//   GET  /appdata/qzblockdata2018.php   the research endpoint: its query fields are appended to
//                                       <data dir>/demo-research.jsonl
//   POST /collect                       the analytics endpoint: its form fields are appended to
//                                       <data dir>/demo-analytics.jsonl
//
// Everything else answers 404. The recordings are one JSON object per line, so a researcher can
// read what the app sends with any JSON tool. The server's own log (its start and every request
// with its status) goes to <data dir>/demo-server.jsonl, not to standard error, where the app's
// plain developer log lines are. Requests are served from a background thread; the files are
// read per request, so an author's edit shows at the app's next content load.
//
// Content that comes from elsewhere (--master-url) still needs the two recorders, so that a
// preview never sends hits to a study's real endpoints: the server then starts without tables.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace desktop {

class DemoServer {
public:
    static constexpr const char* kBaseToken = "{{BASE}}";
    static constexpr const char* kResearchFile = "demo-research.jsonl";
    static constexpr const char* kAnalyticsFile = "demo-analytics.jsonl";
    static constexpr const char* kServerLogFile = "demo-server.jsonl";

    enum class Serves { ContentAndHits, HitsOnly };

    DemoServer(std::string contentDir, std::string dataDir);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds a free port on 127.0.0.1 and starts serving; false (with `error()`) when it cannot,
    // also when the content directory has no master table and the tables are to be served.
    bool start(Serves serves = Serves::ContentAndHits);
    bool isRunning() const { return m_port > 0; }
    const std::string& error() const { return m_error; }

    int port() const { return m_port; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"
    std::string masterUrl() const;
    std::string researchUrl() const;
    std::string analyticsUrl() const;

    const std::string& contentDir() const { return m_contentDir; }
    const std::string& dataDir() const { return m_dataDir; }

private:
    void installRoutes();
    void record(const std::string& fileName, const std::string& line);
    void log(const std::string& line);

    std::string m_contentDir;
    std::string m_dataDir;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded = false;
    std::mutex m_recordMutex;
    bool m_recordFailureTold = false;
    int m_port = -1;
    std::string m_error;
};

} // namespace desktop
