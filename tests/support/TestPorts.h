#pragma once
// Peers for HTTP failure tests: a loopback port that refuses connections, and a TLS port whose
// certificate nobody trusts.
#include <atomic>
#include <string>
#include <thread>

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

// A port on 127.0.0.1 that answers every connection with a TLS handshake under a fresh
// self-signed certificate, so a client that checks certificates gives up there. Nothing is ever
// served past the handshake.
class UntrustedTlsPort {
public:
    UntrustedTlsPort();
    ~UntrustedTlsPort();
    UntrustedTlsPort(const UntrustedTlsPort&) = delete;
    UntrustedTlsPort& operator=(const UntrustedTlsPort&) = delete;
    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const { return "https://127.0.0.1:" + std::to_string(m_port) + pathAndQuery; }

private:
    void serve();

    int m_fd = -1;
    int m_port = 0;
    void* m_context = nullptr; // SSL_CTX
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

} // namespace qztest
