#pragma once
// A real HTTP server on 127.0.0.1 for tests: real sockets, real HTTP, a free port chosen by the
// system, served from a background thread.
//
//   LoopbackServer server;
//   server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("hi", "text/plain");
//   });
//   client.send({ .url = server.url("/hello") }, ...);
//
// The server is accepting connections once the constructor returns. Register handlers before the
// first request is sent. Handlers run on the server's worker threads: share data with the test
// through atomics or a mutex. The destructor stops the server and joins its threads; a handler that
// is still running (one that deliberately stalls, say) delays it, so let such handlers end first.
// Destroy clients before their server, or the server waits out the keep-alive time of their
// connections.
#include <httplib.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace qztest {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *m_server; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"; `path` starts with '/'.
    std::string url(std::string_view path = "/") const;

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port = -1;
    std::thread m_thread;
};

} // namespace qztest
