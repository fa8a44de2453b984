#pragma once

#include "kestrovale/session/media_transport_kind.h"
#include "kestrovale/session/session_message.h"

#include <functional>
#include <utility>

namespace kestrovale {

/// How one member channel's media reaches the member: the kind of its
/// connection and the channel's send function.
class SessionMediaByteTransport final
{
public:
    SessionMediaByteTransport(MediaTransportKind kind,
                              std::function<void(const SessionMessage &message)> send)
        : m_kind(kind), m_send(std::move(send))
    {
    }

    MediaTransportKind kind() const { return m_kind; }
    void send(const SessionMessage &message) const
    {
        if (m_send)
            m_send(message);
    }

private:
    MediaTransportKind m_kind;
    std::function<void(const SessionMessage &message)> m_send;
};

} // namespace kestrovale
