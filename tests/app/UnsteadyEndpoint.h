#pragma once
// A research endpoint as a phone's network shows it: at first a loopback port that refuses
// connections, later a server on that same port that answers 500, takes requests and never
// answers, or answers 200, as the test chooses. Only records answered 200 count as received.
#include "TestPorts.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qztest {

class UnsteadyEndpoint {
public:
    enum class Mode { Fail500, Hang, Answer };

    UnsteadyEndpoint() : m_refusing(std::make_unique<qztest::RefusingPort>()), m_port(m_refusing->port()) { }
    ~UnsteadyEndpoint()
    {
        release();
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/appdata/qzblockdata2018.php"; }

    // Starts listening on the port that refused until now.
    bool listen(Mode mode)
    {
        m_mode = mode;
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            ++m_requests;
            switch (m_mode.load()) {
            case Mode::Fail500:
                response.status = 500;
                return;
            case Mode::Hang: {
                std::unique_lock lock(m_mutex);
                ++m_hanging;
                m_released.wait(lock, [this] { return m_release; });
                response.status = 500;
                return;
            }
            case Mode::Answer: {
                std::lock_guard lock(m_mutex);
                m_records.push_back(request.get_param_value("block_num"));
                response.set_content("ok", "text/plain");
                return;
            }
            }
        });
        m_refusing.reset();
        if (!m_server.bind_to_port("127.0.0.1", m_port))
            return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        return true;
    }
    void setMode(Mode mode) { m_mode = mode; }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_release = true;
        m_released.notify_all();
    }
    int requests() const { return m_requests; }
    int hanging()
    {
        std::lock_guard lock(m_mutex);
        return m_hanging;
    }
    std::vector<std::string> records()
    {
        std::lock_guard lock(m_mutex);
        return m_records;
    }

private:
    std::unique_ptr<qztest::RefusingPort> m_refusing;
    int m_port;
    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<Mode> m_mode { Mode::Answer };
    std::atomic<int> m_requests { 0 };
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    int m_hanging = 0;
    std::vector<std::string> m_records;
};

} // namespace qztest
