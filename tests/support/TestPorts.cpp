#include "TestPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace qztest {

namespace {

// A listening socket on a free loopback port, or -1.
int bindLoopback(int& port, bool listening)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && (!listening || ::listen(fd, 8) == 0)) {
        port = ntohs(address.sin_port);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

SSL_CTX* selfSignedContext()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context && (SSL_CTX_use_certificate(context, cert) != 1 || SSL_CTX_use_PrivateKey(context, key) != 1)) {
        SSL_CTX_free(context);
        context = nullptr;
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return context;
}

} // namespace

RefusingPort::RefusingPort() { m_fd = bindLoopback(m_port, false); }

RefusingPort::~RefusingPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

UntrustedTlsPort::UntrustedTlsPort()
{
    m_context = selfSignedContext();
    m_fd = bindLoopback(m_port, true);
    if (!m_context || m_fd < 0) {
        std::fprintf(stderr, "UntrustedTlsPort: no certificate or no port on 127.0.0.1\n");
        std::abort();
    }
    m_thread = std::thread([this] { serve(); });
}

UntrustedTlsPort::~UntrustedTlsPort()
{
    m_stopping = true;
    ::shutdown(m_fd, SHUT_RDWR); // ends the accept() the thread waits in
    m_thread.join();
    ::close(m_fd);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
}

void UntrustedTlsPort::serve()
{
    // OpenSSL writes with write(): a client that has hung up would otherwise end the test process
    // with SIGPIPE. Blocked here, the write fails with EPIPE instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (m_stopping)
                return;
            continue;
        }
        // A client that never finishes its side of the handshake cannot hold the port for long.
        timeval limit { 10, 0 };
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context))) {
            SSL_set_fd(ssl, client);
            SSL_accept(ssl); // the client refuses the certificate and ends it
            SSL_free(ssl);
        }
        ::close(client);
    }
}

} // namespace qztest
