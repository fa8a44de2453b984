#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/media_transport_kind.h"
#include "kestrovale/session/member_session.h"
#include "kestrovale/session/services/library_mirror.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kestrovale {

struct JoinedHostMediaSettings {
    /// How the host's media travels: `relay` over the room, else by the
    /// host's address.
    MediaTransportKind mediaKind = MediaTransportKind::unknown;
    /// The host is linked to this computer: its library is mirrored here.
    bool linked = false;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Told each time the mirrored library changed.
    std::function<void()> libraryChanged;
};

/// This computer's services on a show it joined, the host's side of the
/// channel: a media receiver that asks the host for its list and fetches
/// its items in checked chunks, a proxy receiver that asks it for smaller
/// copies of its videos, and, for a linked host, a live mirror of
/// the host's library. Every message of the host reaches all three. When
/// the connection drops, every transfer and proxy request fails with
/// "connection lost" and fresh receivers take new asks; when it comes back, the mirror asks for
/// the library again, since the host's side starts anew. Runs on the
/// session's event loop; the session must outlive it or be deleted first.
class JoinedHostMedia final
{
public:
    JoinedHostMedia(MemberSession &session, JoinedHostMediaSettings settings);
    /// Closes (see `close`).
    ~JoinedHostMedia();
    JoinedHostMedia(const JoinedHostMedia &) = delete;
    JoinedHostMedia &operator=(const JoinedHostMedia &) = delete;

    MediaTransportKind mediaKind() const { return m_settings.mediaKind; }
    /// The host proved it is a device linked to this computer.
    bool linked() const { return m_settings.linked; }
    /// The receiver for the current connection.
    MediaTransferReceiver &receiver() { return *m_receiver; }
    /// The proxy receiver for the current connection.
    ProxyTransferReceiver &proxyReceiver() { return *m_proxyReceiver; }
    /// The host's library as mirrored now; empty for a host that is not
    /// linked.
    QList<LibraryEntry> library() const { return m_mirror.current(); }

    /// Stops hearing the host: transfers and proxy requests fail with
    /// "connection lost", the
    /// mirror unsubscribes. Final.
    void close();

private:
    void renewReceiver();
    void connectionChanged(SessionConnectionState state);
    void send(const SessionMessage &message) const;

    JoinedHostMediaSettings m_settings;
    QPointer<MemberSession> m_session;
    std::unique_ptr<MediaTransferReceiver> m_receiver;
    std::unique_ptr<ProxyTransferReceiver> m_proxyReceiver;
    LibraryMirror m_mirror;
    QList<QMetaObject::Connection> m_subscriptions;
    bool m_connected = false;
    bool m_closed = false;
};

} // namespace kestrovale
