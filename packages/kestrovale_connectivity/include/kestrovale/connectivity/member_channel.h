#pragma once

#include "kestrovale/connectivity/member_channel_services.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/link_trust_link.h"

#include <QList>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// One member's services while it is in the hosted session, bound to the
/// connection it came on. The hub makes one for each member key, retires it
/// when the device comes back on a new connection and closes it when the
/// member leaves or hosting stops.
class MemberChannel final
{
public:
    MemberChannel(MemberChannelContext context, MemberChannelServices services);
    ~MemberChannel();
    MemberChannel(const MemberChannel &) = delete;
    MemberChannel &operator=(const MemberChannel &) = delete;

    const MemberChannelContext &context() const { return m_context; }
    const QString &key() const { return m_context.key; }
    /// The member's connection id.
    const QString &from() const { return m_context.from; }
    bool linked() const { return m_context.linked; }
    /// The member's tier changed while it stays on this connection.
    void setLinked(bool linked) { m_context.linked = linked; }
    MediaTransportKind mediaKind() const { return m_context.mediaKind; }
    void send(const SessionMessage &message) const;

    MemberChannelServices &services() { return m_services; }
    /// The receiver of the channel's media asks; null when its receiver
    /// service asks nothing. Gone with the channel.
    MediaTransferReceiver *mediaReceiver() const { return m_services.receiver->mediaReceiver(); }
    /// The receiver of the channel's proxy asks, in the same way.
    ProxyTransferReceiver *proxyReceiver() const { return m_services.proxyReceiver->proxyReceiver(); }

    void setLinkEngine(std::shared_ptr<LinkEngine> engine) { m_linkEngine = std::move(engine); }
    void setTrustLink(std::unique_ptr<LinkTrustLink> link) { m_trustLink = std::move(link); }
    LinkEngine *linkEngine() const { return m_linkEngine.get(); }
    LinkTrustLink *trustLink() const { return m_trustLink.get(); }

    bool subscribed = false;
    bool snapshotSeen = false;
    /// The member's library holds a script of schema version 8 or later.
    bool formats = false;
    /// The member's library, decoded; empty until a linked member sends it.
    QList<Script> scripts;

    /// Hands the message to every service in turn: receiver, proxy
    /// receiver, offers, mirror, publisher, lease client, link engine and
    /// trust link.
    void dispatch(const SessionMessage &message);
    /// Ends the receivers' transfers and asks; stops forwarding offer
    /// answers, closes the offers, stops the mirror
    /// and disposes the lease client, each waited for in that order; then
    /// disposes the lease host and stops the link engine and trust link.
    QCoro::Task<> close();
    /// True once `close` has begun.
    bool closed() const { return m_closed; }

private:
    MemberChannelContext m_context;
    MemberChannelServices m_services;
    /// Shared with the hub, which finds it by device id.
    std::shared_ptr<LinkEngine> m_linkEngine;
    std::unique_ptr<LinkTrustLink> m_trustLink;
    bool m_closed = false;
};

} // namespace kestrovale
