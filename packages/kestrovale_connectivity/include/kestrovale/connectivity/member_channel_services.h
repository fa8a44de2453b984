#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/session/edit_lease_state.h"
#include "kestrovale/session/media_transport_kind.h"
#include "kestrovale/session/services/edit_lease_client.h"
#include "kestrovale/session/session_library_messages.h"
#include "kestrovale/session/session_media_messages.h"
#include "kestrovale/session/session_message.h"

#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class MediaTransferReceiver;
class ProxyTransferReceiver;

/// Who a channel's services serve and how they reach the member.
struct MemberChannelContext {
    /// The member key: its device id, else its connection id.
    QString key;
    /// The member's connection id.
    QString from;
    /// The member's name; the key when it gave none.
    QString name;
    /// The member's device is linked to this computer, as the channel was made.
    bool linked = false;
    /// Whether it is linked now, asked at each use (a link made or ended
    /// while the channel lives changes it); unset: `linked`.
    std::function<bool()> linkedNow;
    MediaTransportKind mediaKind = MediaTransportKind::unknown;
    /// One message to this member; nothing once hosting stopped.
    std::function<void(const SessionMessage &message)> send;
};

/// One session service of a member channel. It hears every message of its
/// member and ignores the kinds it does not handle; the base handles none.
class ChannelService
{
public:
    virtual ~ChannelService() = default;
    virtual void handle(const SessionMessage &message) { Q_UNUSED(message); }
    /// The channel closed: whatever waits on the member ends now.
    virtual void channelClosed() {}
};

/// This computer's media asks of the member.
class ChannelReceiver : public ChannelService
{
public:
    /// The receiver that asks the member for lists, posters, filmstrips and
    /// items; null when this service asks nothing. It lives as long as the
    /// service.
    virtual MediaTransferReceiver *mediaReceiver() { return nullptr; }
};

/// This computer's proxy asks of the member.
class ChannelProxyReceiver : public ChannelService
{
public:
    /// The receiver that asks the member for proxies of its videos; null
    /// when this service asks nothing. It lives as long as the service.
    virtual ProxyTransferReceiver *proxyReceiver() { return nullptr; }
};

/// Transfer offers to the member and the member's answers.
class ChannelOffers : public ChannelService
{
public:
    using ResponseSink = std::function<void(const TransferOfferResponse &response)>;

    /// Offers this computer's script as one item; the offer's id, none when
    /// nothing was offered.
    virtual std::optional<QString> offerScript(const Script &script)
    {
        Q_UNUSED(script);
        return std::nullopt;
    }
    virtual QCoro::Task<> close() { co_return; }
    /// Where the member's answers go; an empty sink drops them.
    void setResponseSink(ResponseSink sink) { m_sink = std::move(sink); }

protected:
    void respond(const TransferOfferResponse &response) const
    {
        if (m_sink)
            m_sink(response);
    }

private:
    ResponseSink m_sink;
};

/// The member's library as seen from here.
class ChannelMirror : public ChannelService
{
public:
    using LibrarySink = std::function<void(const QList<LibraryEntry> &entries)>;

    /// Asks the member for its library.
    virtual void start() {}
    virtual QCoro::Task<> stop() { co_return; }
    /// Where each list of the member's library entries goes; an empty sink
    /// drops them.
    void setLibrarySink(LibrarySink sink) { m_sink = std::move(sink); }

protected:
    void emitLibrary(const QList<LibraryEntry> &entries) const
    {
        if (m_sink)
            m_sink(entries);
    }

private:
    LibrarySink m_sink;
};

/// This computer's library as published to the member.
class ChannelPublisher : public ChannelService
{
public:
    /// The whole list the member may see now; empty when it may see nothing.
    virtual void update(const QList<LibraryEntry> &entries) { Q_UNUSED(entries); }
};

/// Edit pens this computer asks of the member. The base asks nothing: every
/// text reads idle and nobody edits elsewhere.
class ChannelLeaseClient : public ChannelService
{
public:
    using StatusSink = std::function<void(const EditLeaseStatus &status)>;
    using EditorsSink = std::function<void(const QMap<QString, QString> &editors)>;

    /// The member left or came back elsewhere: its pens are suspended.
    virtual void suspend() {}
    /// Sends the script as an update under the pen this computer holds;
    /// nothing without one.
    virtual void pushEdit(const Script &script) { Q_UNUSED(script); }
    virtual QCoro::Task<> dispose() { co_return; }
    /// The pen of the member's text, once the member answered (at once when
    /// held here).
    virtual QCoro::Task<EditLeaseState> acquire(QString scriptId)
    {
        Q_UNUSED(scriptId);
        co_return EditLeaseIdle{};
    }
    /// Gives the pen back when held.
    virtual void release(const QString &scriptId) { Q_UNUSED(scriptId); }
    virtual EditLeaseState stateOf(const QString &scriptId) const
    {
        Q_UNUSED(scriptId);
        return EditLeaseIdle{};
    }
    /// Who edits the member's text there, when not this computer.
    virtual std::optional<QString> editorElsewhere(const QString &scriptId) const
    {
        Q_UNUSED(scriptId);
        return std::nullopt;
    }
    /// Where every change of a pen state goes, and every change of who edits
    /// the member's texts elsewhere; an empty sink drops them.
    void setStatusSink(StatusSink sink) { m_statusSink = std::move(sink); }
    void setEditorsSink(EditorsSink sink) { m_editorsSink = std::move(sink); }

protected:
    void emitStatus(const EditLeaseStatus &status) const
    {
        if (m_statusSink)
            m_statusSink(status);
    }
    void emitEditors(const QMap<QString, QString> &editors) const
    {
        if (m_editorsSink)
            m_editorsSink(editors);
    }

private:
    StatusSink m_statusSink;
    EditorsSink m_editorsSink;
};

/// Edit pens the member asks of this computer.
class ChannelLeaseHost : public ChannelService
{
public:
    virtual void dispose() {}
};

/// The session services of one member channel. A slot left empty gets a
/// service that does nothing.
struct MemberChannelServices {
    std::unique_ptr<ChannelReceiver> receiver;
    std::unique_ptr<ChannelProxyReceiver> proxyReceiver;
    std::unique_ptr<ChannelOffers> offers;
    std::unique_ptr<ChannelMirror> mirror;
    std::unique_ptr<ChannelPublisher> publisher;
    std::unique_ptr<ChannelLeaseClient> leaseClient;
    std::unique_ptr<ChannelLeaseHost> leaseHost;

    /// Every empty slot filled with its service that does nothing.
    void fillEmpty();
};

/// Makes the services of a new member channel.
using MemberChannelServicesFactory
    = std::function<MemberChannelServices(const MemberChannelContext &context)>;

} // namespace kestrovale
