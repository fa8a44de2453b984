#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

/// One end of the byte messenger between an engine and the host. A message
/// names its channel; the other end hands it to the handler set for that
/// channel, later, on its own event loop, and the handler answers exactly
/// once: bytes, or none for "not handled here". A channel without a handler
/// answers none.
class ChannelEndpoint final : public QObject
{
    Q_OBJECT

public:
    /// Takes the answer; a reply dropped without being called answers none.
    using Reply = std::function<void(std::optional<QByteArray> answer)>;
    using MessageHandler = std::function<void(const QByteArray &message, Reply reply)>;

    /// Two connected ends, each living on the thread that calls this.
    static std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> makePair();

    ChannelEndpoint();
    ~ChannelEndpoint() override;

    /// An empty handler removes the channel's handler.
    void setMessageHandler(const QString &channel, MessageHandler handler);
    bool hasHandler(const QString &channel) const;

    /// Posts the message to the other end and waits for its answer; nothing
    /// of the other end runs inside this call. None: no handler there, or
    /// the other end is gone.
    QCoro::Task<std::optional<QByteArray>> send(QString channel, QByteArray message);

private:
    void deliver(const QString &channel, const QByteArray &message, Reply reply);

    std::weak_ptr<ChannelEndpoint> m_peer;
    QHash<QString, MessageHandler> m_handlers;
};

} // namespace kestrovale
