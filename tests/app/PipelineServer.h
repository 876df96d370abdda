#pragma once
// A content host on the loopback interface that serves the app's tables and gateway answers,
// records every request it receives and can be told to fail the next request for a table.
//
// Requests are keyed by the first path segment ("/master?gid=0" is "master"); gateway requests
// also by their "level" field ("gateway", "gateway:map", "gateway:2"). An unknown key answers 404.
#include "LoopbackServer.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qztest {

enum class ServerFault {
    NotFound, // HTTP 404
    ServerError, // HTTP 500
    Stall, // a few bytes, then nothing until released
    ResetMidBody, // Content-Length larger than what is sent, then the connection closes
    OverCap, // a body larger than the app's cap
    Drip, // the body a byte every 50 ms: never idle for long, far below any useful speed
};

struct ServedRequest {
    std::string key;
    std::string target; // path and query exactly as sent
    httplib::Params params;
    httplib::Headers headers;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point ended; // when the handler was done with it
};

class PipelineServer {
public:
    static constexpr size_t kOverCapBytes = 64 * 1024;

    PipelineServer()
    {
        m_server.server().Get(R"(/([a-z]+).*)", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    }
    ~PipelineServer() { releaseStalls(); }
    PipelineServer(const PipelineServer&) = delete;
    PipelineServer& operator=(const PipelineServer&) = delete;

    std::string url(const std::string& pathAndQuery) const { return m_server.url(pathAndQuery); }

    void setBody(const std::string& key, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_bodies[key] = std::move(body);
    }
    void failNext(const std::string& key, ServerFault fault)
    {
        std::lock_guard lock(m_mutex);
        m_faults[key].push_back(fault);
    }
    // Lets stalled answers end (they close without the rest of their body).
    void releaseStalls() { m_release = true; }

    int count(const std::string& key) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto& r : m_requests)
            n += r.key == key;
        return n;
    }
    std::vector<ServedRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto& r : requests())
            out.push_back(r.key);
        return out;
    }

private:
    void serve(const httplib::Request& req, httplib::Response& res)
    {
        std::string key = req.matches[1];
        if (key == "gateway" && req.has_param("level"))
            key += ":" + req.get_param_value("level");
        size_t index = 0;
        bool known = false;
        bool faulty = false;
        ServerFault fault {};
        std::string body;
        {
            std::lock_guard lock(m_mutex);
            index = m_requests.size();
            m_requests.push_back({ key, req.target, req.params, req.headers, std::chrono::steady_clock::now(), {} });
            if (auto f = m_faults.find(key); f != m_faults.end() && !f->second.empty()) {
                faulty = true;
                fault = f->second.front();
                f->second.pop_front();
            }
            if (auto b = m_bodies.find(key); b != m_bodies.end()) {
                known = true;
                body = b->second;
            }
        }
        if (!faulty && known) {
            res.set_content(body, "text/csv; charset=utf-8");
        } else if (!faulty) {
            res.status = 404;
            res.set_content("no such table", "text/plain");
        } else {
            switch (fault) {
            case ServerFault::NotFound:
                res.status = 404;
                res.set_content("<html><body>Not Found</body></html>", "text/html");
                break;
            case ServerFault::ServerError:
                res.status = 500;
                res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
                break;
            case ServerFault::Stall:
                res.set_content_provider(body.size() + 100, "text/csv", [this](size_t, size_t, httplib::DataSink& sink) {
                    sink.write("bundle,", 7);
                    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (!m_release && std::chrono::steady_clock::now() < giveUp)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return false;
                });
                break;
            case ServerFault::ResetMidBody:
                res.set_content_provider(body.size() + 500, "text/csv", [body](size_t, size_t, httplib::DataSink& sink) {
                    sink.write(body.data(), body.size());
                    return false; // the connection closes with 500 bytes still owed
                });
                break;
            case ServerFault::OverCap:
                res.set_content(std::string(kOverCapBytes, 'x'), "text/csv");
                break;
            case ServerFault::Drip:
                res.set_content_provider(body.size(), "text/csv", [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                    if (m_release)
                        return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return sink.write(body.data() + offset, 1); // false once the client has hung up
                });
                break;
            }
        }
        std::lock_guard lock(m_mutex);
        m_requests[index].ended = std::chrono::steady_clock::now();
    }

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    std::map<std::string, std::deque<ServerFault>> m_faults;
    std::vector<ServedRequest> m_requests;
    std::atomic<bool> m_release { false };
    // Last, so its threads have stopped before the data they use goes.
    LoopbackServer m_server;
};

} // namespace qztest
