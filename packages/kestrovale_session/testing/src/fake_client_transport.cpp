/*
 * Keeps what a member sends until `close`, after which sends still complete but leave no record; a
 * targeted send must also name `hostPeer` to be kept.
 */
#include "kestrovale/session/testing/fake_client_transport.h"

namespace kestrovale::testing {

QCoro::Task<> FakeClientTransport::send(SessionMessage message)
{
    if (!closed)
        sent.append(std::move(message));
    co_return;
}

QCoro::Task<> FakeClientTransport::sendTo(QString peerId, SessionMessage message)
{
    if (!closed && peerId == hostPeer)
        sent.append(std::move(message));
    co_return;
}

QCoro::Task<> FakeClientTransport::close()
{
    closed = true;
    closeStreams();
    co_return;
}

} // namespace kestrovale::testing
