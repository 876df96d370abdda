#pragma once
// Peers for HTTP failure tests: a loopback port that refuses connections, and a TLS server whose
// certificate nobody trusts.
#include <httplib.h>

#include <memory>
#include <string>

namespace qztest {

// A port that is bound but not listening refuses connections, and stays ours while it lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const { return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A TLS server with a fresh self-signed certificate for 127.0.0.1 (to run in a LoopbackServer).
std::unique_ptr<httplib::Server> makeSelfSignedTlsServer();

} // namespace qztest
