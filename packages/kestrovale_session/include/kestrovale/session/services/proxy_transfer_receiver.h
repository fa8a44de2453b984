#pragma once

#include "kestrovale/session/services/proxy_transfer_events.h"
#include "kestrovale/session/services/session_id_source.h"
#include "kestrovale/session/session_message.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace kestrovale {

struct ProxyTransferReceiverSettings {
    /// Sends one message to the device over its media path.
    std::function<void(const SessionMessage &message)> send;
    /// The ids of this receiver's requests ("proxy-…").
    std::shared_ptr<SessionIdSource> ids = std::make_shared<SessionIdSource>();
};

/// This computer's asks of one device for proxies of its videos. Answers
/// are matched to requests by id; an answer nobody waits for is dropped.
/// Closing the path fails every open request with "connection lost", so a
/// cut never leaves a pull waiting. Runs on the owner's event loop; the
/// owner feeds it every message of the path.
class ProxyTransferReceiver final
{
public:
    /// Hears the events of one request.
    using EventSink = std::function<void(const ProxyProgress &event)>;

    explicit ProxyTransferReceiver(ProxyTransferReceiverSettings settings);
    /// Closes (see `close`).
    ~ProxyTransferReceiver();
    ProxyTransferReceiver(const ProxyTransferReceiver &) = delete;
    ProxyTransferReceiver &operator=(const ProxyTransferReceiver &) = delete;

    /// Asks the device for a proxy of item `itemId`, reporting to `events`
    /// until exactly one ready or failed; the request's id, with which
    /// `cancel` stops listening.
    QString request(const QString &itemId, EventSink events);
    /// The listener gives up: the request ends without an event.
    void cancel(const QString &request);

    /// Acts on the three proxy answers; ignores every other message.
    void handle(const SessionMessage &message);
    /// The path closed: every open request fails with "connection lost",
    /// and later requests fail so at once without sending. Final.
    void close();

    int openRequestCount() const { return static_cast<int>(m_requests.size()); }

private:
    void end(const QString &request, const ProxyProgress &event);

    ProxyTransferReceiverSettings m_settings;
    bool m_closed = false;
    std::map<QString, EventSink> m_requests;
};

} // namespace kestrovale
