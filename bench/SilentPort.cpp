/*
 * Holds one listening socket for the object's lifetime: the constructor opens it, url() reports
 * its address and the destructor closes it. After any failure m_fd is -1, so url() is empty and
 * nothing is closed twice.
 */
#include "SilentPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

SilentPort::SilentPort()
{
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return;
    // The braces leave sin_port zero, so bind takes a free port and getsockname writes its number
    // back here.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The kernel completes the connections in the backlog; nobody ever accepts or reads them.
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_fd, 16) != 0
        || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
}

SilentPort::~SilentPort()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::string SilentPort::url() const { return m_fd < 0 ? std::string() : "http://127.0.0.1:" + std::to_string(m_port) + "/master.csv"; }

} // namespace bench
