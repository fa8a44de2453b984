#pragma once

#include <QtGlobal>

namespace kestrovale::testing {

/// A port on 127.0.0.1 that refuses every connection for as long as this
/// object lives.
///
/// The port is bound without listening and without address reuse, so no
/// server of another test running at the same time can be given it. (A port
/// found by listening and closing again is free for the next server to take,
/// and a test that dials it would then talk to that server.)
class ClosedLocalPort
{
public:
    ClosedLocalPort();
    ~ClosedLocalPort();
    ClosedLocalPort(const ClosedLocalPort &) = delete;
    ClosedLocalPort &operator=(const ClosedLocalPort &) = delete;

    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

} // namespace kestrovale::testing
