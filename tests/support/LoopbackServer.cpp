#include "LoopbackServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace qztest {

LoopbackServer::LoopbackServer()
    : m_server(std::make_unique<httplib::Server>())
{
    // Idle keep-alive connections hold a worker thread, and stopping waits for them.
    m_server->set_keep_alive_timeout(1);
    // An answer written in pieces would otherwise wait out a delayed ACK on a reused connection.
    m_server->set_tcp_nodelay(true);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        std::fprintf(stderr, "LoopbackServer: cannot bind a port on 127.0.0.1\n");
        std::abort();
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs, so the destructor relies on this wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "LoopbackServer: the server thread did not start\n");
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackServer::~LoopbackServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string LoopbackServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

} // namespace qztest
