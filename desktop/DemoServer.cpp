#include "DemoServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktop {

namespace {

namespace fs = std::filesystem;

// Recorded texts come from the app and may hold anything: invalid UTF-8 is replaced, not thrown.
std::string jsonLine(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string utcTimestamp()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm {};
    gmtime_r(&seconds, &tm);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", int(millis));
    return text;
}

// Repeated fields (rare, but legal in a query) become arrays, so nothing the app sent is lost.
nlohmann::json fieldsOf(const httplib::Params& params)
{
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [name, value] : params) {
        if (!fields.contains(name))
            fields[name] = value;
        else if (fields[name].is_array())
            fields[name].push_back(value);
        else
            fields[name] = nlohmann::json::array({ fields[name], value });
    }
    return fields;
}

std::string replaceAll(std::string text, const std::string& token, const std::string& replacement)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + replacement.size()))
        text.replace(at, token.size(), replacement);
    return text;
}

} // namespace

DemoServer::DemoServer(std::string contentDir, std::string dataDir)
    : m_contentDir(std::move(contentDir))
    , m_dataDir(std::move(dataDir))
{
}

DemoServer::~DemoServer()
{
    if (m_server) {
        // stop() only takes effect once the accept loop runs (or has ended).
        while (m_thread.joinable() && !m_server->is_running() && !m_listenEnded)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        m_server->stop();
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool DemoServer::start(Serves serves)
{
    if (m_server)
        return isRunning();
    std::error_code ec;
    if (serves == Serves::ContentAndHits && !fs::is_regular_file(fs::path(m_contentDir) / "master.csv", ec)) {
        m_error = "no demo content (master.csv) in " + m_contentDir + "; set QZ_DEMO_CONTENT_DIR or pass --master-url";
        return false;
    }
    m_server = std::make_unique<httplib::Server>();
    // Idle keep-alive connections hold a worker, and stopping waits for them.
    m_server->set_keep_alive_timeout(1);
    m_server->set_tcp_nodelay(true);
    // The app holds a few connections at a time (content, research, analytics). cpp-httplib's
    // default pool is a thread per core, each started at listen and joined at exit: a tenth of
    // the CPU time of a `--frames 1` run on 15 cores.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(4); };
    installRoutes();
    int port = m_server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        m_error = "the demo server cannot bind a port on 127.0.0.1";
        return false;
    }
    // The socket listens from the bind on: a request sent before the accept loop runs waits in
    // its backlog, so the start does not wait for the thread (polling for it took a millisecond
    // or two of the launcher's start); only stopping does.
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenEnded = true;
    });
    m_port = port;
    log(jsonLine({ { "received", utcTimestamp() }, { "event", "started" }, { "base", baseUrl() },
        { "content", serves == Serves::ContentAndHits ? m_contentDir : "" }, { "data", m_dataDir } }));
    return true;
}

std::string DemoServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
std::string DemoServer::masterUrl() const { return baseUrl() + "/demo/master.csv?gid=0&single=true&output=csv"; }
std::string DemoServer::researchUrl() const { return baseUrl() + "/appdata/qzblockdata2018.php"; }
std::string DemoServer::analyticsUrl() const { return baseUrl() + "/collect"; }

void DemoServer::installRoutes()
{
    // A table name is one path segment without a leading dot, so nothing outside the directory
    // can be named.
    m_server->Get(R"(/demo/([A-Za-z0-9_-][A-Za-z0-9_.-]*\.csv))", [this](const httplib::Request& req, httplib::Response& res) {
        std::ifstream in(fs::path(m_contentDir) / req.matches[1].str(), std::ios::binary);
        if (!in) {
            res.status = 404;
            res.set_content("no such demo table\n", "text/plain");
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        res.set_content(replaceAll(text.str(), kBaseToken, baseUrl()), "text/csv; charset=utf-8");
    });
    m_server->Get("/appdata/qzblockdata2018.php", [this](const httplib::Request& req, httplib::Response& res) {
        record(kResearchFile, jsonLine({ { "received", utcTimestamp() }, { "fields", fieldsOf(req.params) } }));
        res.set_content("OK", "text/plain");
    });
    m_server->Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
        record(kAnalyticsFile, jsonLine({ { "received", utcTimestamp() }, { "fields", fieldsOf(req.params) } }));
        res.set_content("", "text/plain");
    });
    m_server->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        log(jsonLine({ { "received", utcTimestamp() }, { "method", req.method }, { "path", req.path },
            { "query", req.method == "GET" ? fieldsOf(req.params) : nlohmann::json::object() }, { "status", res.status } }));
    });
}

void DemoServer::record(const std::string& fileName, const std::string& line)
{
    std::lock_guard lock(m_recordMutex);
    std::error_code ec;
    fs::create_directories(m_dataDir, ec);
    std::ofstream out(fs::path(m_dataDir) / fileName, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out && fileName != kServerLogFile && !m_recordFailureTold) {
        // Once, plainly: a lost recording is what the author must hear about. Written from the
        // server's threads, so not through the app's developer log, whose sinks are the main
        // thread's.
        m_recordFailureTold = true;
        std::fprintf(stderr, "demo server: cannot write %s; hits are not recorded\n", (fs::path(m_dataDir) / fileName).c_str());
    }
}

void DemoServer::log(const std::string& line) { record(kServerLogFile, line); }

} // namespace desktop
