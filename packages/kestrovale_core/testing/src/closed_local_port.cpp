#include "kestrovale/core/testing/closed_local_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrovale::testing {

ClosedLocalPort::ClosedLocalPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 from the zero initialisation, which lets the kernel pick a free one;
    // `getsockname` then reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = m_socket >= 0
        && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    EXPECT_TRUE(bound) << "no port on 127.0.0.1 could be held";
    if (bound)
        m_port = ntohs(address.sin_port);
}

ClosedLocalPort::~ClosedLocalPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace kestrovale::testing
